#include "core/menu/ScreenNavigator.h"

#include <utility>

namespace discmenu {

namespace {

// Restores a value on every way out of a scope, exceptions included: an exception escaping a
// replayed command must not leave the busy pointer on or the navigator thinking it still
// replays.
template <typename T>
class Restore {
 public:
  Restore(T& variable, T value) : variable_(variable), saved_(std::exchange(variable, value)) {}
  ~Restore() { variable_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& variable_;
  T saved_;
};

class ScreenChangeScope {
 public:
  explicit ScreenChangeScope(TScreenHost& host) : host_(host) { host_.BeginScreenChange(); }
  ~ScreenChangeScope() { host_.EndScreenChange(); }
  ScreenChangeScope(const ScreenChangeScope&) = delete;
  ScreenChangeScope& operator=(const ScreenChangeScope&) = delete;

 private:
  TScreenHost& host_;
};

// Whatever happens on the way, no requested change outlives the call that owns it: an exception
// escaping a replay must not leave one behind for an unrelated later change to pick up.
class ClearRequest {
 public:
  explicit ClearRequest(std::optional<TScreenNavigator::Request>& requested)
      : requested_(requested) {}
  ~ClearRequest() { requested_.reset(); }
  ClearRequest(const ClearRequest&) = delete;
  ClearRequest& operator=(const ClearRequest&) = delete;

 private:
  std::optional<TScreenNavigator::Request>& requested_;
};

}  // namespace

void TScreenNavigator::GoToScreen(int screen, ElementKind kind, std::size_t index) {
  if (!screens_.HasScreen(screen)) return;
  if (replaying_ > 0) {
    requested_ = Request{screen, kind, index};
    return;
  }
  ClearRequest clear(requested_);
  ChangeScreen({screen, kind, index});
  FollowRequestedChanges();
}

void TScreenNavigator::ActivateFirstScreen(const std::function<void()>& createComponents) {
  ClearRequest clear(requested_);
  {
    Restore<bool> activation(screenActivation_, true);
    if (createComponents) createComponents();
    ReplaySwitches(screens_.CurrentScreen);
  }
  FollowRequestedChanges();
}

void TScreenNavigator::ChangeScreen(const Request& request) {
  states_.ClearSenderMarks(request.kind, request.index);
  screens_.CurrentScreen = request.screen;
  ScreenChangeScope pointer(host_);
  host_.BuildScreenImage(request.screen);
  host_.ComponentsScreenChanged(request.screen);
  {
    Restore<bool> activation(screenActivation_, true);
    host_.HtmlFramesScreenChanged(request.screen);
    ReplaySwitches(request.screen);
  }
  host_.PaintScreen();
}

void TScreenNavigator::ReplaySwitches(int screen) {
  if (!dispatcher_) return;
  Restore<int> replaying(replaying_, replaying_ + 1);
  // By index: a replayed command may change the screen's picture and states, but the arrays
  // themselves never change.
  const std::size_t singles = screens_.SingleSwitches(screen).size();
  for (std::size_t i = 0; i < singles; ++i) {
    const RSwthOne& w = screens_.SingleSwitches(screen)[i];
    const std::string command = w.state ? w.godown : w.goup;
    dispatcher_->RunCommand(command, w.wav, ClickSound::Silent, ElementKind::SingleSwitch, i);
  }
  const std::size_t groups = screens_.GroupSwitches(screen).size();
  for (std::size_t i = 0; i < groups; ++i) {
    const RSwthGrp& w = screens_.GroupSwitches(screen)[i];
    if (!w.state) continue;
    const std::string command = w.go;
    dispatcher_->RunCommand(command, w.wav, ClickSound::Silent, ElementKind::GroupSwitch, i);
  }
}

void TScreenNavigator::FollowRequestedChanges() {
  for (int chained = 0; requested_ && chained < kMaxChainedScreenChanges; ++chained) {
    const Request request = *requested_;
    requested_.reset();
    ChangeScreen(request);
  }
  requested_.reset();
}

}  // namespace discmenu

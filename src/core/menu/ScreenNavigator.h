// Changes of screen and the replay of switch commands that brings a screen's frames, players and
// pages in line with its switches.
//
// A replayed command may itself name a screen: a menu whose first screen is skipped once a
// stored switch is on relies on it. Followed at once, such changes nest inside each other's
// replays and the work grows exponentially with the switches of a screen (each change of screen
// replays every switch of the new one, and the outer replays then carry on). So a change of
// screen asked for during a replay waits until the replay has ended; the last one asked for is
// then made, and the chain of such changes is cut after kMaxChainedScreenChanges: one user action
// costs at most that many screen builds and replays.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "core/menu/CommandDispatcher.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"

namespace discmenu {

inline constexpr int kMaxChainedScreenChanges = 8;

// What a change of screen asks of the window.
class TScreenHost {
 public:
  virtual ~TScreenHost() = default;
  // The window's pointer to the default, the screen's pointer to the hour-glass / back.
  virtual void BeginScreenChange() = 0;
  virtual void EndScreenChange() = 0;
  // ScreenBitmap := the screen's background with the fn1 picture of every element.
  virtual void BuildScreenImage(int screen) = 0;
  // The components other than the HTML frames learn of the change (text search, path boxes,
  // clip panels, texts, slide show), then — once ScreenActivation is set — the HTML frames.
  virtual void ComponentsScreenChanged(int screen) = 0;
  virtual void HtmlFramesScreenChanged(int screen) = 0;
  virtual void PaintScreen() = 0;
};

class TScreenNavigator {
 public:
  TScreenNavigator(TMenuScreens& screens, TElementStates& states, TScreenHost& host)
      : screens_(screens), states_(states), host_(host) {}

  // The dispatcher the replays run through (set once both exist).
  void SetDispatcher(TCommandDispatcher* dispatcher) { dispatcher_ = dispatcher; }

  // Shows screen s (zero-based). The sender (kind, index) on the screen being left loses its
  // marks. Screens outside the description are ignored.
  void GoToScreen(int screen, ElementKind kind, std::size_t index);

  // Start-up: the first screen is shown already; with ScreenActivation set, `createComponents`
  // runs, then the first screen's switches are replayed.
  void ActivateFirstScreen(const std::function<void()>& createComponents);

  // True while a screen is being brought up (components created, switch commands replayed).
  bool ScreenActivation() const { return screenActivation_; }
  // True while a screen's switch commands are being replayed.
  bool Replaying() const { return replaying_ > 0; }

 public:
  struct Request {
    int screen;
    ElementKind kind;
    std::size_t index;
  };

 private:
  void ChangeScreen(const Request& request);
  void ReplaySwitches(int screen);
  void FollowRequestedChanges();

  TMenuScreens& screens_;
  TElementStates& states_;
  TScreenHost& host_;
  TCommandDispatcher* dispatcher_ = nullptr;
  bool screenActivation_ = false;
  int replaying_ = 0;
  std::optional<Request> requested_;
};

}  // namespace discmenu

#include "media/MusicFade.h"

#include <algorithm>
#include <chrono>

#include "media/MediaEngine.h"
#include "platform/OutputVolume.h"

namespace discmenu {

TOutputFade::~TOutputFade() { timer_.Stop(); }

namespace {

// The engine the output volume is bound to (null: none, or not bound yet).
MediaEngine* boundEngine = nullptr;

// The program's output volume reaches the sounds the engine plays. Bound on the first fade, on the
// GUI thread: the engine is loaded only when something is to be played.
void BindOutputToEngine() {
  static bool bound = false;
  if (bound) return;
  bound = true;
  boundEngine = LoadMediaEngine();
  if (MediaEngine* engine = boundEngine)
    OutputVolume().SetSetter(
        [engine](TStereoVolume volume) { engine->SetOutputVolume(volume.left, volume.right); });
}

// How often the fade-out wait hands the fade's level to the outputs.
constexpr auto kApplyPeriod = std::chrono::milliseconds(5);

}  // namespace

void TOutputFade::StartFade(bool fadeIn) {
  BindOutputToEngine();
  TOutputVolume& output = OutputVolume();
  // Without volume control no fade runs (a stop with fading then waits its full time).
  if (!output.SupportsVolumeControl()) return;
  // A fade cut short by this one has lowered the volume on its way: the volume to come back to is
  // the one it captured, not the level of this moment, or each early stop would leave every later
  // sound of the run quieter.
  const bool interrupting = timer_.Running();
  timer_.Stop();
  const TStereoVolume restore = interrupting ? captured_ : output.Get();
  // A fade-out starts from the level it finds, without a jump; a fade-in starts from silence and
  // rises to the volume to come back to.
  fade_.Begin(fadeIn, fadeIn ? restore : output.Get());
  captured_ = interrupting ? restore : fade_.Captured();
  timer_.Start([this] {
    const TFadeTick tick = fade_.Step();
    TOutputVolume& volume = OutputVolume();
    volume.Set(tick.volume);
    if (!tick.finished) return;
    volume.Set(tick.end);
    timer_.Stop();
    if (!fade_.FadeIn()) silence_.Set();
  });
}

bool TOutputFade::WaitForSilence(int timeoutMs) {
  // The GUI thread is held here, and the fade's levels reach the outputs through it: it applies
  // them while it waits, and handles no events meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const bool silent = silence_.Wait(std::clamp(left, std::chrono::milliseconds(0), kApplyPeriod));
    if (boundEngine) boundEngine->ApplyOutputVolume();
    if (silent) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

void TOutputFade::RestoreVolume() {
  timer_.Stop();
  OutputVolume().Set(captured_);
}

}  // namespace discmenu

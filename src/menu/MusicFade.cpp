#include "menu/MusicFade.h"

#include "media/MediaEngine.h"
#include "platform/OutputVolume.h"

namespace discmenu {

TOutputFade::~TOutputFade() { timer_.Stop(); }

namespace {

// The program's output volume reaches the sounds the engine plays. Bound on the first fade, on the
// GUI thread: the engine is loaded only when something is to be played.
void BindOutputToEngine() {
  static bool bound = false;
  if (bound) return;
  bound = true;
  if (MediaEngine* engine = LoadMediaEngine())
    OutputVolume().SetSetter(
        [engine](TStereoVolume volume) { engine->SetOutputVolume(volume.left, volume.right); });
}

}  // namespace

void TOutputFade::StartFade(bool fadeIn) {
  BindOutputToEngine();
  TOutputVolume& output = OutputVolume();
  // Without volume control no fade runs (a stop with fading then waits its full time).
  if (!output.SupportsVolumeControl()) return;
  timer_.Stop();
  fade_.Begin(fadeIn, output.Get());
  captured_ = fade_.Captured();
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
  return silence_.Wait(std::chrono::milliseconds(timeoutMs));
}

void TOutputFade::RestoreVolume() {
  timer_.Stop();
  OutputVolume().Set(captured_);
}

}  // namespace discmenu

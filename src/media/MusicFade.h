// The background music's fades: the program's output volume stepped every millisecond on a timer
// thread (TVolumeFade's steps), a fade-out signalling an auto-reset event when it reaches silence.
#pragma once

#include "core/media/VolumeFade.h"
#include "media/BackgroundMusic.h"
#include "platform/FadeTimer.h"

namespace discmenu {

class TOutputFade : public TMusicFade {
 public:
  TOutputFade() = default;
  ~TOutputFade() override;

  void StartFade(bool fadeIn) override;
  bool WaitForSilence(int timeoutMs) override;
  void RestoreVolume() override;

 private:
  TVolumeFade fade_;  // touched by the timer thread only while the timer runs
  TStereoVolume captured_;
  TFadeTimer timer_;
  TAutoResetEvent silence_;
};

}  // namespace discmenu

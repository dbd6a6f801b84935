// The HTML frames as the program makes them, for widget tests that must not bring up the
// rendering engine: it would stay loaded for every later test of the process, and under the
// address sanitizer its own teardown reports faults that are not ours.
#pragma once

#include <memory>

#include "app/ComponentFactories.h"
#include "menu/MainForm.h"
#include "seam/ScreenComponent.h"

namespace discmenu::testing_support {

// Forwards everything but the first paint, which would let the viewers load the engine.
class TFramesWithoutEngine : public TScreenComponent {
 public:
  explicit TFramesWithoutEngine(std::unique_ptr<TScreenComponent> frames)
      : frames_(std::move(frames)) {}
  void ScreenChanged(int currentScreen) override { frames_->ScreenChanged(currentScreen); }
  void HideScreenControls(bool hide) override { frames_->HideScreenControls(hide); }

 private:
  std::unique_ptr<TScreenComponent> frames_;
};

inline TComponentFactories FactoriesWithoutEngine() {
  TComponentFactories factories = DefaultComponentFactories();
  auto& frames = factories[static_cast<std::size_t>(ComponentKind::HtmlFrames)];
  frames = [make = frames](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    std::unique_ptr<TScreenComponent> made = make(context);
    if (!made) return nullptr;
    return std::make_unique<TFramesWithoutEngine>(std::move(made));
  };
  return factories;
}

}  // namespace discmenu::testing_support

#include "media/ClickSound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include "media/MediaEngine.h"
#include "media/WaveFile.h"

namespace discmenu {

namespace {

// The one click player, made by the first click and freed when the application object goes away,
// before the multimedia back end is shut down.
struct ClickState {
  std::unique_ptr<ClickPlayer> player;
  ClickSoundObserver observer;
};

ClickState& State() {
  static ClickState state;
  return state;
}

void FreePlayer() { State().player.reset(); }

ClickPlayer* Player() {
  ClickState& state = State();
  if (!state.player) {
    MediaEngine* engine = LoadMediaEngine();
    if (!engine) return nullptr;
    state.player = engine->CreateClickPlayer();
    qAddPostRoutine(FreePlayer);
  }
  return state.player.get();
}

}  // namespace

void PlayClickSound(const QString& native) {
  if (native.isEmpty() || !QCoreApplication::instance()) return;
  const QFileInfo info(native);
  // Only wave files play, as with the Windows wave player; a file of another kind stays silent
  // even when its name ends in ".wav", and leaves the click that is playing alone.
  if (!info.isFile() || !info.isReadable() || !IsWaveFile(native)) return;

  ClickState& state = State();
  if (state.observer) state.observer(native);
  ClickPlayer* player = Player();
  if (!player) return;
  player->Play(info.absoluteFilePath());
}

void StopClickSound() {
  ClickState& state = State();
  if (state.player) state.player->Stop();
}

void SetClickSoundObserver(ClickSoundObserver observer) { State().observer = std::move(observer); }

ClickSoundProgress CurrentClickSound() {
  const ClickState& state = State();
  if (!state.player) return {};
  return {state.player->Source(), state.player->ReachedMs()};
}

}  // namespace discmenu

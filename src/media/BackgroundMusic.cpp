#include "media/BackgroundMusic.h"

#include "core/platform/SettingsStore.h"
#include "core/platform/Trace.h"
#include "core/settings/Settings.h"

namespace discmenu {

TBackgroundMusic::TBackgroundMusic(std::vector<std::string> songs, const TBasePaths& paths,
                                   SettingsStore& store, std::string menuTitle, bool& bgSound,
                                   std::unique_ptr<TMusicFade> fade)
    : songs_(std::move(songs)),
      paths_(paths),
      store_(store),
      menuTitle_(std::move(menuTitle)),
      bgSound_(bgSound),
      fade_(std::move(fade)) {
  player_.OnNotify = [this](TMPlayer&) { NextSong(); };
}

void TBackgroundMusic::Start() {
  started_ = true;
  // The song, then the position; the first that cannot be read ends the reading, and what was
  // not read keeps its value.
  if (std::optional<int32_t> song = ReadStoredInt(store_, menuTitle_, "BGSoundSong")) {
    song_ = *song;
    if (std::optional<int32_t> position = ReadStoredInt(store_, menuTitle_, "BGSoundPos"))
      position_ = *position;
  }
  if (song_ < 0 || static_cast<std::size_t>(song_) >= songs_.size()) {
    bgSound_ = false;
    return;
  }
  try {
    player_.FileName = paths_.NativePath(paths_.ProgramDir + songs_[song_]);
    player_.Open();
    // A stored position outside the song (another song's, or a value edited by hand) starts it
    // from the beginning.
    const qint64 length = player_.Length();
    player_.Seek(position_ >= 0 && position_ < length ? position_ : 0);
    if (fade_) fade_->StartFade(true);
    player_.Play();
    if (player_.Error() != 0) bgSound_ = false;
    qCDebug(lcTrace) << "music" << song_;
  } catch (const EMCIDeviceError&) {
    bgSound_ = false;
  }
}

void TBackgroundMusic::NextSong() {
  if (player_.NotifyValue() != TMPNotifyValue::Successful || songs_.empty()) return;
  song_ = static_cast<std::size_t>(song_ + 1) >= songs_.size() ? 0 : song_ + 1;
  try {
    player_.FileName = paths_.NativePath(paths_.ProgramDir + songs_[song_]);
    player_.Open();
    player_.Play();
    qCDebug(lcTrace) << "music" << song_;
  } catch (const EMCIDeviceError&) {
    bgSound_ = false;
  }
}

void TBackgroundMusic::Stop(MusicStop stop) {
  // Music that never started in this run has no place of its own to store: writing its first
  // song's start would lose the one stored, and a fade of silence would only hold the menu up.
  if (!started_) return;
  // The position written is the one kept: a next start that cannot read the stored values goes
  // on from here. Failures to write are ignored.
  position_ = static_cast<int32_t>(player_.Position());
  WriteStoredInt(store_, menuTitle_, "BGSoundSong", song_);
  WriteStoredInt(store_, menuTitle_, "BGSoundPos", position_);
  if (stop == MusicStop::FadeOut && fade_ && player_.IsOpen()) {
    fade_->StartFade(false);
    fade_->WaitForSilence(kFadeOutWaitMs);
    player_.Close();
    fade_->RestoreVolume();
    return;
  }
  player_.Close();
}

}  // namespace discmenu

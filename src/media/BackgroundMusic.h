// Background music: the description's song list played one song after another by its own device
// wrapper, fading in when it starts and out when it stops; the song and position where it stopped
// are kept in the settings store ("BGSoundSong", "BGSoundPos") for the next start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"
#include "media/TMPlayer.h"

namespace discmenu {

class SettingsStore;

// The volume fades of the music (a timer thread steps the program's output volume).
class TMusicFade {
 public:
  virtual ~TMusicFade() = default;
  // Starts a fade from the current output volume: in from silence, or out to silence.
  virtual void StartFade(bool fadeIn) = 0;
  // Waits until a fade-out has reached silence, at most timeoutMs; false when it did not.
  virtual bool WaitForSilence(int timeoutMs) = 0;
  // Puts back the output volume captured when the last fade began.
  virtual void RestoreVolume() = 0;
};

class TBackgroundMusic {
 public:
  // songs: file names relative to the program's folder (the bgsounddef list); bgSound: the
  // setting, switched off when the music cannot be played. All live as long as the music.
  TBackgroundMusic(std::vector<std::string> songs, const TBasePaths& paths, SettingsStore& store,
                   std::string menuTitle, bool& bgSound, std::unique_ptr<TMusicFade> fade);

  // Starts where the music stopped last time (the stored song and position), with a fade-in.
  void Start();
  // Stops, storing the song and the position; with a fade-out (waited for at most 10 s).
  void Stop(MusicStop stop);

  TMPlayer& Player() { return player_; }
  int Song() const { return song_; }

 private:
  void NextSong();

  std::vector<std::string> songs_;
  const TBasePaths& paths_;
  SettingsStore& store_;
  std::string menuTitle_;
  bool& bgSound_;
  std::unique_ptr<TMusicFade> fade_;
  TMPlayer player_;
  bool started_ = false;  // Start has run in this run
  int32_t song_ = 0;
  int32_t position_ = 0;
};

// How long a stop with fading waits for the fade-out to reach silence.
inline constexpr int kFadeOutWaitMs = 10000;

}  // namespace discmenu

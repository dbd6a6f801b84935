// The command dispatcher: the one place where the command texts of buttons and switches are
// interpreted. It plays the sender's click sound, finds the command by the fixed sequence of
// tests and hands the work to its target: the main window, which reaches the element components.
// Commands whose component does not exist do nothing, without a message.
#pragma once

#include "core/menu/Commands.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "core/settings/Settings.h"

#include <cstddef>
#include <string>

namespace discmenu {

class SettingsStore;

// How background music stops: at once, or with its volume faded out first.
enum class MusicStop { Immediately, FadeOut };

// What commands act on. The component commands do nothing until their component exists.
class TCommandTarget {
 public:
  virtual ~TCommandTarget() = default;

  // A long operation runs: commands are dropped, sound included.
  virtual bool IsBusy() const = 0;
  // Starts playing a sound file (ProgramDir + the element's wav) and returns at once.
  virtual void PlayClickSound(const std::string& file) = 0;
  // "run": the folder part of the file becomes the current folder, then the file is opened.
  virtual void RunFile(const std::string& file, const std::string& parameters) = 0;
  virtual void Minimize() = 0;
  virtual void Exit() = 0;
  virtual void Help() = 0;
  virtual void GoToScreen(int screen, ElementKind kind, std::size_t index) = 0;
  // Background music.
  virtual void StartBackgroundMusic() = 0;
  virtual void StopBackgroundMusic(MusicStop stop) = 0;

  virtual void About() {}
  virtual void HistoryBack() {}
  virtual void HistoryForward() {}
  virtual void ShowHtml(int /*frame*/, const std::string& /*file*/) {}
  virtual void FindNext(int /*box*/) {}
  virtual void EnterStandardWindow() {}
  virtual void ShowOptions() {}
  virtual void Unarc() {}
  virtual void NextPicture() {}
  virtual void PreviousPicture() {}
  virtual void InstallFonts() {}
  virtual void RunGame(const std::string& /*command*/) {}
  virtual void RemoveGame(const std::string& /*command*/) {}
};

// The music player's commands. The player registers itself with the dispatcher when it is
// created; until then (and in tests without one) these commands do nothing.
class TPlayerCommands {
 public:
  virtual ~TPlayerCommands() = default;
  virtual void Play() = 0;                  // "play"
  virtual void Stop() = 0;                  // "stop"
  virtual void Pause() = 0;                 // "pause": pauses or resumes without a notification
  virtual void StepForward() = 0;           // "stepforward"
  virtual void StepBack() = 0;              // "stepback"
  virtual void PlayClip(const std::string& file, const std::string& page) = 0;  // "clip=file=page"
  virtual void CloseDevice() = 0;           // before the background music starts again
};

// Whether a command's click sound may play.
enum class ClickSound { Play, Silent };

class TCommandDispatcher {
 public:
  // The settings record and the store live as long as the dispatcher; the store may be closed.
  TCommandDispatcher(TCommandTarget& target, TElementStates& states, TSettings& settings,
                     SettingsStore& store, std::string menuTitle, std::string programDir,
                     std::string driveRoot, std::size_t screenCount);

  // command: the text; sound: the element's wav; kind and index: the sender on the current
  // screen (used by "minimize" and by the change of screen to clear the sender's marks).
  void RunCommand(const std::string& command, const std::string& sound, ClickSound click,
                  ElementKind kind, std::size_t index);

  // Whether the text search tells capitals from small letters: set by "caseon" and "caseoff",
  // false at start, never stored.
  bool CaseSensitiveSearch() const { return caseSensitiveSearch_; }

  // The music player, once it exists (null: none).
  void SetPlayer(TPlayerCommands* player) { player_ = player; }
  TPlayerCommands* Player() const { return player_; }

 private:
  void ToggleBackgroundMusic();

  TCommandTarget& target_;
  TElementStates& states_;
  TSettings& settings_;
  SettingsStore& store_;
  std::string menuTitle_;
  std::string programDir_;
  std::string driveRoot_;
  std::size_t screenCount_;
  bool caseSensitiveSearch_ = false;
  TPlayerCommands* player_ = nullptr;
};

}  // namespace discmenu

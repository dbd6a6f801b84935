// The command dispatcher: the one place where the command texts of buttons and switches are
// interpreted. It plays the sender's click sound, finds the command by the fixed sequence of
// tests and hands the work to its target: the main window, which reaches the element components.
// Commands whose component does not exist do nothing, without a message.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "core/menu/Commands.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "core/settings/Settings.h"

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
  virtual void EnterStandardWindow() {}
  virtual void ShowOptions() {}
};

// The music player's commands. The player registers itself with the dispatcher when it is
// created; until then (and in tests without one) these commands do nothing.
class TPlayerCommands {
 public:
  virtual ~TPlayerCommands() = default;
  virtual void Play() = 0;         // "play"
  virtual void Stop() = 0;         // "stop"
  virtual void Pause() = 0;        // "pause": pauses or resumes without a notification
  virtual void StepForward() = 0;  // "stepforward"
  virtual void StepBack() = 0;     // "stepback"
  virtual void PlayClip(const std::string& file, const std::string& page) = 0;  // "clip=file=page"
  virtual void CloseDevice() = 0;  // before the background music starts again
  // A sound file a page links to (a native path): played as a dropped file is.
  virtual void PlayLinked(const QString& nativeFile) = 0;
};

// The HTML frames' commands: the frames register themselves when they are created.
class THtmlCommands {
 public:
  virtual ~THtmlCommands() = default;
  // "html=N=page": the page shown in frame N (an empty page: the frame's start page).
  virtual void ShowHtml(int frame, const std::string& page) = 0;
  // A clip's page: shown in frame N without starting a page trail.
  virtual void ShowElement(int frame, const std::string& page) = 0;
  // "back" and "forward": a step in the current screen's viewer's history.
  virtual void HistoryBack() = 0;
  virtual void HistoryForward() = 0;
  // "unarc": in archive view the archive is unpacked into the install path box's folder;
  // otherwise the user is asked to choose a file.
  virtual void Unarc() = 0;
  // A dropped page, text or picture (a native path): shown in the current viewer when it is on
  // view.
  virtual void ShowPage(const QString& /*nativeFile*/) {}
  // A dropped archive (a native path): listed in the current screen's viewer, when the screen has
  // one.
  virtual void ListArchive(const QString& /*nativeArchive*/) {}
};

// "rungame" and "delgame", registered by the games component (the command text whole).
class TGameCommands {
 public:
  virtual ~TGameCommands() = default;
  virtual void RunGame(const std::string& command) = 0;
  virtual void RemoveGame(const std::string& command) = 0;
};

// "installfonts", registered by the font installer.
class TFontCommands {
 public:
  virtual ~TFontCommands() = default;
  virtual void InstallFonts() = 0;
};

// The text search's command "findnext N", registered by the search boxes.
class TSearchCommands {
 public:
  virtual ~TSearchCommands() = default;
  virtual void FindNext(int box) = 0;
};

// "nextpic" and "prevpic", registered by the slide show: a step through the current picture
// box's folder, whatever the slide show settings say.
class TSlideCommands {
 public:
  virtual ~TSlideCommands() = default;
  virtual void NextPicture() = 0;
  virtual void PreviousPicture() = 0;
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
  // The HTML frames and the search boxes, once they exist (null: none).
  void SetHtmlFrames(THtmlCommands* frames) { htmlFrames_ = frames; }
  THtmlCommands* HtmlFrames() const { return htmlFrames_; }
  void SetTextSearch(TSearchCommands* search) { textSearch_ = search; }
  void SetGames(TGameCommands* games) { games_ = games; }
  void SetFontInstaller(TFontCommands* fonts) { fonts_ = fonts; }
  void SetSlideShow(TSlideCommands* slides) { slides_ = slides; }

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
  THtmlCommands* htmlFrames_ = nullptr;
  TSearchCommands* textSearch_ = nullptr;
  TGameCommands* games_ = nullptr;
  TFontCommands* fonts_ = nullptr;
  TSlideCommands* slides_ = nullptr;
};

}  // namespace discmenu

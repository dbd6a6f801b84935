// The menu's music player: an MCI device wrapper with one clip panel per clip element. It plays
// the clips of the "clip" command in the current screen's panel (with a page in an HTML frame
// beside it), dropped and linked sound files, and the player commands; it never sounds together
// with the background music, which it stops and, at the end of a dropped file, brings back.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"
#include "media/TMPlayer.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

// What the player asks of the menu.
class TSoundHost {
 public:
  virtual ~TSoundHost() = default;
  virtual int CurrentScreen() const = 0;
  // The BGSound setting, which the player clears when it stops the music and sets when it
  // restarts it.
  virtual bool& BackgroundMusicSetting() = 0;
  virtual void StartBackgroundMusic() = 0;
  virtual void StopBackgroundMusic(MusicStop stop) = 0;
  // The HTML frame numbered `frame` shows `page` (an empty page: its own start page); nothing
  // until the HTML frames exist.
  virtual void ShowFramePage(int /*frame*/, const std::string& /*page*/) {}
};

// What a successful end of play does.
enum class EndAction {
  Nothing = 0,       // "play", the show step's auto start
  PlayNothing = 3,   // a dropped or linked file while playing, no music to restore
  Close = 4,         // "clip"; a dropped or linked file while idle
  RestartMusic = 5,  // a dropped or linked file that stopped the background music
};

// The modes of PlayMedia.
enum class PlayMode { Play = 0, DroppedOrLinked = 3, Clip = 4 };

class TSound : public TMPlayer, public TPlayerCommands {
  Q_OBJECT

 public:
  // Panels are child windows of `window`, hidden until their screen is shown.
  TSound(QWidget& window, const TDynamicClipArray& clips, const TBasePaths& paths, TSoundHost& host,
         std::function<void()> reportPointer);
  ~TSound() override;

  // file: a name as the description or a command gives it (windows-1251, perhaps drive-expanded;
  // a relative name is taken from the program's folder); empty for none.
  void PlayMedia(const std::string& file, const std::string& page, PlayMode mode);
  void ScreenChanged(int currentScreen);

  // Player commands.
  void Play() override;
  void Stop() override;
  void Pause() override;
  void StepForward() override;
  void StepBack() override;
  void PlayClip(const std::string& file, const std::string& page) override;
  void CloseDevice() override;
  void PlayLinked(const QString& nativeFile) override;

  EndAction CurrentEndAction() const { return endAction_; }
  const std::vector<QWidget*>& ClipPanels() const { return panels_; }

 private:
  // fileName: native, empty for none; sound: a wave file or none, which needs no panel.
  void PlayFile(const QString& fileName, bool sound, const std::string& page, PlayMode mode);
  void PlayerNotify();

  const TBasePaths& paths_;
  TSoundHost& host_;
  TWindowedScreenComponent panelWindows_;
  std::vector<QWidget*> panels_;
  std::vector<int> clipScreens_;
  std::vector<int> clipFrames_;
  EndAction endAction_ = EndAction::Nothing;
};

// The player as the component of its kind: it tells the panels of screen changes.
class TPlayerComponent : public TScreenComponent {
 public:
  explicit TPlayerComponent(std::unique_ptr<TSound> sound) : sound_(std::move(sound)) {}
  void ScreenChanged(int currentScreen) override { sound_->ScreenChanged(currentScreen); }
  TSound& Sound() { return *sound_; }

 private:
  std::unique_ptr<TSound> sound_;
};

}  // namespace discmenu

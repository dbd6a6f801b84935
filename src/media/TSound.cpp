#include "media/TSound.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>

#include "core/startup/Codecs.h"
#include "platform/WindowsColor.h"

namespace discmenu {

namespace {

// The hour-glass on the screen for as long as it lives.
class BusyPointer {
 public:
  BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

TSound::TSound(QWidget& window, const TDynamicClipArray& clips, const TBasePaths& paths,
               TSoundHost& host, std::function<void()> reportPointer)
    : TMPlayer(&window), paths_(paths), host_(host), panelWindows_(std::move(reportPointer)) {
  OnNotify = [this](TMPlayer&) { PlayerNotify(); };
  for (const RClip& clip : clips) {
    auto* panel = new QWidget(&window);
    panel->setGeometry(clip.vx, clip.vy, clip.vw - clip.vx, clip.vh - clip.vy);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColorFromWindows(clip.bgcolor));
    panel->setPalette(palette);
    panel->setFocusPolicy(Qt::NoFocus);
    panelWindows_.AddChildWindow(panel, clip.screen);
    panels_.push_back(panel);
    clipScreens_.push_back(clip.screen);
    clipFrames_.push_back(clip.html);
  }
  if (!panels_.empty()) ScreenChanged(host_.CurrentScreen());
}

TSound::~TSound() {
  // The panels go first, then the device closes (the wrapper's own destruction).
  for (QWidget* panel : panels_) delete panel;
  panels_.clear();
}

void TSound::ScreenChanged(int currentScreen) { panelWindows_.ScreenChanged(currentScreen); }

void TSound::PlayMedia(const std::string& file, const std::string& page, PlayMode mode) {
  QString fileName;
  if (!file.empty()) {
    // A name that is not absolute (nor on a drive) is taken from the program's folder.
    const bool relative = !paths_.DisplayName(file).startsWith(QLatin1Char('/'));
    fileName = paths_.NativePath(relative ? paths_.ProgramDir + file : file);
  }
  PlayFile(fileName, file.empty() || file.find(".wav") != std::string::npos, page, mode);
}

void TSound::PlayLinked(const QString& nativeFile) {
  PlayFile(nativeFile, nativeFile.toLower().contains(QLatin1String(".wav")), {},
           PlayMode::DroppedOrLinked);
}

void TSound::PlayFile(const QString& fileName, bool sound, const std::string& page, PlayMode mode) {
  if (mode == PlayMode::DroppedOrLinked) {
    if (Mode() == TMPMode::Playing) {
      if (endAction_ != EndAction::Close && endAction_ != EndAction::RestartMusic)
        endAction_ = EndAction::PlayNothing;
    } else {
      endAction_ = EndAction::Close;
    }
  } else {
    endAction_ = static_cast<EndAction>(mode);
  }
  bool& music = host_.BackgroundMusicSetting();
  if (music) {
    host_.StopBackgroundMusic(MusicStop::Immediately);
    music = false;
    if (mode == PlayMode::DroppedOrLinked) endAction_ = EndAction::RestartMusic;
  }

  BusyPointer busy;
  try {
    FileName = fileName;
    if (sound) {
      try {
        Open();
      } catch (const EMCIDeviceError&) {
      }
    } else {
      // A clip shows in the current screen's panel, its page in that panel's frame.
      for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (clipScreens_[i] != host_.CurrentScreen()) continue;
        SetDisplay(panels_[i]);
        host_.ShowFramePage(clipFrames_[i], page);
        break;
      }
      try {
        Open();
      } catch (const EMCIDeviceError&) {
        if (Error() != kMciErrorFileNotFound && Error() != kMciErrorInvalidFile &&
            Error() != kMciErrorFileRead) {
          MpegDriverInstall();
          try {
            Open();
          } catch (const EMCIDeviceError&) {
          }
        }
      }
    }
    TMPlayer::Play();
  } catch (const EMCIDeviceError&) {
    // Nothing opened, nothing plays.
  }
}

void TSound::PlayerNotify() {
  if (NotifyValue() != TMPNotifyValue::Successful) return;
  switch (endAction_) {
    case EndAction::PlayNothing:
      PlayMedia({}, {}, PlayMode::Play);
      break;
    case EndAction::Close:
      Close();
      break;
    case EndAction::RestartMusic: {
      BusyPointer busy;
      host_.StartBackgroundMusic();
      host_.BackgroundMusicSetting() = true;
      break;
    }
    case EndAction::Nothing:
      break;
  }
}

void TSound::Play() { PlayMedia({}, {}, PlayMode::Play); }

void TSound::Stop() {
  try {
    TMPlayer::Stop();
  } catch (const EMCIDeviceError&) {
  }
}

void TSound::Pause() {
  SetNotify(false);
  try {
    PauseOrResume();
  } catch (const EMCIDeviceError&) {
  }
}

void TSound::StepForward() {
  try {
    SetTimeFormat(0);
    const qint64 position = Position();
    const qint64 length = Length();
    Seek(position + 10000 <= length ? position + 10000 : length);
    TMPlayer::Play();
  } catch (const EMCIDeviceError&) {
  }
}

void TSound::StepBack() {
  try {
    SetTimeFormat(0);
    const qint64 position = Position();
    Seek(position < 10001 ? 0 : position - 10000);
    TMPlayer::Play();
  } catch (const EMCIDeviceError&) {
  }
}

void TSound::PlayClip(const std::string& file, const std::string& page) {
  PlayMedia(file, page, PlayMode::Clip);
}

void TSound::CloseDevice() { Close(); }

}  // namespace discmenu

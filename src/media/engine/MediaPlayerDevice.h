// The engine's media device: one QMediaPlayer with its audio output, and a picture widget placed
// in the display window when the medium has a picture.
#pragma once

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/media/PlayWatch.h"
#include "media/MediaEngine.h"
#include "media/engine/OutputVolume.h"

namespace discmenu {

// Shows the frames the device's video sink receives, painted by the widget itself. The media
// layer's own video widget renders through a native child window of its own, which on some
// displays is never exposed when it comes up inside a window already shown (a black rectangle
// for the whole clip); a plain widget paints with its window, every time.
class VideoPicture final : public QWidget {
 public:
  explicit VideoPicture(QWidget* parent);
  void SetFrame(const QVideoFrame& frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class MediaPlayerDevice final : public MediaDevice {
 public:
  explicit MediaPlayerDevice(OutputVolume& volume);
  ~MediaPlayerDevice() override;

  OpenResult Open(const QString& path, int timeoutMs) override;
  void Close() override;
  bool Play() override;
  bool Pause() override;
  bool Stop() override;
  bool Seek(qint64 milliseconds) override;
  qint64 Length() const override;
  qint64 Position() const override;
  State PlaybackState() const override { return state_; }
  bool HasVideo() const override { return hasVideo_; }
  QSize VideoSize() const override { return videoSize_; }
  void SetDisplay(QWidget* display) override;
  QRect DisplayRect() const override { return displayRect_; }
  void SetDisplayRect(const QRect& rect) override;
  void SetEndHandler(std::function<void()> handler) override { endHandler_ = std::move(handler); }

 private:
  void OnStatus(QMediaPlayer::MediaStatus status);
  // The end of a play: at the end of the medium, or when the watch says it has gone quiet.
  void EndOfPlay();
  void StartWatch();
  void OnWatchTick();
  void NewPlayer();
  void ShowVideo();
  void DropVideoWidget();

  OutputVolume& volume_;
  QObject context_;  // the receiver of the player's signals and of the posted end of a play
  QAudioOutput output_;
  // Takes every picture: the first one gives the picture's size, which the media layer does not
  // report otherwise, and the picture widget shows them.
  QVideoSink sink_;
  // A new player for each medium: one that has failed to load a file stays broken. After the
  // output and the sink: it goes first.
  std::unique_ptr<QMediaPlayer> player_;
  QPointer<QWidget> display_;
  QPointer<VideoPicture> videoWidget_;  // a child of the display, which may delete it
  QRect displayRect_;
  bool open_ = false;
  bool hasVideo_ = false;
  QSize videoSize_;
  State state_ = State::Stopped;
  // At the end of the medium after a play: the position stays there, as a device's does.
  bool atEnd_ = false;
  // Where a seek while not playing went: the player reports the new position only later.
  std::optional<qint64> seekTarget_;
  // Counts the commands that end a play, so that a posted end of a play ended since is dropped.
  quint64 serial_ = 0;
  std::function<void()> endHandler_;
  bool sinkConnected_ = false;
  QVideoFrame lastFrame_;  // of the medium open
  // Looks at the position while playing, for a layer that never reports the end.
  QTimer watchTimer_;
  QElapsedTimer clock_;
  TPlayWatch watch_;
};

}  // namespace discmenu

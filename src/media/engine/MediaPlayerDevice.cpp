#include "media/engine/MediaPlayerDevice.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <algorithm>

namespace discmenu {

namespace {

// The program's trace category, by name: the module does not link the program's core.
Q_LOGGING_CATEGORY(lcMediaTrace, "discmenu.trace", QtWarningMsg)

bool Settled(QMediaPlayer::MediaStatus status) {
  return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
         status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia;
}

// How long a medium may stay "loading" without a word before its load is started afresh.
constexpr int kStallMs = 3000;
// What the open's own loop returns when something it waits for has happened.
constexpr int kWoken = 0x6d656469;
// How often a playing medium's position is looked at.
constexpr int kWatchMs = 200;

}  // namespace

MediaPlayerDevice::MediaPlayerDevice(OutputVolume& volume) : volume_(volume) {
  volume_.Add(&output_);
  NewPlayer();
  clock_.start();
  watchTimer_.setInterval(kWatchMs);
  QObject::connect(&watchTimer_, &QTimer::timeout, &context_, [this] { OnWatchTick(); });
}

void MediaPlayerDevice::NewPlayer() {
  player_.reset();  // lets go of the output before the next player takes it
  player_ = std::make_unique<QMediaPlayer>();
  player_->setAudioOutput(&output_);
  player_->setVideoSink(&sink_);
  if (!sinkConnected_) {
    sinkConnected_ = true;
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &context_,
                     [this](const QVideoFrame& frame) {
                       lastFrame_ = frame;
                       if (videoWidget_) videoWidget_->SetFrame(frame);
                     });
  }
  QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &context_,
                   [this](QMediaPlayer::MediaStatus status) { OnStatus(status); });
}

MediaPlayerDevice::~MediaPlayerDevice() {
  Close();
  volume_.Remove(&output_);
}

MediaDevice::OpenResult MediaPlayerDevice::Open(const QString& path, int timeoutMs) {
  Close();
  // The media layer tells these apart only by its error texts: the file is looked at first, by
  // its entry only. The layer reads it on a thread of its own; opening it here too would read a
  // slow disc on the GUI thread.
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return OpenResult::NotFound;
  if (!info.isFile()) return OpenResult::CannotPlay;
  if (::access(QFile::encodeName(path).constData(), R_OK) != 0) return OpenResult::ReadError;

  // The player keeps the error of an earlier medium until another comes: only the errors of this
  // one count.
  lastFrame_ = QVideoFrame();
  NewPlayer();
  QMediaPlayer::Error error = QMediaPlayer::NoError;
  const QMetaObject::Connection errors =
      QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &context_,
                       [&error](QMediaPlayer::Error occurred) { error = occurred; });
  // The sink still has the size of an earlier medium's picture: only a picture of this one counts.
  QSize picture;
  const QMetaObject::Connection pictures =
      QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &context_,
                       [&picture](const QVideoFrame& frame) { picture = frame.size(); });
  const QUrl source = QUrl::fromLocalFile(path);
  const QElapsedTimer waited = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  player_->setSource(source);
  const QDeadlineTimer deadline(timeoutMs);
  // The decoder chain can swallow its demuxer's error when the two race (a broken clip under
  // load): the medium then stays "loading" for ever. One fresh start of the load after a quiet
  // spell finds the error again; a slow disc that is merely spinning up loses only a moment.
  QDeadlineTimer stall(std::min(kStallMs, timeoutMs / 2));
  bool restarted = false;
  // Loaded means the length is known; a picture's size may come a moment after its stream.
  const auto done = [this, &error, &picture] {
    if (error != QMediaPlayer::NoError) return true;
    if (!Settled(player_->mediaStatus())) return false;
    if (player_->mediaStatus() == QMediaPlayer::InvalidMedia) return true;
    if (player_->duration() <= 0) return false;
    return !player_->hasVideo() || picture.isValid();
  };
  // The wait: a loop of its own that ends at each word of the player, at the stall and at the
  // deadline. It lets no clicks or keys in, so that no command runs inside this one (a second
  // click on a clip button waits for the first open to end), and it ends at once when the program
  // is asked to quit: the application's exit ends every loop running, and a loop started after it
  // returns at once.
  QEventLoop loop;
  const auto wake = [&loop] { loop.exit(kWoken); };
  const QMetaObject::Connection woken[] = {
      QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, wake),
      QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, wake),
      QObject::connect(player_.get(), &QMediaPlayer::durationChanged, &loop, wake),
      QObject::connect(player_.get(), &QMediaPlayer::hasVideoChanged, &loop, wake),
      QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &loop, wake)};
  QTimer alarm;
  alarm.setSingleShot(true);
  QObject::connect(&alarm, &QTimer::timeout, &loop, wake);
  bool prerolling = false;
  bool quitting = false;
  while (!done() && !deadline.hasExpired()) {
    if (!restarted && stall.hasExpired() && player_->mediaStatus() == QMediaPlayer::LoadingMedia) {
      restarted = true;
      player_->setSource(QUrl());
      player_->setSource(source);
      continue;
    }
    // The first picture, and with it the size, comes only once the player is paused.
    if (!prerolling && player_->hasVideo() && player_->mediaStatus() == QMediaPlayer::LoadedMedia) {
      prerolling = true;
      player_->pause();
    }
    const qint64 next = restarted ? deadline.remainingTime()
                                  : std::min(deadline.remainingTime(), stall.remainingTime());
    alarm.start(static_cast<int>(std::max<qint64>(1, next)));
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) != kWoken) {
      quitting = true;
      break;
    }
  }
  alarm.stop();
  for (const QMetaObject::Connection& connection : woken) QObject::disconnect(connection);
  qCDebug(lcMediaTrace, "media open %lld ms %d", static_cast<long long>(waited.elapsed()),
          static_cast<int>(player_->mediaStatus()));

  QObject::disconnect(errors);
  QObject::disconnect(pictures);

  OpenResult result = OpenResult::Opened;
  if (error == QMediaPlayer::FormatError || player_->mediaStatus() == QMediaPlayer::InvalidMedia) {
    result = OpenResult::CannotPlay;
  } else if (error == QMediaPlayer::ResourceError || error == QMediaPlayer::AccessDeniedError) {
    // The file was there and could be opened a moment ago: reading it failed.
    result = OpenResult::ReadError;
  } else if (quitting || error != QMediaPlayer::NoError) {
    result = OpenResult::OtherError;
  } else if (!done()) {
    // No answer from the media layer within the bound: to the caller that is a file it cannot
    // play, which no driver installation and no second try would mend.
    result = OpenResult::CannotPlay;
  }
  if (result != OpenResult::Opened) {
    player_->setSource(QUrl());
    return result;
  }

  open_ = true;
  hasVideo_ = player_->hasVideo();
  videoSize_ = hasVideo_ ? picture : QSize();
  // A device shows its picture at its natural size in the corner of its window.
  displayRect_ = QRect(QPoint(0, 0), videoSize_);
  if (hasVideo_) ShowVideo();
  return result;
}

void MediaPlayerDevice::Close() {
  ++serial_;
  watchTimer_.stop();
  open_ = false;
  state_ = State::Stopped;
  atEnd_ = false;
  seekTarget_.reset();
  hasVideo_ = false;
  videoSize_ = QSize();
  displayRect_ = QRect();
  DropVideoWidget();
  player_->stop();
  player_->setSource(QUrl());
}

bool MediaPlayerDevice::Play() {
  if (!open_) return false;
  ++serial_;
  if (atEnd_) {
    // Nothing is left to play from here: the play ends at once, after this call has returned.
    QMetaObject::invokeMethod(
        &context_,
        [this, serial = serial_] {
          if (serial == serial_ && endHandler_) endHandler_();
        },
        Qt::QueuedConnection);
    return true;
  }
  seekTarget_.reset();
  state_ = State::Playing;
  player_->play();
  StartWatch();
  return true;
}

bool MediaPlayerDevice::Pause() {
  if (!open_) return false;
  if (state_ == State::Playing) {
    state_ = State::Paused;
    watchTimer_.stop();
    player_->pause();
  }
  return true;
}

bool MediaPlayerDevice::Stop() {
  if (!open_) return false;
  ++serial_;
  if (state_ != State::Stopped) {
    state_ = State::Stopped;
    watchTimer_.stop();
    // Paused, not stopped: a stopped QMediaPlayer goes back to the beginning.
    player_->pause();
  }
  return true;
}

bool MediaPlayerDevice::Seek(qint64 milliseconds) {
  if (!open_) return false;
  Stop();  // a seek ends a play, as it does on a device
  const qint64 target = std::clamp<qint64>(milliseconds, 0, Length());
  atEnd_ = target >= Length();
  seekTarget_ = target;
  player_->setPosition(target);
  return true;
}

qint64 MediaPlayerDevice::Length() const { return open_ ? player_->duration() : 0; }

qint64 MediaPlayerDevice::Position() const {
  if (!open_) return 0;
  if (seekTarget_) return *seekTarget_;
  if (atEnd_) return Length();
  return player_->position();
}

void MediaPlayerDevice::SetDisplay(QWidget* display) {
  display_ = display;
  if (open_ && hasVideo_) ShowVideo();
}

void MediaPlayerDevice::SetDisplayRect(const QRect& rect) {
  displayRect_ = rect;
  if (videoWidget_) videoWidget_->setGeometry(rect);
}

void MediaPlayerDevice::OnStatus(QMediaPlayer::MediaStatus status) {
  if (status != QMediaPlayer::EndOfMedia || state_ != State::Playing) return;
  EndOfPlay();
}

void MediaPlayerDevice::EndOfPlay() {
  state_ = State::Stopped;
  watchTimer_.stop();
  atEnd_ = true;
  if (endHandler_) endHandler_();
}

void MediaPlayerDevice::StartWatch() {
  watch_.Start(player_->position(), player_->duration(), clock_.elapsed());
  watchTimer_.start();
}

void MediaPlayerDevice::OnWatchTick() {
  if (state_ != State::Playing) {
    watchTimer_.stop();
    return;
  }
  const qint64 position = player_->position();
  if (!watch_.Ended(position, clock_.elapsed())) return;
  qCDebug(lcMediaTrace, "media quiet %lld of %lld", static_cast<long long>(position),
          static_cast<long long>(player_->duration()));
  // The layer may wake up later and play on: the sound stops where the play was ended.
  player_->pause();
  EndOfPlay();
}

void MediaPlayerDevice::ShowVideo() {
  DropVideoWidget();
  if (!display_) return;  // no window: the picture is dropped, the sound plays on
  auto* widget = new VideoPicture(display_);
  widget->setGeometry(displayRect_);
  // The picture the medium stands at (the first one, after the open) shows at once.
  widget->SetFrame(lastFrame_);
  videoWidget_ = widget;
  widget->show();
}

void MediaPlayerDevice::DropVideoWidget() {
  delete videoWidget_.data();
  videoWidget_.clear();
}

VideoPicture::VideoPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("video picture"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void VideoPicture::SetFrame(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  // Converted once per frame, on arrival; painting then only scales.
  image_ = frame.toImage();
  update();
}

void VideoPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
}

}  // namespace discmenu

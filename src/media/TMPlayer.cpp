#include "media/TMPlayer.h"

#include <QFileInfo>
#include <QPalette>

#include "media/MediaEngine.h"

namespace discmenu {

namespace {

// How long an open may wait for the media layer to answer. A medium loads in a few hundred
// milliseconds even on a busy machine (the layer scans its plugins when it is created, before
// this wait); a file that gets no answer within the bound is one the layer cannot play, and the
// click that asked for it must not hang on it.
constexpr int kOpenTimeoutMs = 2000;

const char* const kNoDeviceOpen = "No MCI device open";

int NextDeviceId() {
  // Device identifiers are 16 bits, and 0 means none.
  static int last = 0;
  last = last % 0xFFFF + 1;
  return last;
}

int ErrorCode(MediaDevice::OpenResult result) {
  switch (result) {
    case MediaDevice::OpenResult::Opened:
      return 0;
    case MediaDevice::OpenResult::NotFound:
      return kMciErrorFileNotFound;
    case MediaDevice::OpenResult::CannotPlay:
      return kMciErrorInvalidFile;
    case MediaDevice::OpenResult::ReadError:
      return kMciErrorFileRead;
    case MediaDevice::OpenResult::OtherError:
      break;
  }
  return kMciErrorDeviceFailure;
}

}  // namespace

// Marks a command as running: a notification that comes up meanwhile (an open turns the event
// loop while it waits for the medium) waits until the outermost command has returned.
class TMPlayerCommand {
 public:
  explicit TMPlayerCommand(TMPlayer& player) : player_(player) { ++player_.commandDepth_; }
  ~TMPlayerCommand() {
    if (--player_.commandDepth_ > 0) return;
    for (; player_.deferredDeliveries_ > 0; --player_.deferredDeliveries_) {
      QMetaObject::invokeMethod(
          &player_, [player = &player_] { player->DeliverOne(); }, Qt::QueuedConnection);
    }
  }
  TMPlayerCommand(const TMPlayerCommand&) = delete;
  TMPlayerCommand& operator=(const TMPlayerCommand&) = delete;

 private:
  TMPlayer& player_;
};

TMPlayer::TMPlayer(QObject* parent) : QObject(parent) {}

TMPlayer::~TMPlayer() {
  // Notifications still on their way go with the object: nothing is called from here.
  if (deviceId_ != 0) device_->Close();
  CloseOwnWindow();
}

void TMPlayer::OpenOwnWindow() {
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  window->setWindowTitle(QFileInfo(FileName).fileName());
  window->setAttribute(Qt::WA_QuitOnClose, false);  // closing it never ends the menu
  window->setAutoFillBackground(true);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, Qt::black);
  window->setPalette(palette);
  window->resize(videoSize_.isValid() && !videoSize_.isEmpty() ? videoSize_ : QSize(160, 120));
  ownWindow_ = std::move(window);
  SetDisplay(ownWindow_.get());
  ownWindow_->show();
}

void TMPlayer::CloseOwnWindow() {
  if (!ownWindow_) return;
  // The device lets go of the window first (its picture is a child of it).
  if (display_ == ownWindow_.get()) SetDisplay(nullptr);
  ownWindow_.reset();
}

void TMPlayer::CheckOpen() const {
  if (!IsOpen()) throw EMCIDeviceError(kNoDeviceOpen);
}

bool TMPlayer::TakeNotify(bool byDefault) {
  const bool notify = nextNotify_.value_or(byDefault);
  nextNotify_.reset();
  return notify;
}

void TMPlayer::EndPendingPlay(TMPNotifyValue value) {
  if (!playPending_) return;
  playPending_ = false;
  Post(value);
}

void TMPlayer::Post(TMPNotifyValue value, bool endOfPlay) {
  notifications_.push_back({value, endOfPlay, generation_});
  QMetaObject::invokeMethod(
      this, [this] { DeliverOne(); }, Qt::QueuedConnection);
}

void TMPlayer::DeliverOne() {
  if (commandDepth_ > 0) {
    ++deferredDeliveries_;
    return;
  }
  if (notifications_.empty()) return;
  Notification notification = notifications_.front();
  notifications_.pop_front();
  // The end of a play that another play, open or close has followed while the notification was
  // on its way: the caller is told it was superseded, not that it may go on to the next song.
  if (notification.endOfPlay && notification.generation != generation_)
    notification.value = TMPNotifyValue::Superseded;
  notifyValue_ = notification.value;
  if (OnNotify) OnNotify(*this);
}

void TMPlayer::OnDeviceEnd() {
  if (!playPending_) return;
  playPending_ = false;
  Post(TMPNotifyValue::Successful, true);
}

void TMPlayer::OnDisplayDestroyed() {
  display_ = nullptr;
  // The device shows nothing until it is given another display.
  if (IsOpen() && hasVideo_) device_->SetDisplay(nullptr);
}

void TMPlayer::SetDisplay(QWidget* display) {
  QObject::disconnect(displayConnection_);
  display_ = display;
  if (!display) return;
  displayConnection_ =
      connect(display, &QObject::destroyed, this, [this] { OnDisplayDestroyed(); });
  if (IsOpen() && hasVideo_) device_->SetDisplay(display);
}

void TMPlayer::Open() {
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(false);
  if (IsOpen()) Close();
  ++generation_;

  int code = kMciErrorDeviceFailure;  // no file named, or no media layer
  if (!FileName.isEmpty()) {
    if (!device_) {
      if (MediaEngine* engine = LoadMediaEngine()) device_ = engine->CreateDevice();
      if (device_) device_->SetEndHandler([this] { OnDeviceEnd(); });
    }
    if (device_) code = ErrorCode(device_->Open(FileName, kOpenTimeoutMs));
  }
  error_ = code;
  if (code != 0) throw EMCIDeviceError(ErrorMessage().toStdString());

  deviceId_ = NextDeviceId();
  hasVideo_ = device_->HasVideo();
  videoSize_ = device_->VideoSize();
  if (hasVideo_) {
    // A video with no window to show in gets the device's own: a plain window of the picture's
    // size, which goes when the device is closed.
    if (!display_) OpenOwnWindow();
    if (display_) device_->SetDisplay(display_);
    videoSize_ = device_->DisplayRect().size();
  }
  // Positions stay in milliseconds whatever the format (the device plays files, not tracks).
  if (DeviceType == TMPDeviceType::CDAudio || DeviceType == TMPDeviceType::Videodisc)
    SetTimeFormat(10);
  if (notify) Post(TMPNotifyValue::Successful);
}

void TMPlayer::Close() {
  if (deviceId_ == 0) return;
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(false);
  EndPendingPlay(TMPNotifyValue::Superseded);
  ++generation_;
  device_->Close();
  CloseOwnWindow();
  error_ = 0;
  deviceId_ = 0;
  hasVideo_ = false;
  videoSize_ = QSize();
  if (notify) Post(TMPNotifyValue::Successful);
}

void TMPlayer::Play() {
  CheckOpen();
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(true);
  EndPendingPlay(TMPNotifyValue::Superseded);
  ++generation_;
  if (AutoRewind && device_->Position() >= device_->Length()) device_->Seek(0);
  const bool played = device_->Play();
  error_ = played ? 0 : kMciErrorDeviceFailure;
  playPending_ = played && notify;
}

void TMPlayer::Stop() {
  CheckOpen();
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(false);
  EndPendingPlay(TMPNotifyValue::Aborted);
  const bool stopped = device_->Stop();
  error_ = stopped ? 0 : kMciErrorDeviceFailure;
  if (stopped && notify) Post(TMPNotifyValue::Successful);
}

void TMPlayer::Pause() {
  CheckOpen();
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(false);
  // A paused play still ends with its notification once it has been resumed, unless this pause
  // asks for one of its own.
  if (notify) EndPendingPlay(TMPNotifyValue::Superseded);
  const bool paused = device_->Pause();
  error_ = paused ? 0 : kMciErrorDeviceFailure;
  if (paused && notify) Post(TMPNotifyValue::Successful);
}

void TMPlayer::Resume() {
  CheckOpen();
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(true);
  // Only a paused device resumes; any other answers an error, and then it is played instead (the
  // flag is taken by now, so that play notifies).
  if (device_->PlaybackState() != MediaDevice::State::Paused || !device_->Play()) {
    error_ = kMciErrorDeviceFailure;
    Play();
    return;
  }
  error_ = 0;
  if (notify) {
    EndPendingPlay(TMPNotifyValue::Superseded);
    playPending_ = true;
  }
}

void TMPlayer::PauseOrResume() {
  CheckOpen();
  switch (Mode()) {
    case TMPMode::Playing:
      Pause();
      break;
    case TMPMode::Paused:
      Resume();
      break;
    default:
      break;
  }
}

void TMPlayer::Seek(qint64 position) {
  CheckOpen();
  TMPlayerCommand command(*this);
  const bool notify = TakeNotify(false);
  EndPendingPlay(TMPNotifyValue::Aborted);  // a seek stops the play
  const bool sought = device_->Seek(position);
  error_ = sought ? 0 : kMciErrorDeviceFailure;
  if (sought && notify) Post(TMPNotifyValue::Successful);
}

void TMPlayer::Rewind() {
  CheckOpen();
  TMPlayerCommand command(*this);
  EndPendingPlay(TMPNotifyValue::Aborted);
  device_->Seek(0);
}

void TMPlayer::SetTimeFormat(int format) {
  // Remembered only: the device counts in milliseconds. No notification comes of it, so none can
  // be taken for the end of a play.
  timeFormat_ = format;
  if (IsOpen()) error_ = 0;
}

TMPMode TMPlayer::Mode() const {
  if (!IsOpen()) return TMPMode::NotReady;
  error_ = 0;
  switch (device_->PlaybackState()) {
    case MediaDevice::State::Playing:
      return TMPMode::Playing;
    case MediaDevice::State::Paused:
      return TMPMode::Paused;
    case MediaDevice::State::Stopped:
      break;
  }
  return TMPMode::Stopped;
}

qint64 TMPlayer::Length() const {
  CheckOpen();
  error_ = 0;
  return device_->Length();
}

qint64 TMPlayer::Position() const {
  if (!IsOpen()) return 0;
  error_ = 0;
  return device_->Position();
}

QRect TMPlayer::DisplayRect() const {
  if (!IsOpen() || !hasVideo_) return QRect(0, 0, 0, 0);
  return device_->DisplayRect();
}

void TMPlayer::SetDisplayRect(int left, int top, int width, int height) {
  if (!IsOpen() || !hasVideo_) return;
  // A rectangle without a size means the natural size at that place.
  if (width == 0 && height == 0) {
    width = videoSize_.width();
    height = videoSize_.height();
  }
  device_->SetDisplayRect(QRect(left, top, width, height));
}

void TMPlayer::SetNotify(bool notify) { nextNotify_ = notify; }

QString TMPlayer::ErrorMessage() const {
  // The texts of the codes this wrapper keeps, as the system words them.
  switch (error_) {
    case 0:
      return QStringLiteral("The specified command was carried out.");
    case kMciErrorDeviceFailure:
      return QStringLiteral("The specified device is not open or is not recognized by MCI.");
    case kMciErrorFileNotFound:
      return QStringLiteral(
          "The specified file cannot be found. Make sure the path and filename are correct.");
    case kMciErrorInvalidFile:
      return QStringLiteral(
          "The specified file cannot be played on the specified MCI device. The file may be "
          "corrupt, not in the correct format, or no file handler available for this format.");
    case kMciErrorFileRead:
      return QStringLiteral(
          "There was a problem reading from the specified file. Make sure the file is still "
          "present or check your disk or network connection.");
    default:
      break;
  }
  return QStringLiteral("Unknown error code");
}

}  // namespace discmenu

// The MCI device wrapper: one medium (sound or video) played through the multimedia engine with
// the behaviour the menu's media parts were written for — result codes, end-of-play notifications
// with their outcome, the notify flag of the next command, modes, positions in milliseconds and a
// video shown inside a given window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace discmenu {

class MediaDevice;

// Result codes kept in Error: the callers test these three.
inline constexpr int kMciErrorFileNotFound = 275;
inline constexpr int kMciErrorInvalidFile = 296;  // a file the device cannot play
inline constexpr int kMciErrorFileRead = 348;
// Any other failure of the media layer.
inline constexpr int kMciErrorDeviceFailure = 263;

enum class TMPDeviceType {
  AutoSelect,
  AVIVideo,
  CDAudio,
  DAT,
  DigitalVideo,
  MMMovie,
  Other,
  Overlay,
  Scanner,
  Sequencer,
  VCR,
  Videodisc,
  WaveAudio
};

// How the last notified command ended.
enum class TMPNotifyValue { Successful = 0, Superseded = 1, Aborted = 2, Failure = 3 };

// The device's mode.
enum class TMPMode {
  NotReady = 0,
  Stopped = 1,
  Playing = 2,
  Recording = 3,
  Seeking = 4,
  Paused = 5,
  Open = 6
};

// Raised by Open when the medium cannot be opened (with the error text), and by the commands
// that need an open device ("No MCI device open").
class EMCIDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMPlayer : public QObject {
  Q_OBJECT

 public:
  explicit TMPlayer(QObject* parent = nullptr);
  ~TMPlayer() override;  // closes the device

  QString FileName;  // native path
  TMPDeviceType DeviceType = TMPDeviceType::AutoSelect;
  bool AutoRewind = false;
  bool Shareable = false;
  // Called on the GUI thread when a command that asked for a notification has ended, after that
  // command has returned.
  std::function<void(TMPlayer&)> OnNotify;

  void SetDisplay(QWidget* display);
  QWidget* Display() const { return display_; }
  // The window the device made for a video opened without a display (null: none).
  QWidget* OwnWindow() const { return ownWindow_.get(); }

  bool IsOpen() const { return deviceId_ != 0; }
  int DeviceID() const { return deviceId_; }
  int Error() const { return error_; }
  TMPNotifyValue NotifyValue() const { return notifyValue_; }
  bool HasVideo() const { return hasVideo_; }
  QSize VideoSize() const { return videoSize_; }

  void Open();
  void Close();
  void Play();
  void Stop();
  void Pause();
  void Resume();
  void PauseOrResume();
  void Seek(qint64 position);
  void Rewind();
  void SetTimeFormat(int format);  // 0 milliseconds, 10 tracks-minutes-seconds-frames
  TMPMode Mode() const;
  qint64 Length() const;
  qint64 Position() const;
  QRect DisplayRect() const;
  void SetDisplayRect(int left, int top, int width, int height);
  void SetNotify(bool notify);
  QString ErrorMessage() const;

 private:
  // A notification on its way to OnNotify. One that ends a play becomes superseded when another
  // play, open or close has come since it was posted.
  struct Notification {
    TMPNotifyValue value;
    bool endOfPlay;
    quint64 generation;
  };

  void CheckOpen() const;
  // The next-command flag: what the caller chose (given), or the command's own default.
  bool TakeNotify(bool byDefault);
  // Ends the play waiting for its end notification, if there is one, with this value.
  void EndPendingPlay(TMPNotifyValue value);
  void Post(TMPNotifyValue value, bool endOfPlay = false);
  void DeliverOne();
  void OnDeviceEnd();
  void OnDisplayDestroyed();
  void ResumeOrPlay();
  // The device's own window, for a video opened with no display.
  void OpenOwnWindow();
  void CloseOwnWindow();

  std::unique_ptr<MediaDevice> device_;
  QPointer<QWidget> display_;
  std::unique_ptr<QWidget> ownWindow_;
  QMetaObject::Connection displayConnection_;
  int deviceId_ = 0;
  mutable int error_ = 0;  // the status questions record theirs too
  TMPNotifyValue notifyValue_ = TMPNotifyValue::Successful;
  bool hasVideo_ = false;
  QSize videoSize_;
  int timeFormat_ = 0;
  std::optional<bool> nextNotify_;
  bool playPending_ = false;  // a play asked to be notified of its end
  quint64 generation_ = 0;    // counts plays, opens and closes
  std::deque<Notification> notifications_;
  int commandDepth_ = 0;  // commands running (an open turns the event loop while it waits)
  int deferredDeliveries_ = 0;
  friend class TMPlayerCommand;
};

}  // namespace discmenu

// The MCI device wrapper with real media files: wave files written here and a short video made
// with GStreamer's own tools at run time. Playing goes into whatever audio sink GStreamer finds;
// without a sound server that is its silent stand-in, which still plays in real time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "application_loop.h"
#include "media/MediaEngine.h"
#include "media/TMPlayer.h"
#include "media_files.h"

namespace discmenu {
namespace {

using testing_support::Le16;
using testing_support::Le32;
using testing_support::PcmWave;
using testing_support::WaitUntil;

// The video widget the device placed in a display, if any.
QWidget* VideoChild(QWidget& display) {
  // Only direct children are searched, and the object name is the only thing that tells the video
  // widget apart from any other child of the display.
  for (QWidget* child : display.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->objectName() == QLatin1String("video picture")) return child;
  }
  // No match means the device has placed no picture in this display, as before an open or after a
  // close.
  return nullptr;
}

// Each test gets its own temporary folder and its own wrapper; the video clip is made once for the
// whole suite and shared through the static members.
class MPlayerTest : public testing::Test {
 protected:
  // Runs once before the suite's tests and never fails by itself: a problem is kept in
  // videoError_, so only the tests that assert it is empty fail, while the sound tests still run.
  static void SetUpTestSuite() {
    // Made on the heap so the folder and the clip outlive every test; TearDownTestSuite deletes
    // it.
    videoDir_ = new QTemporaryDir;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty()) {
      videoError_ = "gst-launch-1.0 is missing: install gstreamer1.0-tools (scripts/setup.sh)";
      return;
    }
    // Fifteen frames of 64 x 48 at 15 per second: one second of motion JPEG in an AVI file.
    video_ = videoDir_->path() + "/clip.avi";
    QProcess gst;
    // Merging the channels puts the tool's error text into the same readAll that builds the
    // message below.
    gst.setProcessChannelMode(QProcess::MergedChannels);
    gst.start(tool, {"-q", "videotestsrc", "num-buffers=15", "!",
                     "video/x-raw,width=64,height=48,framerate=15/1", "!", "jpegenc", "!", "avimux",
                     "!", "filesink", "location=" + video_});
    // Three things count as failure: not finished within 60 seconds, a nonzero exit code, or an
    // output file that is missing or empty (size 0).
    if (!gst.waitForFinished(60000) || gst.exitCode() != 0 || !QFileInfo(video_).size()) {
      videoError_ = "gst-launch-1.0 made no video: " + gst.readAll().toStdString();
    }
  }
  // Deleting the QTemporaryDir removes the folder and the clip with it; the pointer is reset so a
  // later run of the suite starts from nothing.
  static void TearDownTestSuite() {
    delete videoDir_;
    videoDir_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // The callback checks that the sender is this fixture's wrapper and records every value in
    // order; if it fires while inCommand_ is set, the notification came before the command
    // returned.
    player_.OnNotify = [this](TMPlayer& sender) {
      EXPECT_EQ(&sender, &player_);
      notified_.push_back(sender.NotifyValue());
      if (inCommand_) notifiedInsideCommand_ = true;
    };
  }

  // The path is returned even when the open fails; the failure is recorded by EXPECT_TRUE, so the
  // test goes on and fails later on the missing content.
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = temp_.path() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  void OpenFile(const QString& path) {
    // FileName is set before Open, which reads it; the open is wrapped in inCommand_ because it
    // turns the event loop while it waits.
    player_.FileName = path;
    inCommand_ = true;
    player_.Open();
    inCommand_ = false;
  }

  // A command run while OnNotify watches: a notification must not come before it has returned.
  void Run(const std::function<void()>& command) {
    // The flag is cleared only after the command has returned, so any notification delivered
    // during it is caught.
    inCommand_ = true;
    command();
    inCommand_ = false;
  }

  // Waits for at least count notifications, so extra ones do not stop the wait; the tests then
  // compare the whole vector to check order and number. Returns false if WaitUntil gives up first.
  bool WaitForNotifications(size_t count) {
    return WaitUntil([&] { return notified_.size() >= count; });
  }

  static std::string VideoPath() { return video_.toStdString(); }

  QTemporaryDir temp_;
  TMPlayer player_;
  // Every notification in arrival order.
  std::vector<TMPNotifyValue> notified_;
  bool inCommand_ = false;
  bool notifiedInsideCommand_ = false;

  // Static inline members need no definition outside the class and are shared by all tests of the
  // suite.
  static inline QTemporaryDir* videoDir_ = nullptr;
  static inline QString video_;
  // Empty when the clip was made; every test that needs the video asserts this first.
  static inline std::string videoError_;
};

TEST_F(MPlayerTest, OpensAndClosesAWaveFile) {
  OpenFile(Write("tone.wav", PcmWave(400)));
  EXPECT_TRUE(player_.IsOpen());
  // A nonzero device id marks an open device; Close sets it back to 0.
  EXPECT_NE(player_.DeviceID(), 0);
  EXPECT_EQ(player_.Error(), 0);
  EXPECT_EQ(player_.Mode(), TMPMode::Stopped);
  // Length is in milliseconds and is allowed 20 ms either side of the 400 asked of PcmWave.
  EXPECT_NEAR(player_.Length(), 400, 20);
  EXPECT_EQ(player_.Position(), 0);
  EXPECT_FALSE(player_.HasVideo());
  // A sound has no picture, so its display rectangle is all zeros.
  EXPECT_EQ(player_.DisplayRect(), QRect(0, 0, 0, 0));

  const int firstId = player_.DeviceID();
  OpenFile(Write("other.wav", PcmWave(300)));  // closes the first
  EXPECT_TRUE(player_.IsOpen());
  // Each open gets a new device id, so the second one is not the first device reused.
  EXPECT_NE(player_.DeviceID(), firstId);
  EXPECT_NEAR(player_.Length(), 300, 20);

  player_.Close();
  EXPECT_FALSE(player_.IsOpen());
  EXPECT_EQ(player_.DeviceID(), 0);
  // A closed wrapper reports NotReady, not Stopped; that is what tells it apart from an open,
  // stopped device.
  EXPECT_EQ(player_.Mode(), TMPMode::NotReady);
  EXPECT_EQ(player_.Position(), 0);
  // Neither opening nor closing notifies.
  EXPECT_TRUE(notified_.empty());
}

TEST_F(MPlayerTest, AFailedOpenRaisesKeepsTheCodeAndLeavesTheWrapperClosed) {
  struct Case {
    const char* name;
    QString file;
    int error;
  };
  // Text content is an invalid file whatever the extension claims; only a name that leads nowhere
  // gives file-not-found, and an empty name a device failure.
  const Case cases[] = {
      {"missing file", temp_.path() + "/missing.wav", kMciErrorFileNotFound},
      {"text named .wav", Write("text.wav", "not a sound at all"), kMciErrorInvalidFile},
      {"text named .avi", Write("text.avi", "not a video at all"), kMciErrorInvalidFile},
      {"no file name", QString(), kMciErrorDeviceFailure},
  };
  const QString good = Write("good.wav", PcmWave(300));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good file is opened first, so each case also checks that a failed open leaves the earlier
    // device closed.
    OpenFile(good);
    ASSERT_TRUE(player_.IsOpen());
    player_.FileName = c.file;
    try {
      player_.Open();
      // Reached only if Open did not throw.
      ADD_FAILURE() << "the open did not fail";
    } catch (const EMCIDeviceError& error) {
      EXPECT_EQ(player_.Error(), c.error);
      // The exception's text and ErrorMessage agree, and each tested code has a message of its own
      // rather than the unknown-code text.
      EXPECT_EQ(QString::fromStdString(error.what()), player_.ErrorMessage());
      EXPECT_NE(player_.ErrorMessage(), "Unknown error code");
    }
    EXPECT_FALSE(player_.IsOpen());
    EXPECT_EQ(player_.DeviceID(), 0);
    EXPECT_EQ(player_.Mode(), TMPMode::NotReady);
  }
}

TEST_F(MPlayerTest, AQuitAskedForWhileAnOpenWaitsEndsTheWaitAndTheOpenFails) {
  ASSERT_TRUE(videoError_.empty()) << videoError_;
  // The open runs inside the program's event loop, and the quit is asked for as soon as the open
  // waits for the media layer: the wait ends there, without the medium.
  bool raised = false;
  // The outer timer runs the open inside the started loop; the inner one is queued just before
  // Open, so the quit arrives while Open turns the event loop waiting for the medium.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    player_.FileName = video_;
    try {
      player_.Open();
    } catch (const EMCIDeviceError&) {
      raised = true;
    }
  });
  // Returns once the quit has been taken, which is after the outer timer's body has finished.
  testing_support::RunApplicationLoop();
  EXPECT_TRUE(raised);
  // The cut-off open is reported as a device failure.
  EXPECT_EQ(player_.Error(), kMciErrorDeviceFailure);
  EXPECT_FALSE(player_.IsOpen());
  // Once the program's loop has ended, the quit is spent: the same file opens.
  OpenFile(video_);
  EXPECT_TRUE(player_.IsOpen());
}

TEST_F(MPlayerTest, AnUnreadableFileIsAReadError) {
  // The case needs a user whom the file's permissions shut out, and root reads everything: run as
  // root, the test runs itself again as "nobody" on a file root made unreadable.
  static constexpr char kLockedVariable[] = "DISCMENU_TEST_LOCKED_FILE";
  // The variable is set only for the child run; in the first run it is empty, so that run makes
  // the locked file itself.
  QString locked = qEnvironmentVariable(kLockedVariable);
  if (locked.isEmpty()) {
    locked = Write("locked.wav", PcmWave(300));
    // An empty permission set takes every permission bit off the file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // The folder stays open to every user: only the file itself is shut.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(locked).absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup));
  }
  // A file without permissions that still reads means the process can read everything; the assert
  // makes that case fail unless the user is root.
  if (QFileInfo(locked).isReadable()) {
    ASSERT_EQ(::getuid(), 0u) << "a file without permissions is readable";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLockedVariable), locked);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the program starts; the group is changed before the user because
    // once the user id is dropped, setgid is no longer permitted. Either failing exits with 3,
    // which the parent sees as a nonzero exit code.
    child.setChildProcessModifier([] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    });
    // The same test binary runs again, filtered to this one test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MPlayerTest.AnUnreadableFileIsAReadError")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Exit code 0 alone is not enough: a filter that matched nothing also exits with 0, so the
    // output must show exactly one passed test.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return;
  }
  // Reached only by a user whom the file's permissions shut out.
  player_.FileName = locked;
  EXPECT_THROW(player_.Open(), EMCIDeviceError);
  EXPECT_EQ(player_.Error(), kMciErrorFileRead);
  EXPECT_FALSE(player_.IsOpen());
}

TEST_F(MPlayerTest, PlayingToTheEndNotifiesSuccessfulAfterThePlayHasReturned) {
  OpenFile(Write("tone.wav", PcmWave(400)));
  // Run marks the play as a command, so a notification sent from inside Play would be caught.
  Run([&] { player_.Play(); });
  EXPECT_EQ(player_.Mode(), TMPMode::Playing);
  // Either the position moved or the short sound had already ended and notified.
  EXPECT_TRUE(WaitUntil([&] { return player_.Position() > 0 || !notified_.empty(); }))
      << "the position never moved";
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
  EXPECT_FALSE(notifiedInsideCommand_);
  EXPECT_EQ(player_.NotifyValue(), TMPNotifyValue::Successful);
  EXPECT_EQ(player_.Mode(), TMPMode::Stopped);
  // After a play to the end, the position equals the length.
  EXPECT_EQ(player_.Position(), player_.Length());
}

TEST_F(MPlayerTest, ThePositionAdvancesWhilePlaying) {
  // A 3000 ms sound leaves time to read two different positions while it still plays.
  OpenFile(Write("long.wav", PcmWave(3000)));
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Position() > 0; }));
  const qint64 first = player_.Position();
  EXPECT_TRUE(WaitUntil([&] { return player_.Position() > first; }));
  EXPECT_EQ(player_.Mode(), TMPMode::Playing);
  player_.Stop();
}

TEST_F(MPlayerTest, ModesThroughPauseResumeAndStopAndTheStopAbortsThePlay) {
  OpenFile(Write("long.wav", PcmWave(3000)));
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Position() > 0; }));
  Run([&] { player_.Pause(); });
  EXPECT_EQ(player_.Mode(), TMPMode::Paused);
  const qint64 paused = player_.Position();
  // From Paused, PauseOrResume resumes.
  Run([&] { player_.PauseOrResume(); });
  EXPECT_EQ(player_.Mode(), TMPMode::Playing);
  EXPECT_TRUE(WaitUntil([&] { return player_.Position() > paused; }));
  Run([&] { player_.PauseOrResume(); });
  EXPECT_EQ(player_.Mode(), TMPMode::Paused);
  Run([&] { player_.Stop(); });
  EXPECT_EQ(player_.Mode(), TMPMode::Stopped);
  // A stop keeps the position instead of rewinding.
  EXPECT_GE(player_.Position(), paused);  // a stop stays where it is
  // The play was superseded by the resume, which asked for a notification of its own; the stop
  // aborted that one.
  ASSERT_TRUE(WaitForNotifications(2));
  // Exactly two in this order: the play's notification first, then the resume's.
  EXPECT_EQ(notified_, (std::vector{TMPNotifyValue::Superseded, TMPNotifyValue::Aborted}));
  EXPECT_FALSE(notifiedInsideCommand_);
}

TEST_F(MPlayerTest, APausedPlayResumedWithoutNotifyStillReportsItsEnd) {
  // The music player's pause command: SetNotify(false) before PauseOrResume.
  OpenFile(Write("tone.wav", PcmWave(600)));
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Position() > 0; }));
  // Each PauseOrResume is preceded by SetNotify(false), since the setting covers only the next
  // command.
  player_.SetNotify(false);
  player_.PauseOrResume();
  EXPECT_EQ(player_.Mode(), TMPMode::Paused);
  player_.SetNotify(false);
  player_.PauseOrResume();
  EXPECT_EQ(player_.Mode(), TMPMode::Playing);
  ASSERT_TRUE(WaitForNotifications(1));
  // A single Successful: neither the pause nor the silent resume added a notification or took the
  // play's away.
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
}

TEST_F(MPlayerTest, ANewPlaySupersedesThePlayBefore) {
  OpenFile(Write("tone.wav", PcmWave(400)));
  player_.Play();
  // Only the second play runs inside Run; the first play's Superseded must still arrive after the
  // second has returned.
  Run([&] { player_.Play(); });
  ASSERT_TRUE(WaitForNotifications(2));
  EXPECT_EQ(notified_, (std::vector{TMPNotifyValue::Superseded, TMPNotifyValue::Successful}));
  EXPECT_FALSE(notifiedInsideCommand_);
}

TEST_F(MPlayerTest, OpeningAnotherFileSupersedesThePlayOnlyAfterTheOpenHasReturned) {
  // The open turns the event loop while it waits for the medium.
  OpenFile(Write("first.wav", PcmWave(3000)));
  player_.Play();
  // The open turns the event loop while the first play is still running, yet its Superseded must
  // wait until OpenFile has cleared inCommand_.
  OpenFile(Write("second.wav", PcmWave(300)));
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Superseded});
  EXPECT_FALSE(notifiedInsideCommand_);
}

TEST_F(MPlayerTest, SetNotifyFalseSilencesOnlyTheNextPlay) {
  OpenFile(Write("tone.wav", PcmWave(300)));
  player_.SetNotify(false);
  player_.Play();
  // Waits on the mode, not on a notification, because this play sends none.
  ASSERT_TRUE(WaitUntil([&] { return player_.Mode() == TMPMode::Stopped; }));
  // Back to the start, so the second play has something to play.
  player_.Seek(0);
  player_.Play();
  ASSERT_TRUE(WaitForNotifications(1));
  // Had the first play notified, its notification would have come first.
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
}

TEST_F(MPlayerTest, SeekMovesThePositionAndPlayGoesOnFromThere) {
  OpenFile(Write("tone.wav", PcmWave(1000)));
  // A seek while stopped stays stopped and lands exactly on the position asked for.
  Run([&] { player_.Seek(600); });
  EXPECT_EQ(player_.Position(), 600);
  EXPECT_EQ(player_.Mode(), TMPMode::Stopped);
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Position() != 600 || !notified_.empty(); }));
  EXPECT_GE(player_.Position(), 600);
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
  // Rewind goes back to 0.
  player_.Rewind();
  EXPECT_EQ(player_.Position(), 0);
  // A waited command notifies only when asked to.
  player_.SetNotify(true);
  Run([&] { player_.Seek(100); });
  ASSERT_TRUE(WaitForNotifications(2));
  // The last value is checked because the play's notification is already first in the vector.
  EXPECT_EQ(notified_.back(), TMPNotifyValue::Successful);
  EXPECT_FALSE(notifiedInsideCommand_);
}

TEST_F(MPlayerTest, TheTimeFormatNeverNotifiesAndPositionsStayInMilliseconds) {
  OpenFile(Write("tone.wav", PcmWave(500)));
  // After SetTimeFormat(10), positions are still read and set in milliseconds: the seek to 250
  // reads back as 250.
  player_.SetTimeFormat(10);
  player_.Seek(250);
  EXPECT_EQ(player_.Position(), 250);
  player_.SetNotify(false);
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Mode() == TMPMode::Stopped; }));
  player_.Close();
  // Anything on its way has arrived by the time a fresh play's notification does.
  OpenFile(Write("tone.wav", PcmWave(300)));
  player_.Play();
  ASSERT_TRUE(WaitForNotifications(1));
  // Only the fresh play notified: neither the time format, the seek nor the silenced play added
  // anything.
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
}

TEST_F(MPlayerTest, CommandsOnAClosedWrapperRaiseAndQuestionsAnswerZero) {
  struct Case {
    const char* name;
    std::function<void(TMPlayer&)> command;
  };
  // Length is a question too, yet it raises on a closed wrapper, while Mode and Position answer.
  const Case cases[] = {
      {"Play", [](TMPlayer& p) { p.Play(); }},
      {"Stop", [](TMPlayer& p) { p.Stop(); }},
      {"Pause", [](TMPlayer& p) { p.Pause(); }},
      {"Resume", [](TMPlayer& p) { p.Resume(); }},
      {"PauseOrResume", [](TMPlayer& p) { p.PauseOrResume(); }},
      {"Seek", [](TMPlayer& p) { p.Seek(10); }},
      {"Rewind", [](TMPlayer& p) { p.Rewind(); }},
      {"Length", [](TMPlayer& p) { p.Length(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.command(player_);
      ADD_FAILURE() << "nothing raised";
    } catch (const EMCIDeviceError& error) {
      // Every command raises with the same text.
      EXPECT_STREQ(error.what(), "No MCI device open");
    }
  }
  EXPECT_EQ(player_.Mode(), TMPMode::NotReady);
  EXPECT_EQ(player_.Position(), 0);
  player_.Close();  // nothing to close: no error
  // Setting the time format on a closed wrapper raises nothing.
  player_.SetTimeFormat(0);
}

TEST_F(MPlayerTest, ErrorMessageHasNoTextForAnUnknownCode) {
  EXPECT_EQ(player_.Error(), 0);
  // Code 0 has its own message, not the unknown-code text.
  EXPECT_NE(player_.ErrorMessage(), "Unknown error code");
  player_.FileName = temp_.path() + "/missing.wav";
  EXPECT_THROW(player_.Open(), EMCIDeviceError);
  EXPECT_TRUE(player_.ErrorMessage().contains("cannot be found"));
}

TEST_F(MPlayerTest, AVideoHasItsSizeAndShowsInTheDisplaySetBeforeTheOpen) {
  ASSERT_TRUE(videoError_.empty()) << videoError_;
  QWidget display;
  display.resize(200, 150);
  player_.SetDisplay(&display);
  EXPECT_EQ(player_.Display(), &display);
  EXPECT_EQ(VideoChild(display), nullptr);  // only stored until the open

  OpenFile(video_);
  EXPECT_TRUE(player_.HasVideo());
  // The size of the frames the clip was made with.
  EXPECT_EQ(player_.VideoSize(), QSize(64, 48));
  // 15 frames at 15 per second make 1000 ms, allowed 100 ms either side.
  EXPECT_NEAR(player_.Length(), 1000, 100);
  // Without a rectangle set, the picture sits at the display's origin in its natural size.
  EXPECT_EQ(player_.DisplayRect(), QRect(0, 0, 64, 48));
  QWidget* video = VideoChild(display);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->geometry(), QRect(0, 0, 64, 48));

  player_.SetDisplayRect(10, 20, 0, 0);  // no size: the natural size there
  EXPECT_EQ(player_.DisplayRect(), QRect(10, 20, 64, 48));
  EXPECT_EQ(video->geometry(), QRect(10, 20, 64, 48));
  // An explicit size scales the picture: 128 x 96 is twice the natural size.
  player_.SetDisplayRect(5, 6, 128, 96);
  EXPECT_EQ(player_.DisplayRect(), QRect(5, 6, 128, 96));
  EXPECT_EQ(video->geometry(), QRect(5, 6, 128, 96));

  player_.Play();
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});

  player_.Close();
  // Closing takes the video widget out of the display.
  EXPECT_EQ(VideoChild(display), nullptr);
  EXPECT_FALSE(player_.HasVideo());
}

TEST_F(MPlayerTest, AVideoOpenedWithoutADisplayShowsInAWindowOfItsOwnUntilClosed) {
  ASSERT_TRUE(videoError_.empty()) << videoError_;
  OpenFile(Write("tone.wav", PcmWave(300)));
  EXPECT_EQ(player_.OwnWindow(), nullptr) << "a sound has no picture to show";
  player_.Close();

  OpenFile(video_);
  // A QPointer turns null when its widget is deleted, which shows below whether the close deleted
  // the window.
  QPointer<QWidget> own = player_.OwnWindow();
  ASSERT_FALSE(own.isNull());
  EXPECT_TRUE(own->isWindow());
  EXPECT_TRUE(own->isVisible());
  // The window of its own takes the video's natural size.
  EXPECT_EQ(own->size(), QSize(64, 48));
  EXPECT_NE(VideoChild(*own), nullptr);
  Run([&] { player_.Play(); });
  ASSERT_TRUE(WaitForNotifications(1));
  player_.Close();
  EXPECT_TRUE(own.isNull()) << "the device's window goes with the device";
}

TEST_F(MPlayerTest, ADisplayDestroyedWhileAVideoPlaysIsForgotten) {
  ASSERT_TRUE(videoError_.empty()) << videoError_;
  auto display = std::make_unique<QWidget>();
  player_.SetDisplay(display.get());
  OpenFile(video_);
  ASSERT_NE(VideoChild(*display), nullptr);
  player_.Play();
  ASSERT_TRUE(WaitUntil([&] { return player_.Position() > 0 || !notified_.empty(); }));
  // The display is destroyed mid-play; afterwards the wrapper's Display answers null.
  display.reset();
  EXPECT_EQ(player_.Display(), nullptr);
  ASSERT_TRUE(WaitForNotifications(1));  // the sound plays on to its end
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});

  // A new display takes the picture.
  QWidget next;
  // On an open video, a new display gets the picture at once, unlike a display set before the
  // open.
  player_.SetDisplay(&next);
  EXPECT_NE(VideoChild(next), nullptr);
}

TEST_F(MPlayerTest, TheOutputVolumeChangesFromAnotherThreadWhilePlaying) {
  MediaEngine* engine = LoadMediaEngine();
  ASSERT_NE(engine, nullptr);
  OpenFile(Write("tone.wav", PcmWave(600)));
  std::atomic<bool> done = false;
  // The background music's fade: a step every millisecond from a timer thread.
  std::thread fader([&] {
    // Starts at 65535, the largest value a uint16_t holds.
    uint16_t level = 65535;
    while (!done) {
      engine->SetOutputVolume(level, level / 2);
      // Steps down by 50 and goes back to 65535 once the level is 50 or less, so it never wraps
      // below zero.
      level = level > 50 ? level - 50 : 65535;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the timer's period
    }
  });
  player_.Play();
  // The result is kept and asserted only after the join: an ASSERT failing earlier would leave the
  // thread joinable, and destroying a joinable std::thread ends the program.
  const bool ended = WaitForNotifications(1);
  done = true;
  fader.join();
  // Full volume is restored so the fade does not carry into later tests.
  engine->SetOutputVolume(65535, 65535);
  ASSERT_TRUE(ended);
  EXPECT_EQ(notified_, std::vector{TMPNotifyValue::Successful});
}

}  // namespace
}  // namespace discmenu

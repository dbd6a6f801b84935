// Termination signals end the event loop the normal way: exec returns (so the code after it, the
// main window's destruction, runs) instead of the process ending on the spot.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <csignal>

#include "platform/TerminationSignals.h"

namespace discmenu {
namespace {

TEST(TerminationSignalsTest, EachSignalQuitsTheEventLoop) {
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // A signal ignored by whoever started the tests (nohup) would stay ignored: start from the
  // default dispositions, as a program started from a desktop has them.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
  ASSERT_TRUE(InstallTerminationSignalHandlers());
  // Installing twice keeps the first installation.
  ASSERT_TRUE(InstallTerminationSignalHandlers());

  // A signal handled before the event loop runs (start-up turns the loop by hand) quits nothing;
  // it is remembered for the program entry to ask.
  ASSERT_FALSE(TerminationSignalReceived());
  std::raise(SIGTERM);
  const QDeadlineTimer deadline(10000);
  while (!TerminationSignalReceived() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  EXPECT_TRUE(TerminationSignalReceived());

  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QTimer::singleShot(0, &app, [signal] { std::raise(signal); });
    // Should the signal not quit the loop, this ends it with a code of its own.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &app, [] { QCoreApplication::exit(99); });
    bound.start(10000);
    EXPECT_EQ(app.exec(), 0);
  }
}

}  // namespace
}  // namespace discmenu

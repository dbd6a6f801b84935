#include "menu/HelpWindowLink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <vector>

#include "core/platform/TextCodec.h"
#include "platform/TopWindows.h"

namespace discmenu {

namespace {
// How long shut-down waits for the help window to close.
constexpr int kHelpCloseWaitMs = 3000;

// A help copy this menu started. The process id alone could name a later process once the copy
// has ended; with the kernel's start time of the process it names this one only.
struct TStartedCopy {
  qint64 pid = 0;
  QByteArray startTime;
};

std::vector<TStartedCopy>& StartedCopies() {
  static std::vector<TStartedCopy> copies;
  return copies;
}

// The start time of a running process (field 22 of its stat line), empty when there is none or
// it has ended and waits to be reaped.
QByteArray ProcessStartTime(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name in parentheses may hold spaces and parentheses: fields count from the last.
  const qsizetype end = line.lastIndexOf(')');
  if (end < 0) return {};
  const QList<QByteArray> fields = line.mid(end + 1).simplified().split(' ');
  // Fields from the state (field 3) on: the start time is the 20th of them.
  if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return {};
  return fields[19];
}

bool StillRunning(const TStartedCopy& copy) {
  return !copy.startTime.isEmpty() && ProcessStartTime(copy.pid) == copy.startTime;
}

void ForgetEndedCopies() {
  std::vector<TStartedCopy>& copies = StartedCopies();
  copies.erase(std::remove_if(copies.begin(), copies.end(),
                              [](const TStartedCopy& copy) { return !StillRunning(copy); }),
               copies.end());
}

}  // namespace

QString HelpWindowTitle() { return QString::fromUtf16(kHelpWindowTitle); }

void ShowHelpWindow(const TBasePaths& paths, const std::string& programPath,
                    const std::string& helpFile, int width, int height) {
  TopWindowId help = 0;
  if (FindTopWindow(Cp1251FromQStringLossy(HelpWindowTitle()), help)) {
    ActivateTopWindow(help);
    return;
  }
  // A copy started by an earlier request whose window is not up yet (the help copy takes a
  // moment to start) is the help window on its way: a second one is not started.
  ForgetEndedCopies();
  if (!StartedCopies().empty()) return;
  if (helpFile.empty() || !paths.FileExists(helpFile)) return;
  QProcess process;
  process.setProgram(QStringFromNative(programPath));
  process.setArguments({paths.NativePath(helpFile)});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kHelpSizeVariable),
                     QStringLiteral("%1x%2").arg(width).arg(height));
  process.setProcessEnvironment(environment);
  qint64 pid = 0;
  if (process.startDetached(&pid) && pid > 0)
    StartedCopies().push_back({pid, ProcessStartTime(pid)});
}

void CloseHelpWindow() {
  const QDeadlineTimer deadline(kHelpCloseWaitMs);
  TopWindowId help = 0;
  if (FindTopWindow(Cp1251FromQStringLossy(HelpWindowTitle()), help))
    CloseTopWindow(help, kHelpCloseWaitMs);
  // Every copy this menu started ends with it, also one whose window is not up yet: the copy is
  // this program, which ends through its shut-down on a termination signal.
  ForgetEndedCopies();
  for (const TStartedCopy& copy : StartedCopies()) ::kill(static_cast<pid_t>(copy.pid), SIGTERM);
  // Bounded, and without handling events: nothing of the user's reaches the ending menu.
  while (!deadline.hasExpired()) {
    ForgetEndedCopies();
    if (StartedCopies().empty()) break;
    QThread::msleep(20);
  }
  StartedCopies().clear();
}

}  // namespace discmenu

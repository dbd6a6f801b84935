#include "menu/HelpWindowLink.h"

#include "core/platform/TextCodec.h"
#include "platform/TopWindows.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace discmenu {

namespace {
// How long shut-down waits for the help window to close.
constexpr int kHelpCloseWaitMs = 3000;
}  // namespace

QString HelpWindowTitle() { return QString::fromUtf16(kHelpWindowTitle); }

void ShowHelpWindow(const TBasePaths& paths, const std::string& programPath,
                    const std::string& helpFile, int width, int height) {
  TopWindowId help = 0;
  if (FindTopWindow(Cp1251FromQStringLossy(HelpWindowTitle()), help)) {
    ActivateTopWindow(help);
    return;
  }
  if (helpFile.empty() || !paths.FileExists(helpFile)) return;
  QProcess process;
  process.setProgram(QStringFromNative(programPath));
  process.setArguments({paths.NativePath(helpFile)});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kHelpSizeVariable),
                     QStringLiteral("%1x%2").arg(width).arg(height));
  process.setProcessEnvironment(environment);
  process.startDetached();
}

void CloseHelpWindow() {
  TopWindowId help = 0;
  if (FindTopWindow(Cp1251FromQStringLossy(HelpWindowTitle()), help))
    CloseTopWindow(help, kHelpCloseWaitMs);
}

}  // namespace discmenu

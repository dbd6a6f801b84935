#include "app/Program.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentFactories.h"
#include "app/HelpViewer.h"
#include "browse/HtmlEngine.h"
#include "core/platform/TextCodec.h"
#include "core/startup/Startup.h"
#include "menu/MainForm.h"
#include "platform/ExceptionSink.h"
#include "platform/TerminationSignals.h"

namespace discmenu {

namespace {

void ShowMessages(const TStartup& startup) {
  for (const std::string& message : startup.Messages) {
    // The boxes come before the main loop, which a quit request ends: a request to terminate
    // closes the box on the screen and shows none after it.
    if (QuitRequested()) return;
    const bool warning = startup.outcome == TStartup::Outcome::WarnThenEnd;
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    warning ? QStringLiteral("Warning") : QCoreApplication::applicationName(),
                    QStringFromCp1251(message), QMessageBox::Ok);
    QObject::connect(QuitRequests(), &TQuitRequests::Requested, &box, &QDialog::reject);
    box.exec();
  }
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // The slide show, the message dialog and the painting draw from the pseudo-random generator.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  // The program's own parameters are read before the application object sees them: any
  // parameter — "-reverse" and "-platform x" included, which Qt would take for itself — makes
  // this copy the help viewer.
  std::vector<std::string> parameters(argv + 1, argv + argc);
  TStartup startup = RunStartup(argv[0], parameters, SettingsStore::DefaultDirectory());
  if (startup.outcome == TStartup::Outcome::EndSilently) return 0;
  if (startup.outcome == TStartup::Outcome::PrintThenEnd) {
    std::fputs(startup.Text.c_str(), stdout);
    return 0;
  }
  if (startup.outcome == TStartup::Outcome::RefuseThenEnd) {
    std::fprintf(stderr, "discmenu: %s\n", startup.Text.c_str());
    // Without a display (a terminal, a script) standard error is all there is.
    if (!HasDisplay()) return 1;
  }

  // The menu drives X11 windows directly (other programs' windows, system move), so it runs on
  // the xcb platform; XWayland serves it on Wayland desktops.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // Skins are pixel art drawn for one size. On a dense screen Qt draws everything at the desktop's
  // scale factor, sampling pictures nearest-neighbour; a fractional factor would smear every
  // pixel over one or two, so it is rounded down to a whole one (1.5 draws at 1, 2.5 at 2).
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  // The help viewer's window is mostly its page, which the engine draws through the graphics
  // interface. A window that gains such a child after it is on the screen is made anew, as a new
  // X window: for a moment the menu's F1 would not find the help window and start a second one.
  // The help viewer's window composes through that interface from the start instead.
  if (startup.outcome == TStartup::Outcome::HelpViewer &&
      !qEnvironmentVariableIsSet("QT_WIDGETS_RHI"))
    qputenv("QT_WIDGETS_RHI", "1");
  // The application object sees none of the program's parameters, only the HTML engine's
  // switches, which reach the engine alone (programs the menu starts do not inherit them).
  TEngineArguments qtArguments(argv[0]);
  TApplication app(qtArguments.Count(), qtArguments.Values());
  app.setQuitOnLastWindowClosed(true);
  // A request to terminate from outside ends the message loop, so the shut-down still runs.
  InstallTerminationSignalHandlers();

  switch (startup.outcome) {
    case TStartup::Outcome::WarnThenEnd:
    case TStartup::Outcome::MessageThenEnd:
      ShowMessages(startup);
      return 0;
    case TStartup::Outcome::RefuseThenEnd:
      QMessageBox::warning(nullptr, QStringLiteral("discmenu"),
                           QString::fromLocal8Bit(startup.Text));
      return 1;
    case TStartup::Outcome::PrintThenEnd:
      break;
    case TStartup::Outcome::HelpViewer: {
      auto form = std::make_unique<TMainForm>(std::move(startup.Menu), MenuFactories());
      OpenHelpViewer(*form);
      return QuitRequested() ? 0 : app.exec();
    }
    case TStartup::Outcome::Menu: {
      // As a disc's autorun does, the menu runs in its own folder: relative names in commands
      // (run=readme.txt) mean the disc's files whichever folder the menu was started from.
      if (::chdir(startup.Menu->Paths.ProgramDir.c_str()) != 0)
        qWarning("discmenu: cannot enter the program folder %s",
                 startup.Menu->Paths.ProgramDir.c_str());
      auto form = std::make_unique<TMainForm>(std::move(startup.Menu), MenuFactories());
      // The first screen's switch replay may have run "exit": the window's shut-down runs as the
      // form goes, without the window ever showing.
      if (QuitRequested()) return 0;
      if (!form->StartsWithClip()) form->ShowMainWindow();
      return QuitRequested() ? 0 : app.exec();
    }
    case TStartup::Outcome::EndSilently:
      break;
  }
  return 0;
}

}  // namespace discmenu

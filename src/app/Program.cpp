#include "app/Program.h"

#include "menu/MainForm.h"
#include "platform/ExceptionSink.h"
#include "core/platform/TextCodec.h"
#include "core/platform/UiHooks.h"

#include <QMessageBox>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace discmenu {

int RunProgram(int argc, char** argv) {
  // The menu drives X11 windows directly (other programs' windows, system move), so it runs on
  // the xcb platform; XWayland serves it on Wayland desktops.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

  // The slide show, the message dialog and the painting draw from the pseudo-random generator.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  TApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  SetShowMessageHook([](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                    QStringFromCp1251(text), QMessageBox::Ok);
    box.exec();
  });
  SetTerminateHook([] { QCoreApplication::quit(); });

  QStringList parameters = QCoreApplication::arguments();
  parameters.removeFirst();
  auto form = std::make_unique<TMainForm>(argv[0], parameters);
  // A request to end during start-up ends the run before the message loop (the window's show
  // step has run already, or never will).
  if (TerminationRequested()) return 0;
  return app.exec();
}

}  // namespace discmenu

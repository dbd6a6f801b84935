#include "browse/HtmlEngine.h"

#include <unistd.h>

#include <QFileInfo>
#include <QPluginLoader>

namespace discmenu {

QString HtmlModulePath() {
  // The kernel's link to the running executable, not argv[0], which names the link on the disc.
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The module's name is set where it is built (src/browse/CMakeLists.txt).
  return QFileInfo(executable).absolutePath() + QStringLiteral("/discmenu-html.so");
}

HtmlEngine* LoadHtmlEngine() {
  // The module stays loaded to the end: the views it makes live until the application object
  // goes away.
  static HtmlEngine* const engine = [] {
    // Chromium will not start its sandbox as root; the variable is read when the engine starts.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QPluginLoader loader(HtmlModulePath());
    return qobject_cast<HtmlEngine*>(loader.instance());
  }();
  return engine;
}

}  // namespace discmenu

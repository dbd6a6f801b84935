#include "media/MediaEngine.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace discmenu {

QString MediaModulePath() {
  // The kernel's link to the running executable, not argv[0], which names the link on the disc.
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The module's name is set where it is built (src/media/CMakeLists.txt).
  return QFileInfo(executable).absolutePath() + QStringLiteral("/discmenu-media.so");
}

MediaEngine* LoadMediaEngine() {
  // The module stays loaded to the end: the players it makes live until the application object
  // goes away.
  static MediaEngine* const engine = [] {
    QPluginLoader loader(MediaModulePath());
    return qobject_cast<MediaEngine*>(loader.instance());
  }();
  return engine;
}

}  // namespace discmenu

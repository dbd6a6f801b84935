#include "media/MediaEngine.h"

#include <QPluginLoader>

#include "core/platform/Paths.h"

namespace discmenu {

QString MediaModulePath() {
  // Beside the program in the build tree, under lib/discmenu/ once installed; found from the
  // program's real file, not from the link on a disc. The module's name is set where it is
  // built (src/media/CMakeLists.txt).
  return LoadableModulePath(QStringLiteral("discmenu-media.so"));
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

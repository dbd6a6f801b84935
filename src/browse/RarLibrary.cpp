#include "browse/RarLibrary.h"

#include <QPluginLoader>

#include "core/platform/Paths.h"

namespace discmenu {

namespace {

QString ArchiveModulePath() {
  // Beside the program in the build tree, under lib/discmenu/ once installed; found from the
  // program's real file, not from the link on a disc. The module's name is set where it is
  // built (src/browse/CMakeLists.txt).
  return LoadableModulePath(QStringLiteral("discmenu-archive.so"));
}

}  // namespace

RarLibrary* LoadRarLibrary() {
  // Once loaded the module stays to the end; a module that could not be loaded is tried again
  // with the next archive.
  static RarLibrary* library = nullptr;
  if (!library) {
    QPluginLoader loader(ArchiveModulePath());
    library = qobject_cast<RarLibrary*>(loader.instance());
  }
  return library;
}

}  // namespace discmenu

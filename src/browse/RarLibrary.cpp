#include "browse/RarLibrary.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace discmenu {

namespace {

QString ArchiveModulePath() {
  // The kernel's link to the running executable, not argv[0], which names the link on the disc.
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The module's name is set where it is built (src/browse/CMakeLists.txt).
  return QFileInfo(executable).absolutePath() + QStringLiteral("/discmenu-archive.so");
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

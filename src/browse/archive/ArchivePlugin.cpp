// The entry of the archive library module: the object the archive browser's loader asks for.
#include <QObject>

#include "browse/RarLibrary.h"
#include "browse/archive/LibArchive.h"

namespace discmenu {

class ArchivePlugin : public QObject, public RarLibrary {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DISCMENU_RAR_LIBRARY_IID)
  Q_INTERFACES(discmenu::RarLibrary)

 public:
  std::unique_ptr<TRarArchive> Open(const QString& archive, RarOpenMode mode,
                                    int& openResult) override {
    return TLibArchive::Open(archive, mode, openResult);
  }
};

}  // namespace discmenu

#include "ArchivePlugin.moc"

// The entry of the multimedia engine module: the object the program's plugin loader asks for.
#include <QObject>

#include "media/MediaEngine.h"
#include "media/engine/WaveClickPlayer.h"

namespace discmenu {

class MediaEnginePlugin : public QObject, public MediaEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DISCMENU_MEDIA_ENGINE_IID)
  Q_INTERFACES(discmenu::MediaEngine)

 public:
  std::unique_ptr<ClickPlayer> CreateClickPlayer() override {
    return std::make_unique<WaveClickPlayer>();
  }
};

}  // namespace discmenu

#include "MediaEnginePlugin.moc"

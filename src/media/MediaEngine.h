// The multimedia engine. Everything that plays sound or video through Qt Multimedia lives in a
// module of its own (discmenu-media.so, beside the program), loaded the first time something is to
// be played: the program neither links the multimedia libraries nor loads them at start-up, and
// reaches the engine only through these interfaces.
#pragma once

#include <QString>
#include <QtPlugin>
#include <memory>

namespace discmenu {

// Plays click sounds, one at a time.
class ClickPlayer {
 public:
  virtual ~ClickPlayer() = default;

  // Starts playing a wave file, of any wave format the system decodes (PCM, IMA and Microsoft
  // ADPCM, µ-law, A-law, MPEG audio), in place of the click still playing, and returns at once.
  // A file that cannot be decoded plays nothing.
  virtual void Play(const QString& path) = 0;

  virtual void Stop() = 0;

  // The file of the click last started (empty after Stop) and the furthest point of it, in
  // milliseconds, that playback has reached: 0 until its sound has begun to play.
  virtual QString Source() const = 0;
  virtual qint64 ReachedMs() const = 0;
};

class MediaEngine {
 public:
  virtual ~MediaEngine() = default;
  virtual std::unique_ptr<ClickPlayer> CreateClickPlayer() = 0;
};

// The engine, loaded from its module on the first call; null when the module cannot be loaded (no
// sound then, and no further attempt). Needs the application object.
MediaEngine* LoadMediaEngine();

// Where the module is looked for: beside the executable itself, links followed. A disc folder
// usually holds only a link to the program, and the program's folder (`ProgramDir`) is then the
// disc, not the folder of the module.
QString MediaModulePath();

}  // namespace discmenu

#define DISCMENU_MEDIA_ENGINE_IID "discmenu.MediaEngine/1"
Q_DECLARE_INTERFACE(discmenu::MediaEngine, DISCMENU_MEDIA_ENGINE_IID)

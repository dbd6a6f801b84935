// The click player of the multimedia engine: one media player, so a new click replaces the one
// playing. Every wave format goes through the media player's decoders, IMA-ADPCM after it has
// been turned into PCM here (the installed decoders refuse it).
#pragma once

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <memory>

#include "media/MediaEngine.h"
#include "media/engine/OutputVolume.h"

namespace discmenu {

class WaveClickPlayer final : public ClickPlayer {
 public:
  explicit WaveClickPlayer(OutputVolume& volume);
  ~WaveClickPlayer() override;

  void Play(const QString& path) override;
  void Stop() override;
  QString Source() const override;
  qint64 ReachedMs() const override { return reached_; }

 private:
  OutputVolume& volume_;
  QAudioOutput output_;
  std::unique_ptr<QBuffer> converted_;  // the PCM of an IMA-ADPCM click, while the player reads it
  QMediaPlayer player_;                 // after the two above: it goes first
  qint64 reached_ = 0;
};

}  // namespace discmenu

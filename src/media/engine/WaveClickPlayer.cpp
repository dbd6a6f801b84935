#include "media/engine/WaveClickPlayer.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

#include "media/WaveFile.h"

namespace discmenu {

namespace {

// An IMA-ADPCM wave file as a PCM wave file in memory; null for every other file.
std::unique_ptr<QBuffer> ConvertedImaAdpcm(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  // The format chunk comes first in practice; the rest is read only for a file to convert.
  const std::optional<WaveContents> head = ReadWave(file.read(4096));
  if (!head || head->format.tag != kWaveFormatImaAdpcm) return nullptr;
  file.seek(0);
  const std::optional<WaveContents> wave = ReadWave(file.readAll());
  if (!wave) return nullptr;
  const std::optional<QByteArray> samples = DecodeImaAdpcm(wave->format, wave->data);
  if (!samples) return nullptr;
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(PcmWaveFile(wave->format.channels, wave->format.sampleRate, *samples));
  buffer->open(QIODevice::ReadOnly);
  return buffer;
}

}  // namespace

WaveClickPlayer::WaveClickPlayer(OutputVolume& volume) : volume_(volume) {
  volume_.Add(&output_);
  player_.setAudioOutput(&output_);
  QObject::connect(&player_, &QMediaPlayer::positionChanged,
                   [this](qint64 position) { reached_ = std::max(reached_, position); });
}

WaveClickPlayer::~WaveClickPlayer() { volume_.Remove(&output_); }

void WaveClickPlayer::Play(const QString& path) {
  // Always loaded afresh, so that a file changed since the last click is read as it is now.
  Stop();
  std::unique_ptr<QBuffer> converted = ConvertedImaAdpcm(path);
  const QUrl url = QUrl::fromLocalFile(path);
  if (converted) {
    player_.setSourceDevice(converted.get(), url);
  } else {
    player_.setSource(url);
  }
  converted_ = std::move(converted);  // the player has let go of the previous one
  reached_ = 0;
  player_.play();
}

void WaveClickPlayer::Stop() {
  player_.stop();
  player_.setSource(QUrl());
  reached_ = 0;
}

QString WaveClickPlayer::Source() const { return player_.source().toLocalFile(); }

}  // namespace discmenu

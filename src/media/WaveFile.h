// Wave files (RIFF/WAVE): recognising one by its header, reading its format and sound data, and
// turning IMA-ADPCM sound into plain PCM. Click sounds are wave files in any of the formats the
// Windows codecs play; the multimedia back end decodes all of them but IMA-ADPCM, so the
// multimedia engine converts that one itself.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace discmenu {

// Format tags of the wave formats this program treats apart.
inline constexpr quint16 kWaveFormatPcm = 0x0001;
inline constexpr quint16 kWaveFormatImaAdpcm = 0x0011;

// The "fmt " chunk of a wave file.
struct WaveFormat {
  quint16 tag = 0;
  quint16 channels = 0;
  quint32 sampleRate = 0;
  quint16 blockAlign = 0;
  quint16 bitsPerSample = 0;
  QByteArray extra;  // the bytes after the common fields (after cbSize), as written
};

struct WaveContents {
  WaveFormat format;
  QByteArray data;  // the "data" chunk; cut short where the file ends early
};

// True when the file begins with a RIFF header of form WAVE, whatever its name says.
bool IsWaveFile(const QString& path);

// The format and sound of a wave file held in memory; nothing when it is not a wave file or has no
// "fmt " or "data" chunk.
std::optional<WaveContents> ReadWave(const QByteArray& file);

// IMA-ADPCM (4 bits per sample, blocks as Windows writes them) decoded to interleaved 16-bit
// samples, little-endian. A last block cut short is decoded as far as it goes. Nothing when the
// format is not 4-bit IMA-ADPCM with a block layout that fits its channels.
std::optional<QByteArray> DecodeImaAdpcm(const WaveFormat& format, const QByteArray& data);

// A complete 16-bit PCM wave file holding the given interleaved samples.
QByteArray PcmWaveFile(quint16 channels, quint32 sampleRate, const QByteArray& samples);

}  // namespace discmenu

#include "media/WaveFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <vector>

namespace discmenu {

namespace {

quint16 Le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 Le32(const char* p) { return qFromLittleEndian<quint32>(p); }

void Append16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void Append32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

bool HasWaveHeader(const QByteArray& head) {
  return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

// The IMA-ADPCM step sizes and how each code moves along them.
constexpr std::array<qint16, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 8> kImaIndexMoves = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
  int predictor = 0;
  int index = 0;

  qint16 Decode(int code) {
    const int step = kImaSteps[static_cast<std::size_t>(index)];
    int difference = step >> 3;
    if (code & 4) difference += step;
    if (code & 2) difference += step >> 1;
    if (code & 1) difference += step >> 2;
    predictor =
        std::clamp(code & 8 ? predictor - difference : predictor + difference, -32768, 32767);
    index = std::clamp(index + kImaIndexMoves[static_cast<std::size_t>(code & 7)], 0, 88);
    return static_cast<qint16>(predictor);
  }
};

}  // namespace

bool IsWaveFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && HasWaveHeader(file.read(12));
}

std::optional<WaveContents> ReadWave(const QByteArray& file) {
  if (!HasWaveHeader(file)) return std::nullopt;
  std::optional<WaveFormat> format;
  std::optional<QByteArray> data;
  qsizetype at = 12;
  while (at + 8 <= file.size() && !(format && data)) {
    const QByteArray id = file.mid(at, 4);
    const qsizetype size = Le32(file.constData() + at + 4);
    const qsizetype body = at + 8;
    const qsizetype available = std::min(size, file.size() - body);
    if (id == "fmt " && available >= 16) {
      const char* p = file.constData() + body;
      WaveFormat f;
      f.tag = Le16(p);
      f.channels = Le16(p + 2);
      f.sampleRate = Le32(p + 4);
      f.blockAlign = Le16(p + 12);
      f.bitsPerSample = Le16(p + 14);
      if (available >= 18)
        f.extra = file.mid(body + 18, std::min<qsizetype>(Le16(p + 16), available - 18));
      format = f;
    } else if (id == "data") {
      data = file.mid(body, available);
    }
    at = body + size + (size & 1);  // chunks start on even offsets
  }
  if (!format || !data) return std::nullopt;
  return WaveContents{*format, *data};
}

std::optional<QByteArray> DecodeImaAdpcm(const WaveFormat& format, const QByteArray& data) {
  const int channels = format.channels;
  const int blockAlign = format.blockAlign;
  // Each block holds a 4-byte head per channel, then groups of 4 bytes (8 samples) per channel in
  // turn.
  if (format.tag != kWaveFormatImaAdpcm || format.bitsPerSample != 4 || channels < 1 ||
      blockAlign <= 4 * channels || blockAlign % (4 * channels) != 0)
    return std::nullopt;
  int samplesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
  if (format.extra.size() >= 2)
    samplesPerBlock = std::min<int>(samplesPerBlock, Le16(format.extra.constData()));

  QByteArray out;
  std::vector<ImaChannel> state(static_cast<std::size_t>(channels));
  std::vector<qint16> block;
  for (qsizetype start = 0; start + 4 * channels <= data.size(); start += blockAlign) {
    const char* p = data.constData() + start;
    const qsizetype size = std::min<qsizetype>(blockAlign, data.size() - start);
    // Samples of this block, channel after channel: the head's sample, then the coded ones.
    const int groups = static_cast<int>((size - 4 * channels) / (4 * channels));
    const int samples = std::min(samplesPerBlock, 1 + 8 * groups);
    block.assign(static_cast<std::size_t>(samples * channels), 0);
    for (int c = 0; c < channels; ++c) {
      ImaChannel& channel = state[static_cast<std::size_t>(c)];
      const char* head = p + 4 * c;
      channel.predictor = static_cast<qint16>(Le16(head));
      channel.index = std::clamp<int>(static_cast<quint8>(head[2]), 0, 88);
      block[static_cast<std::size_t>(c)] = static_cast<qint16>(channel.predictor);
    }
    for (int g = 0; g < groups; ++g) {
      for (int c = 0; c < channels; ++c) {
        const char* codes = p + 4 * channels + 4 * (g * channels + c);
        for (int i = 0; i < 8; ++i) {
          const int n = 1 + 8 * g + i;
          if (n >= samples) break;
          const auto byte = static_cast<quint8>(codes[i / 2]);
          const int code = i % 2 ? byte >> 4 : byte & 0x0F;  // low nibble first
          block[static_cast<std::size_t>(n * channels + c)] =
              state[static_cast<std::size_t>(c)].Decode(code);
        }
      }
    }
    for (qint16 sample : block) Append16(out, static_cast<quint16>(sample));
  }
  return out;
}

QByteArray PcmWaveFile(quint16 channels, quint32 sampleRate, const QByteArray& samples) {
  QByteArray file;
  file.reserve(44 + samples.size());
  file.append("RIFF");
  Append32(file, static_cast<quint32>(36 + samples.size()));
  file.append("WAVEfmt ");
  Append32(file, 16);
  Append16(file, kWaveFormatPcm);
  Append16(file, channels);
  Append32(file, sampleRate);
  Append32(file, sampleRate * channels * 2);
  Append16(file, static_cast<quint16>(channels * 2));
  Append16(file, 16);
  file.append("data");
  Append32(file, static_cast<quint32>(samples.size()));
  file.append(samples);
  return file;
}

}  // namespace discmenu

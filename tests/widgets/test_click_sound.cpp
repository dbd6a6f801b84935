// Click sounds: wave files of every format the Windows wave player knows really play (into
// whatever audio sink GStreamer finds; without a sound server that is its silent stand-in, which
// still consumes the sound in real time), other files stay silent, and the multimedia engine is
// found beside the program even when the program is started through a link.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Paths.h"
#include "media/ClickSound.h"
#include "media/WaveFile.h"
#include "media_files.h"

namespace discmenu {
namespace {

using testing_support::Le16;
using testing_support::Le32;

QByteArray Chunk(const char* id, const QByteArray& body) {
  QByteArray chunk = QByteArray(id) + Le32(static_cast<quint32>(body.size())) + body;
  if (body.size() % 2) chunk.append('\0');
  return chunk;
}

// A wave file as Windows writes them: the format chunk, for compressed formats its extension and
// a fact chunk, then the sound.
struct WaveSpec {
  quint16 tag = kWaveFormatPcm;
  quint16 channels = 1;
  quint32 sampleRate = 8000;
  quint32 bytesPerSecond = 16000;
  quint16 blockAlign = 2;
  quint16 bitsPerSample = 16;
  std::optional<QByteArray> extension;  // the bytes after cbSize; none for plain PCM
  std::optional<quint32> factSamples;
  QByteArray data;
};

QByteArray Wave(const WaveSpec& w) {
  QByteArray format = Le16(w.tag) + Le16(w.channels) + Le32(w.sampleRate) + Le32(w.bytesPerSecond) +
                      Le16(w.blockAlign) + Le16(w.bitsPerSample);
  if (w.extension) format += Le16(static_cast<quint16>(w.extension->size())) + *w.extension;
  QByteArray body = "WAVE" + Chunk("fmt ", format);
  if (w.factSamples) body += Chunk("fact", Le32(*w.factSamples));
  body += Chunk("data", w.data);
  return "RIFF" + Le32(static_cast<quint32>(body.size())) + body;
}

// About a second of silence in each format.
QByteArray Pcm16(int seconds = 1) {
  WaveSpec w;
  w.data = QByteArray(16000 * seconds, '\0');
  return Wave(w);
}

QByteArray ImaAdpcm(quint16 channels) {
  // Blocks of 256 bytes per channel: a 4-byte head per channel and 505 samples in all.
  WaveSpec w;
  w.tag = kWaveFormatImaAdpcm;
  w.channels = channels;
  w.bytesPerSecond = 4055u * channels;
  w.blockAlign = static_cast<quint16>(256 * channels);
  w.bitsPerSample = 4;
  w.extension = Le16(505);
  w.factSamples = 16 * 505;
  w.data = QByteArray(16 * w.blockAlign, '\0');
  return Wave(w);
}

QByteArray MicrosoftAdpcm() {
  WaveSpec w;
  w.tag = 0x0002;
  w.bytesPerSecond = 4096;
  w.blockAlign = 256;
  w.bitsPerSample = 4;
  w.extension = Le16(500) + Le16(7);  // samples per block, then the standard coefficients
  for (auto [first, second] :
       {std::pair{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}})
    *w.extension += Le16(static_cast<quint16>(first)) + Le16(static_cast<quint16>(second));
  w.factSamples = 16 * 500;
  // Block head: predictor 0, delta 16, two samples 0; then 249 bytes of codes.
  const QByteArray block =
      QByteArray(1, '\0') + Le16(16) + Le16(0) + Le16(0) + QByteArray(249, '\0');
  w.data = block.repeated(16);
  return Wave(w);
}

QByteArray MuLaw() {
  WaveSpec w;
  w.tag = 0x0007;
  w.bytesPerSecond = 8000;
  w.blockAlign = 1;
  w.bitsPerSample = 8;
  w.extension = QByteArray();
  w.factSamples = 8000;
  w.data = QByteArray(8000, '\xFF');
  return Wave(w);
}

// One MPEG-1 layer III frame of silence: 32 kbit/s, 32 kHz, mono, 144 bytes, 1152 samples.
QByteArray SilentMpegFrame() { return QByteArray("\xFF\xFB\x18\xC0", 4) + QByteArray(140, '\0'); }

QByteArray MpegLayer3() {
  WaveSpec w;
  w.tag = 0x0055;
  w.sampleRate = 32000;
  w.bytesPerSecond = 4000;
  w.blockAlign = 1;
  w.bitsPerSample = 0;
  // MPEGLAYER3WAVEFORMAT: id 1 (MPEG), flags 2 (no padding), block size 144, 1 frame per block,
  // codec delay 1393.
  w.extension = Le16(1) + Le32(2) + Le16(144) + Le16(1) + Le16(1393);
  w.factSamples = 30 * 1152;
  w.data = SilentMpegFrame().repeated(30);
  return Wave(w);
}

class ClickSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    SetClickSoundObserver([this](const QString& path) { played_.append(path); });
  }
  void TearDown() override {
    StopClickSound();
    SetClickSoundObserver({});
  }

  QString Write(const QString& name, const QByteArray& content) {
    const QString path = temp_.path() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // Turns the event loop until the player plays this file and its sound has begun, for at most
  // thirty seconds (the first sound of a run may wait for the media framework to scan its
  // plugins).
  static bool WaitForSound(const QString& path) {
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      const ClickSoundProgress progress = CurrentClickSound();
      if (progress.nativePath == path && progress.reachedMs > 0) return true;
      QEventLoop loop;
      QTimer::singleShot(20, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return false;
  }

  QTemporaryDir temp_;
  QStringList played_;
};

TEST_F(ClickSoundTest, PlaysEveryWaveFormat) {
  struct Case {
    const char* name;
    QByteArray content;
  };
  const Case cases[] = {
      {"pcm", Pcm16()},
      {"ima-adpcm-mono", ImaAdpcm(1)},
      {"ima-adpcm-stereo", ImaAdpcm(2)},
      {"microsoft-adpcm", MicrosoftAdpcm()},
      {"mu-law", MuLaw()},
      {"mpeg-layer-3", MpegLayer3()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(QString::fromLatin1(c.name) + ".wav", c.content);
    played_.clear();
    PlayClickSound(path);
    EXPECT_EQ(played_, QStringList{path});
    EXPECT_TRUE(WaitForSound(path))
        << "no sound played; the player has " << CurrentClickSound().nativePath.toStdString();
  }
}

TEST_F(ClickSoundTest, FindsTheFileWithoutRegardToCaseAndReportsItsNativePath) {
  const QString wave = Write("Click.wav", Pcm16());
  // Named as descriptions name files (lower case) and resolved as the menu resolves them.
  const TBasePaths paths = TBasePaths::ForDiscFolder(temp_.path().toStdString());
  PlayClickSound(paths.NativePath(paths.ProgramDir + "click.wav"));
  EXPECT_EQ(played_, QStringList{wave});
  EXPECT_TRUE(WaitForSound(wave));
}

TEST_F(ClickSoundTest, ANewClickReplacesTheOnePlaying) {
  const QString first = Write("first.wav", Pcm16(3));
  const QString second = Write("second.wav", Pcm16());
  PlayClickSound(first);
  ASSERT_TRUE(WaitForSound(first));
  PlayClickSound(second);
  EXPECT_TRUE(WaitForSound(second));
  StopClickSound();
  EXPECT_TRUE(CurrentClickSound().nativePath.isEmpty());
}

TEST_F(ClickSoundTest, FilesThatAreNotWaveFilesStaySilentWhateverTheirName) {
  const QByteArray avi = "RIFF" + Le32(4 + 8) + "AVI " + Chunk("JUNK", QByteArray(4, '\0'));
  struct Case {
    const char* name;
    QByteArray content;
  };
  const Case cases[] = {
      // An MP3 stream the media player would play if it were given it.
      {"mp3 stream", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + SilentMpegFrame().repeated(30)},
      {"riff of another form", avi},
      {"text", "not a sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write("click.wav", c.content);
    played_.clear();
    PlayClickSound(path);
    EXPECT_TRUE(played_.isEmpty());
    EXPECT_TRUE(CurrentClickSound().nativePath.isEmpty());
  }
}

TEST_F(ClickSoundTest, AMissingOrUnreadableFilePlaysNothing) {
  const QString locked = Write("locked.wav", Pcm16());
  QFile::setPermissions(locked, QFileDevice::Permissions());
  PlayClickSound(temp_.path() + "/missing.wav");
  PlayClickSound(temp_.path());  // a folder
  PlayClickSound(QString());
  if (!QFileInfo(locked).isReadable()) {  // root reads everything
    PlayClickSound(locked);
  }
  EXPECT_TRUE(played_.isEmpty());
}

TEST_F(ClickSoundTest, TheEngineIsFoundThroughALinkToTheProgram) {
  // A disc folder holds only a link to the program; the engine lies beside the program itself.
  // This test program, started the same way, must still play.
  const QString link = temp_.path() + "/discmenu";
  ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
  QProcess child;
  child.setWorkingDirectory(temp_.path());
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(
      link,
      {QStringLiteral(
          "--gtest_filter=ClickSoundTest.FindsTheFileWithoutRegardToCaseAndReportsItsNativePath")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(WaveFileTest, DecodesImaAdpcmBlocks) {
  // Expected samples from an independent IMA-ADPCM decoder (Python's audioop.adpcm2lin).
  const QByteArray monoCodes("\x73\xF8\x01\x9A\x44\xC7\x0E\x25", 8);
  const QByteArray left = Le16(static_cast<quint16>(-200)) + QByteArray("\x1E\0", 2);
  const QByteArray leftCodes("\x12\x34\x56\x77", 4);
  struct Case {
    const char* name;
    quint16 channels;
    quint16 blockAlign;
    QByteArray data;
    std::vector<qint16> samples;
  };
  const Case cases[] = {
      {"mono block: the head's sample, then low nibble before high",
       1,
       12,
       Le16(1000) + QByteArray("\x0A\0", 2) + monoCodes,
       {1000, 1015, 1046, 1042, 979, 1006, 1014, 977, 958, 1014, 1081, 1217, 1041, 733, 775, 1196,
        1476}},
      {"stereo block: four bytes of each channel in turn",
       2,
       16,
       left + Le16(500) + QByteArray("\0\0", 2) + leftCodes + QByteArray("\x88\x99\xAB\xCD", 4),
       {-200, 500, -119, 500, -76, 500, 44, 499, 157, 498, 348, 494, 635, 491, 1209, 483, 2442,
        471}},
      {"samples stop at the 16-bit limits",
       1,
       8,
       Le16(32000) + QByteArray("\x58\0", 2) + QByteArray("\x77\xFF\0\0", 4),
       {32000, 32767, 32767, -28669, -32768, -28673, -24949, -21564, -18487}},
      {"a last block cut short is decoded as far as it goes",
       1,
       12,
       Le16(1000) + QByteArray("\x0A\0", 2) + monoCodes + left + leftCodes,
       {1000, 1015, 1046, 1042, 979,  1006, 1014, 977, 958, 1014, 1081, 1217, 1041,
        733,  775,  1196, 1476, -200, -119, -76,  44,  157, 348,  635,  1209, 2442}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveFormat format;
    format.tag = kWaveFormatImaAdpcm;
    format.channels = c.channels;
    format.sampleRate = 8000;
    format.blockAlign = c.blockAlign;
    format.bitsPerSample = 4;
    const std::optional<QByteArray> pcm = DecodeImaAdpcm(format, c.data);
    ASSERT_TRUE(pcm.has_value());
    std::vector<qint16> samples;
    for (qsizetype i = 0; i + 1 < pcm->size(); i += 2)
      samples.push_back(qFromLittleEndian<qint16>(pcm->constData() + i));
    EXPECT_EQ(samples, c.samples);
  }
}

TEST(WaveFileTest, ReadsTheFormatAndSoundPastOtherChunks) {
  // An odd-sized chunk first (padded to an even length), and a data chunk longer than the file.
  const QByteArray format = Le16(kWaveFormatImaAdpcm) + Le16(2) + Le32(22050) + Le32(22201) +
                            Le16(1024) + Le16(4) + Le16(2) + Le16(1017);
  const QByteArray file = "RIFF" + Le32(100) + "WAVE" + Chunk("LIST", "odd") +
                          Chunk("fmt ", format) + "data" + Le32(1000) + "sound";
  const std::optional<WaveContents> wave = ReadWave(file);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->format.tag, kWaveFormatImaAdpcm);
  EXPECT_EQ(wave->format.channels, 2);
  EXPECT_EQ(wave->format.sampleRate, 22050u);
  EXPECT_EQ(wave->format.blockAlign, 1024);
  EXPECT_EQ(wave->format.bitsPerSample, 4);
  EXPECT_EQ(wave->format.extra, Le16(1017));
  EXPECT_EQ(wave->data, "sound");
}

}  // namespace
}  // namespace discmenu

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "platform/ClickSound.h"

namespace discmenu {
namespace {

// A short, valid PCM wave file: 8-bit mono silence.
QByteArray SilentWave() {
  const quint32 samples = 800;
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + samples);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1)
      << quint16(8);
  out.writeRawData("data", 4);
  out << samples;
  for (quint32 i = 0; i < samples; ++i) out << quint8(128);
  return data;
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

  QTemporaryDir temp_;
  QStringList played_;
};

TEST_F(ClickSoundTest, PlaysExistingFilesAndReportsTheirNativePaths) {
  const QString wave = Write("Click.wav", SilentWave());
  const QString other = Write("Song.mp3", QByteArray("not really a song"));

  PlayClickSound(wave);
  PlayClickSound(other);  // replaces the click still playing
  PlayClickSound(wave);
  // Playback runs on; letting the event loop turn shows it does not trip over the missing device.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

  EXPECT_EQ(played_, (QStringList{wave, other, wave}));
}

TEST_F(ClickSoundTest, AMissingOrUnreadableFilePlaysNothing) {
  const QString locked = Write("locked.wav", SilentWave());
  QFile::setPermissions(locked, QFileDevice::Permissions());
  PlayClickSound(temp_.path() + "/missing.wav");
  PlayClickSound(temp_.path());  // a folder
  PlayClickSound(QString());
  if (!QFileInfo(locked).isReadable()) {  // root reads everything
    PlayClickSound(locked);
  }
  EXPECT_TRUE(played_.isEmpty());
}

}  // namespace
}  // namespace discmenu

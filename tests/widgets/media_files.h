// Real media files for the player tests: wave files written in the test and a short video made
// with GStreamer's own tools, plus a bounded wait that turns the event loop.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <string>

namespace discmenu::testing_support {

inline QByteArray Le16(quint16 value) {
  QByteArray bytes(2, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

inline QByteArray Le32(quint32 value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// 16-bit mono PCM at 8000 Hz: a quiet square wave of this many milliseconds.
inline QByteArray PcmWave(int milliseconds) {
  QByteArray samples;
  const int count = milliseconds * 8;
  samples.reserve(count * 2);
  for (int i = 0; i < count; ++i) samples += Le16(static_cast<quint16>((i / 20) % 2 ? 800 : -800));
  const QByteArray format = Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
  const QByteArray body = "WAVE" + QByteArray("fmt ") + Le32(16) + format + "data" +
                          Le32(static_cast<quint32>(samples.size())) + samples;
  return "RIFF" + Le32(static_cast<quint32>(body.size())) + body;
}

inline bool WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Turns the event loop until the condition holds, for at most twenty seconds (the first medium
// of a run waits for GStreamer to scan its plugins).
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 20000) {
  const QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// One second of 64 x 48 motion JPEG at 15 frames per second in an AVI file; an empty text when
// it was made, else why not.
inline std::string MakeVideo(const QString& path) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
  if (tool.isEmpty())
    return "gst-launch-1.0 is missing: install gstreamer1.0-tools (scripts/setup.sh)";
  QProcess gst;
  gst.setProcessChannelMode(QProcess::MergedChannels);
  gst.start(tool, {"-q", "videotestsrc", "num-buffers=15", "!",
                   "video/x-raw,width=64,height=48,framerate=15/1", "!", "jpegenc", "!", "avimux",
                   "!", "filesink", "location=" + path});
  if (!gst.waitForFinished(60000) || gst.exitCode() != 0 || !QFileInfo(path).size())
    return "gst-launch-1.0 made no video: " + gst.readAll().toStdString();
  return {};
}

}  // namespace discmenu::testing_support

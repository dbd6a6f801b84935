// Helpers of the system set-up tests: files written in one go, stand-in programs that record how
// they were started, and a bounded wait for what a detached program leaves behind.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <optional>

namespace discmenu::setup_support {

inline bool WriteFile(const QString& path, const QByteArray& content, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(content);
  file.close();
  if (executable)
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  return true;
}

// A shell script that writes its current folder and then its arguments, one a line, into a file
// that appears complete; `more` runs after that.
inline QByteArray Recorder(const QString& output, const QByteArray& more = {}) {
  return QByteArray("#!/bin/sh\nout='") + output.toLocal8Bit() +
         "'\npwd > \"$out.part\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; "
         "done\n" +
         more + "\nmv \"$out.part\" \"$out\"\n";
}

inline std::optional<QString> WaitForFile(const QString& path) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    if (QFileInfo::exists(path)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
      return QString::fromLocal8Bit(file.readAll());
    }
    QThread::msleep(20);
  }
  return std::nullopt;
}

}  // namespace discmenu::setup_support

// Lays the sample disc's files out beside the program. Pages and text files are kept in the
// repository as UTF-8, so that they can be read and reviewed; a disc of this kind carries them in
// windows-1251, so they are converted on the way. Every other file is copied byte for byte, with
// its permissions, so that a script on the disc stays executable.
//
// usage: make_sample_pages SOURCE_DIR OUTPUT_DIR
// A page holding a character that windows-1251 cannot write stops the build with its name.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <cstdio>
#include <string>

#include "core/platform/TextCodec.h"

namespace {

bool IsText(const QFileInfo& info) {
  static const QSet<QString> kText = {QStringLiteral("htm"), QStringLiteral("html"),
                                      QStringLiteral("txt")};
  return kText.contains(info.suffix().toLower());
}

bool Write(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The line (from 1) of the code point at index in a UTF-8 text.
int LineOf(const QByteArray& utf8, std::size_t index) {
  const QString text = QString::fromUtf8(utf8);
  int line = 1;
  std::size_t seen = 0;
  for (auto it = text.cbegin(); it != text.cend() && seen < index; ++it) {
    if (it->isHighSurrogate()) continue;  // one code point, counted at its low half
    if (*it == QLatin1Char('\n')) ++line;
    ++seen;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_sample_pages SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  const QDir source(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
  const QString output = QString::fromLocal8Bit(argv[2]);
  if (!source.exists()) {
    std::fprintf(stderr, "no folder %s\n", argv[1]);
    return 1;
  }
  QDirIterator it(source.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(info.filePath()));
      return 1;
    }
    QByteArray data = file.readAll();
    if (IsText(info)) {
      std::size_t bad = 0;
      const auto converted = discmenu::Cp1251FromUtf8(
          std::string_view(data.constData(), std::size_t(data.size())), &bad);
      if (!converted) {
        std::fprintf(stderr, "%s:%d: a character that windows-1251 cannot hold\n",
                     qPrintable(info.filePath()), LineOf(data, bad));
        return 1;
      }
      data = QByteArray::fromStdString(*converted);
    }
    const QString target = output + QLatin1Char('/') + source.relativeFilePath(info.filePath());
    if (!Write(target, data)) return 1;
    // Kept writable for the owner, so that the next build can write the file again.
    if (!QFile::setPermissions(target, info.permissions() | QFile::ReadOwner | QFile::WriteOwner)) {
      std::fprintf(stderr, "cannot set the permissions of %s\n", qPrintable(target));
      return 1;
    }
  }
  return 0;
}

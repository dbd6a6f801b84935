// Decoding JPEG pictures with the slide show's loader against libjpeg-turbo's own `djpeg` on the
// same files in the same run. The loader is timed in-process from the file name to the picture
// (file read included); djpeg as a process writing its PPM output to /dev/null, so its time
// includes starting a program. For the small fixture pictures that start dominates; the enlarged
// picture (the fixture scaled to 16 times its width and height, written by `cjpeg`) is where the
// two decoders are compared.
//
//   bench_jpeg [fixture folder]    prints the median of each per file, and the ratio
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "media/JpegLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(int runs, const std::function<bool()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (!run()) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool RunQuietly(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// The fixture scaled up and written as a baseline JPEG of quality 90 by cjpeg.
bool WriteEnlarged(const QString& fixture, const QString& jpeg, const QString& ppm) {
  const QImage source = discmenu::DecodeJpeg([&] {
    QFile file(fixture);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }());
  if (source.isNull()) return false;
  const QImage big =
      source.scaled(source.size() * 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!big.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM")) return false;
  QProcess cjpeg;
  cjpeg.setStandardOutputFile(jpeg);
  cjpeg.start(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("90"), ppm});
  return cjpeg.waitForFinished(-1) && cjpeg.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString fixtures = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(DISCMENU_SOURCE_DIR "/tests/fixtures/images");
  QStringList files;
  for (const QString& name :
       QDir(fixtures).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
    files << fixtures + QLatin1Char('/') + name;
  if (files.isEmpty()) {
    std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(fixtures));
    return 1;
  }
  QTemporaryDir temp;
  if (!temp.isValid()) return 1;
  const QString enlarged = temp.path() + QStringLiteral("/enlarged.jpg");
  if (!WriteEnlarged(files.first(), enlarged, temp.path() + QStringLiteral("/enlarged.ppm"))) {
    std::fprintf(stderr, "cannot write the enlarged picture (is cjpeg installed?)\n");
    return 1;
  }
  files << enlarged;

  std::printf("%-16s %11s %14s %14s %7s\n", "file", "size", "loader ms", "djpeg ms", "ratio");
  int failures = 0;
  for (const QString& file : files) {
    QSize size;
    const bool big = file == enlarged;
    const int runs = big ? 15 : 200;
    const double loader = MedianMs(runs, [&] {
      const QImage image = discmenu::LoadSlidePicture(file);
      size = image.size();
      return !image.isNull();
    });
    const double djpeg = MedianMs(big ? 15 : 50, [&] {
      return RunQuietly(
          QStringLiteral("djpeg"),
          {QStringLiteral("-ppm"), QStringLiteral("-outfile"), QProcess::nullDevice(), file});
    });
    if (loader < 0 || djpeg < 0) {
      std::fprintf(stderr, "%s: %s failed\n", qPrintable(file), loader < 0 ? "loader" : "djpeg");
      ++failures;
      continue;
    }
    const QString label = QFileInfo(file).fileName();
    std::printf("%-16s %5dx%-5d %14.3f %14.3f %7.2f\n", qPrintable(label), size.width(),
                size.height(), loader, djpeg, loader / djpeg);
  }
  std::printf(
      "goal: ratio at most 1.5 (the enlarged picture decides; the small files' djpeg "
      "times are mostly process start)\n");
  return failures == 0 ? 0 : 1;
}

// The slide show's picture loader: real JPEGs decode to exactly what libjpeg-turbo's own djpeg
// gives, damaged ones give a null image without ending the program, and files are chosen by
// their extension and read only when they are regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "media/JpegLoader.h"
#include "picture_files.h"

namespace discmenu {
namespace {

using namespace testing_support;

// djpeg's decoding of a file as an image (its PPM output); null when djpeg cannot be run.
QImage DjpegReference(const QString& file) {
  QProcess djpeg;
  djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-ppm"), file});
  if (!djpeg.waitForFinished(30000) || djpeg.exitCode() != 0) return {};
  return QImage::fromData(djpeg.readAllStandardOutput(), "PPM");
}

TEST(JpegLoaderTest, PicturesDecodeAsDjpegDecodesThem) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty())
      << "djpeg (libjpeg-turbo-progs) is needed as the reference";
  // Besides the real pictures, one large enough for the buffer of a large picture.
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  QImage large(1500, 1000, QImage::Format_RGB32);
  for (int y = 0; y < large.height(); ++y)
    for (int x = 0; x < large.width(); ++x)
      large.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
  const QString largeFile = temp.path() + "/large.jpg";
  ASSERT_TRUE(WriteJpeg(largeFile, large));
  for (const QString& file :
       {ImageFixture("testorig.jpg"), ImageFixture("testimgint.jpg"), largeFile}) {
    SCOPED_TRACE(file.toStdString());
    const QImage reference = DjpegReference(file);
    ASSERT_FALSE(reference.isNull());
    const QImage decoded = DecodeJpeg(ReadAll(file));
    ASSERT_EQ(decoded.size(), file == largeFile ? QSize(1500, 1000) : QSize(227, 149));
    ASSERT_EQ(decoded.format(), QImage::Format_RGB32);
    EXPECT_EQ(decoded, reference.convertToFormat(QImage::Format_RGB32));
    // RGB32 wants its unused byte at 0xff: painting and conversions may read it.
    for (int y = 0; y < decoded.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
      for (int x = 0; x < decoded.width(); ++x)
        ASSERT_EQ(qAlpha(line[x]), 255) << "at " << x << "," << y;
    }
  }
}

TEST(JpegLoaderTest, CmykPicturesAsAdobeWritesThem) {
  const QImage picture = Solid(16, 8, QColor(200, 40, 90));
  const QImage decoded = DecodeJpeg(EncodeJpeg(picture, /*cmyk=*/true));
  ASSERT_EQ(decoded.size(), QSize(16, 8));
  const QColor centre = decoded.pixelColor(8, 4);
  EXPECT_NEAR(centre.red(), 200, 3);
  EXPECT_NEAR(centre.green(), 40, 3);
  EXPECT_NEAR(centre.blue(), 90, 3);
}

// A copy of a real JPEG whose frame header claims 12-bit samples.
QByteArray TwelveBit(QByteArray data) {
  const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0) return {};
  data[sof + 4] = 12;  // after the marker and the segment's length
  return data;
}

TEST(JpegLoaderTest, DamagedDataGivesANullImage) {
  const QByteArray good = ReadAll(ImageFixture("testorig.jpg"));
  ASSERT_GT(good.size(), 1000);
  const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
  ASSERT_GT(scan, 0);
  const QByteArray twelveBit = TwelveBit(good);
  ASSERT_FALSE(twelveBit.isEmpty());
  struct Case {
    const char* name;
    QByteArray data;
  };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"not a JPEG", QByteArray("BM this is no picture at all")},
      {"start marker only", QByteArray("\xFF\xD8", 2)},
      {"cut inside the headers", good.left(scan / 2)},
      {"cut inside the picture data", good.left(good.size() / 2)},
      {"cut just before the end marker", good.left(good.size() - 200)},
      {"12-bit samples", twelveBit},
      {"scrambled headers",
       [&] {
         QByteArray d = good;
         for (qsizetype i = 20; i < scan; i += 3) d[i] = static_cast<char>(0xFF - d[i]);
         return d;
       }()},
  };
  for (const Case& c : cases) EXPECT_TRUE(DecodeJpeg(c.data).isNull()) << c.name;
  // The loader is left in a state to decode the next file.
  EXPECT_FALSE(DecodeJpeg(good).isNull());
}

TEST(JpegLoaderTest, FilesByExtensionAndRegularFilesOnly) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString dir = temp.path() + QLatin1Char('/');
  const QByteArray jpeg = ReadAll(ImageFixture("testorig.jpg"));
  const QByteArray bmp = ReadAll(ImageFixture("vgl_6434_0018a.bmp"));
  ASSERT_FALSE(jpeg.isEmpty());
  ASSERT_FALSE(bmp.isEmpty());
  for (const char* name : {"a.jpg", "b.JPEG", "not-a-bitmap.bmp", "c.png"})
    ASSERT_TRUE(WriteAll(dir + name, jpeg));
  ASSERT_TRUE(WriteAll(dir + "d.Bmp", bmp));
  ASSERT_TRUE(WriteAll(dir + "e.jpg", bmp));
  ASSERT_TRUE(QDir(dir).mkdir("folder.jpg"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "fifo.jpg").constData(), 0600), 0);

  struct Case {
    const char* name;
    QSize size;  // empty: a null image
  };
  const Case cases[] = {
      {"a.jpg", QSize(227, 149)},
      {"b.JPEG", QSize(227, 149)},
      {"d.Bmp", QSize(119, 96)},
      // The extension decides: JPEG data named .bmp and bitmap data named .jpg show nothing.
      {"not-a-bitmap.bmp", QSize()},
      {"e.jpg", QSize()},
      {"c.png", QSize()},
      {"folder.jpg", QSize()},
      {"fifo.jpg", QSize()},  // would block a reader that opened it
      {"missing.jpg", QSize()},
  };
  for (const Case& c : cases) {
    const QImage image = LoadSlidePicture(dir + c.name);
    EXPECT_EQ(image.size(), c.size.isEmpty() ? QSize(0, 0) : c.size) << c.name;
    EXPECT_EQ(image.isNull(), c.size.isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace discmenu

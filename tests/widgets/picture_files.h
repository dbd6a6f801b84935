// Small picture files for the slide show's tests: JPEGs written with libjpeg (RGB or Adobe CMYK),
// Windows bitmaps written by Qt, and the real JPEGs of the shared fixtures.
#pragma once

// jpeglib.h uses FILE and size_t without declaring them.
// clang-format off
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
// clang-format on

namespace discmenu::testing_support {

inline QString ImageFixture(const char* name) {
  return QStringLiteral(DISCMENU_FIXTURES_DIR "/images/") + QString::fromLatin1(name);
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QImage Solid(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A baseline JPEG of `picture`; with cmyk, written as Adobe does (inverted CMYK, K = 0 ink), so
// that it decodes back to the same colours.
inline QByteArray EncodeJpeg(const QImage& picture, bool cmyk = false) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = cmyk ? 4 : 3;
  cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(rgb.width()) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uchar* in = rgb.constScanLine(static_cast<int>(cinfo.next_scanline));
    if (cmyk) {
      // Ink of C, M, Y is 255 minus R, G, B; stored inverted, that is R, G, B themselves.
      for (int x = 0; x < rgb.width(); ++x) {
        row[4 * x] = in[3 * x];
        row[4 * x + 1] = in[3 * x + 1];
        row[4 * x + 2] = in[3 * x + 2];
        row[4 * x + 3] = 255;
      }
    } else {
      std::copy(in, in + 3 * rgb.width(), row.begin());
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray data(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  return data;
}

inline bool WriteJpeg(const QString& path, const QImage& picture) {
  return WriteAll(path, EncodeJpeg(picture));
}

inline bool WriteBmp(const QString& path, const QImage& picture) {
  return picture.save(path, "BMP");
}

}  // namespace discmenu::testing_support

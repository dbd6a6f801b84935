#include "media/JpegLoader.h"

// jpeglib.h uses FILE and size_t without declaring them: the C library's headers go first.
// clang-format off
#include <QImageReader>
#include <QtEndian>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/mman.h>

#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "core/platform/Paths.h"

namespace discmenu {

namespace {

// Pictures on a disc are a few megabytes at most; a file far beyond that is not read at all.
constexpr qint64 kMaxPictureFileBytes = 256ll * 1024 * 1024;

// libjpeg reports a fatal error through error_exit, which by default prints and calls exit().
// Here it jumps back to the decoder instead; messages are dropped.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Data that ends before the picture does is padded by the library with grey; such a picture
  // counts as unreadable rather than shown half-grey. Other warnings (stray bytes between
  // segments, damaged entropy data) still leave a picture worth showing, as other viewers do.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

// Everything the decoding changes after setjmp lives in this struct, which DecodeJpeg keeps on
// the heap: a longjmp out of the library must not skip the destructor of a C++ object, so Decode
// keeps none of its own.
struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  QImage image;
  bool decoded = false;
};

// One pixel in QImage::Format_RGB32's memory order (0xffRRGGBB as a native 32-bit word); the
// library writes 0xff into the unused byte.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// An RGB32 picture. A large one gets memory the kernel may back with huge pages: a fresh buffer
// of tens of megabytes otherwise costs thousands of page faults on first write, which for a large
// photo took nearly as long as decoding it.
QImage PictureBuffer(int width, int height) {
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  const auto stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  if (bytes < 2 * kHugePage) return QImage(width, height, QImage::Format_RGB32);
  void* pixels = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
  if (!pixels) return {};
  ::madvise(pixels, bytes, MADV_HUGEPAGE);  // a hint; without huge pages nothing changes
  return QImage(
      static_cast<uchar*>(pixels), width, height, static_cast<qsizetype>(stride),
      QImage::Format_RGB32, [](void* p) { std::free(p); }, pixels);
}

bool Decode(Decoder& d, const QByteArray& data) {
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // CMYK pictures (from print work) come out as CMYK and are converted below; every other
  // colour space is turned into RGB32 by the library itself.
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
  // The limit Qt sets for every picture it decodes itself, so a header that claims a huge size
  // cannot make the program take gigabytes.
  const qint64 bytes = qint64(d.cinfo.image_width) * d.cinfo.image_height * 4;
  if (bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024) return false;
  jpeg_start_decompress(&d.cinfo);
  d.image = PictureBuffer(int(d.cinfo.output_width), int(d.cinfo.output_height));
  if (d.image.isNull()) return false;  // jpeg_destroy_decompress ends the decompression
  uchar* const bits = d.image.bits();
  const qsizetype stride = d.image.bytesPerLine();
  JSAMPARRAY cmykRow = nullptr;
  if (cmyk)  // from the library's pool, which jpeg_destroy_decompress frees
    cmykRow = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                           d.cinfo.output_width * 4, 1);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    uchar* line = bits + stride * d.cinfo.output_scanline;
    if (!cmyk) {
      JSAMPROW row = line;
      jpeg_read_scanlines(&d.cinfo, &row, 1);
      continue;
    }
    jpeg_read_scanlines(&d.cinfo, cmykRow, 1);
    // Adobe writes CMYK JPEGs inverted (0 is full ink), which nearly every CMYK JPEG is.
    const JSAMPLE* in = cmykRow[0];
    auto* out = reinterpret_cast<QRgb*>(line);
    for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x, in += 4) {
      const int k = in[3];
      out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
    }
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

bool HasExtension(const QString& path, const char* extension) {
  return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
  // On the heap: after a longjmp the objects of this frame that changed since setjmp would hold
  // indeterminate values; the pointer itself never changes.
  const auto d = std::make_unique<Decoder>();
  d->cinfo.err = jpeg_std_error(&d->error.pub);
  d->error.pub.error_exit = ErrorExit;
  d->error.pub.emit_message = EmitMessage;
  d->error.pub.output_message = OutputMessage;
  jpeg_create_decompress(&d->cinfo);
  if (setjmp(d->error.jump) == 0) d->decoded = Decode(*d, data);
  jpeg_destroy_decompress(&d->cinfo);
  return d->decoded ? std::move(d->image) : QImage();
}

QImage LoadSlidePicture(const QString& nativePath) {
  const bool bmp = HasExtension(nativePath, ".bmp");
  const bool jpeg = HasExtension(nativePath, ".jpg") || HasExtension(nativePath, ".jpeg");
  if (!bmp && !jpeg) return {};
  const std::optional<QByteArray> data = ReadRegularFile(nativePath, kMaxPictureFileBytes);
  if (!data) return {};
  if (jpeg) return DecodeJpeg(*data);
  return QImage::fromData(*data, "BMP");
}

}  // namespace discmenu

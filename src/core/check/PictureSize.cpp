#include "core/check/PictureSize.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace discmenu {
namespace {

uint32_t LittleEndian(std::string_view b, std::size_t at, std::size_t bytes) {
  uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(b[at + i]);
  return value;
}

uint32_t BigEndian(std::string_view b, std::size_t at, std::size_t bytes) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    value = (value << 8) | static_cast<unsigned char>(b[at + i]);
  return value;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int Byte(std::FILE* f) { return std::fgetc(f); }

// Walks the JPEG segments up to the first frame header (any SOFn but DHT, JPG and DAC), which
// holds the height and the width. Segments are skipped by their length, so EXIF and thumbnails
// of any size cost nothing; a scan or the end of the picture before a frame header means there
// is no size to tell.
std::optional<TPictureSize> JpegSize(std::FILE* f) {
  if (std::fseek(f, 2, SEEK_SET) != 0) return std::nullopt;
  // A bound on segments: a damaged file must not keep the check walking for ever.
  for (int segments = 0; segments < 65536; ++segments) {
    int c = Byte(f);
    if (c != 0xFF) return std::nullopt;
    while (c == 0xFF) c = Byte(f);  // fill bytes
    if (c == EOF) return std::nullopt;
    const int marker = c;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const int hi = Byte(f), lo = Byte(f);
    if (hi == EOF || lo == EOF) return std::nullopt;
    const int length = (hi << 8) | lo;
    if (length < 2) return std::nullopt;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char b[5];
      if (std::fread(b, 1, 5, f) != 5) return std::nullopt;
      return TPictureSize{(b[3] << 8) | b[4], (b[1] << 8) | b[2]};
    }
    if (std::fseek(f, length - 2, SEEK_CUR) != 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TPictureSize> FixedHeaderPictureSize(std::string_view b) {
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    const uint32_t header = LittleEndian(b, 14, 4);
    if (header == 12)  // the old OS/2 header: 16-bit sizes
      return TPictureSize{static_cast<int32_t>(LittleEndian(b, 18, 2)),
                          static_cast<int32_t>(LittleEndian(b, 20, 2))};
    if (header < 40) return std::nullopt;
    const auto width = static_cast<int32_t>(LittleEndian(b, 18, 4));
    const auto height = static_cast<int32_t>(LittleEndian(b, 22, 4));  // negative: top-down
    if (width < 0 || height == INT32_MIN) return std::nullopt;
    return TPictureSize{width, height < 0 ? -height : height};
  }
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR") {
    const uint32_t width = BigEndian(b, 16, 4), height = BigEndian(b, 20, 4);
    if (width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return TPictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return TPictureSize{static_cast<int32_t>(LittleEndian(b, 6, 2)),
                        static_cast<int32_t>(LittleEndian(b, 8, 2))};
  return std::nullopt;
}

std::optional<TPictureSize> ReadPictureSize(const std::string& nativePath) {
  File f(std::fopen(nativePath.c_str(), "rb"));
  if (!f) return std::nullopt;
  char head[32];
  const std::size_t got = std::fread(head, 1, sizeof head, f.get());
  const std::string_view b(head, got);
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") return JpegSize(f.get());
  return FixedHeaderPictureSize(b);
}

}  // namespace discmenu

#include "core/check/PictureSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Reads up to `size` bytes at `offset`; the number read.
std::size_t ReadAt(int fd, unsigned char* into, std::size_t size, off_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = ::pread(fd, into + got, size - got, offset + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// Walks the JPEG segments up to the first frame header (any SOFn but DHT, JPG and DAC), which
// holds the height and the width. Segments are skipped by their length, so EXIF and thumbnails
// of any size cost nothing; a scan or the end of the picture before a frame header means there
// is no size to tell.
std::optional<TPictureSize> JpegSize(int fd) {
  off_t at = 2;
  // A bound on segments: a damaged file must not keep the check walking for ever.
  for (int segments = 0; segments < 65536; ++segments) {
    unsigned char b[16];
    if (ReadAt(fd, b, 1, at) != 1 || b[0] != 0xFF) return std::nullopt;
    ++at;
    int marker = 0xFF;
    while (marker == 0xFF) {  // fill bytes
      if (ReadAt(fd, b, 1, at) != 1) return std::nullopt;
      marker = b[0];
      ++at;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    if (ReadAt(fd, b, 7, at) < 2) return std::nullopt;
    const int length = (b[0] << 8) | b[1];
    if (length < 2) return std::nullopt;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (ReadAt(fd, b, 7, at) != 7) return std::nullopt;
      return TPictureSize{(b[5] << 8) | b[6], (b[3] << 8) | b[4]};
    }
    at += length;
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

namespace {

std::optional<TPictureSize> SizeOfOpen(int fd, int64_t* fileBytes) {
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (fileBytes) *fileBytes = st.st_size;
  unsigned char head[32];
  const std::size_t got = ReadAt(fd, head, sizeof head, 0);
  const std::string_view b(reinterpret_cast<const char*>(head), got);
  std::optional<TPictureSize> size;
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF")
    size = JpegSize(fd);
  else
    size = FixedHeaderPictureSize(b);
  ::close(fd);
  return size;
}

}  // namespace

// Non-blocking, and refused unless regular: a FIFO under a picture's name must not hang.
std::optional<TPictureSize> ReadPictureSize(const std::string& nativePath, int64_t* fileBytes) {
  return SizeOfOpen(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), fileBytes);
}

std::optional<TPictureSize> ReadPictureSizeAt(int folderFd, const char* name, int64_t* fileBytes) {
  return SizeOfOpen(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK), fileBytes);
}

}  // namespace discmenu

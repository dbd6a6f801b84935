#include "core/description/DescriptionReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/platform/TextCodec.h"

namespace discmenu {

std::string DecodeDescription(std::string_view encoded) {
  const std::size_t n = encoded.size();
  const std::size_t m = n / 2;
  std::string text(m, '\0');
  if (n == 0) return text;
  const auto* a = reinterpret_cast<const uint8_t*>(encoded.data());
  auto* t = reinterpret_cast<uint8_t*>(text.data());
  // B[k] = B[k-1] + A[k] + c_k, where the added value c starts at the length modulo 256 and
  // doubles at every byte, so it is 0 from the ninth byte on. The text sits in the odd positions
  // of B, the last odd position holding the first character.
  uint8_t sum = a[0];
  uint8_t added = static_cast<uint8_t>(n & 0xFF);
  std::size_t k = 1;
  for (; k < n && added != 0; ++k) {
    sum = static_cast<uint8_t>(sum + a[k] + added);
    added = static_cast<uint8_t>(added << 1);
    if (k & 1u) t[m - 1 - k / 2] = sum;
  }
  // From here on a plain running sum: step to the next odd position, then a pair at a time.
  if (k < n && !(k & 1u)) {
    sum = static_cast<uint8_t>(sum + a[k]);
    ++k;
    if (k < n) {
      sum = static_cast<uint8_t>(sum + a[k]);
      t[m - 1 - k / 2] = sum;
      ++k;
    }
  } else if (k < n) {
    sum = static_cast<uint8_t>(sum + a[k]);
    t[m - 1 - k / 2] = sum;
    ++k;
  }
  for (; k + 1 < n; k += 2) {
    sum = static_cast<uint8_t>(sum + a[k] + a[k + 1]);
    t[m - 1 - (k + 1) / 2] = sum;
  }
  return text;
}

std::string EncodeDescription(std::string_view text) {
  const std::size_t m = text.size();
  const std::size_t n = 2 * m;
  std::string stream(n, '\0');
  // Filler for the even positions: a fixed sequence, so that the same text always gives the same
  // file and diffs of encoded files stay meaningful.
  uint32_t filler = 0x2545F491u;
  for (std::size_t k = 0; k < n; ++k) {
    if (k & 1u) {
      stream[k] = text[m - 1 - (k - 1) / 2];
    } else {
      filler = filler * 1664525u + 1013904223u;
      stream[k] = static_cast<char>(filler >> 24);
    }
  }
  std::string encoded(n, '\0');
  if (n == 0) return encoded;
  encoded[0] = stream[0];
  uint8_t added = static_cast<uint8_t>(n & 0xFF);
  for (std::size_t k = 1; k < n; ++k) {
    encoded[k] = static_cast<char>(static_cast<uint8_t>(stream[k]) -
                                   static_cast<uint8_t>(stream[k - 1]) - added);
    added = static_cast<uint8_t>(added << 1);
  }
  return encoded;
}

TDynamicStringArray SplitDescriptionLines(std::string_view text, bool lowerCase) {
  TDynamicStringArray lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    // Only a CR followed by LF ends a line; a lone CR or LF is an ordinary character.
    while (true) {
      end = text.find('\r', end);
      if (end == std::string_view::npos || (end + 1 < text.size() && text[end + 1] == '\n')) break;
      ++end;
    }
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string& line = lines.emplace_back(text.substr(start, stop - start));
    if (lowerCase) {
      for (char& c : line)
        c = static_cast<char>(c + ((static_cast<unsigned char>(c - 'A') < 26u) ? 32 : 0));
    }
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return lines;
}

std::string DescriptionTooLargeMessage() {
  return Cp1251Text("Размер файла больше ") + std::to_string(kDescriptionBufferSize) +
         Cp1251Text(" байт и он не вошел в буфер.") +
         Cp1251Text("Уменьшить размер файла, либо звонить в офис.");
}

DescriptionRead ReadDescriptionFile(const std::string& nativeFileName, TDynamicStringArray& lines,
                                    bool lowerCase) {
  lines.clear();
  // Non-blocking, so that a FIFO or device planted under the name cannot hang start-up; it is
  // refused below as not a regular file.
  const int fd = ::open(nativeFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    throw DescriptionIoError("cannot open " + nativeFileName + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DescriptionIoError("not a readable file: " + nativeFileName);
  }
  if (static_cast<std::size_t>(st.st_size) > kDescriptionBufferSize) {
    ::close(fd);
    return DescriptionRead::TooLarge;
  }
  // Read one byte more than the buffer: a file that grew after the size test is still refused
  // rather than cut short.
  std::string data(kDescriptionBufferSize + 1, '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      throw DescriptionIoError("cannot read " + nativeFileName + ": " + std::strerror(errno));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  if (got > kDescriptionBufferSize) return DescriptionRead::TooLarge;
  data.resize(got);
  lines = SplitDescriptionLines(DecodeDescription(data), lowerCase);
  return DescriptionRead::Lines;
}

}  // namespace discmenu

#include "description/DescriptionReader.h"

#include "platform/TextCodec.h"
#include "platform/UiHooks.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace discmenu {

std::string DecodeDescription(std::string_view encoded) {
  const std::size_t n = encoded.size();
  std::string text(n / 2, '\0');
  if (n == 0) return text;
  // The added value starts at the length modulo 256 and doubles at every byte; after eight
  // doublings it is 0, so only the first bytes carry it.
  uint8_t previous = static_cast<uint8_t>(encoded[0]);
  uint8_t added = static_cast<uint8_t>(n & 0xFF);
  const std::size_t m = n / 2;
  // B[1] is the last character of the text, B[3] the one before, and so on.
  for (std::size_t k = 1; k < n; ++k) {
    const uint8_t current = static_cast<uint8_t>(previous + static_cast<uint8_t>(encoded[k]) + added);
    added = static_cast<uint8_t>(added << 1);
    if (k & 1u) {
      const std::size_t i = m - 1 - (k - 1) / 2;
      if ((k - 1) / 2 < m) text[i] = static_cast<char>(current);
    }
    previous = current;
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
    encoded[k] = static_cast<char>(static_cast<uint8_t>(stream[k]) - static_cast<uint8_t>(stream[k - 1]) - added);
    added = static_cast<uint8_t>(added << 1);
  }
  return encoded;
}

TDynamicStringArray SplitDescriptionLines(std::string_view text, bool lowerCase) {
  TDynamicStringArray lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      ++i;
      continue;
    }
    current.push_back(lowerCase ? AsciiLower(text[i]) : text[i]);
  }
  lines.push_back(std::move(current));
  return lines;
}

std::string DescriptionTooLargeMessage() {
  return Cp1251Text("Размер файла больше ") + std::to_string(kDescriptionBufferSize) +
         Cp1251Text(" байт и он не вошел в буфер.") +
         Cp1251Text("Уменьшить размер файла, либо звонить в офис.");
}

bool ReadDescriptionFile(const std::string& nativeFileName, TDynamicStringArray& lines,
                         bool lowerCase) {
  lines.clear();
  // Non-blocking, so that a FIFO or device planted under the name cannot hang start-up; it is
  // refused below as not a regular file.
  const int fd = ::open(nativeFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw DescriptionIoError("cannot open " + nativeFileName + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DescriptionIoError("not a readable file: " + nativeFileName);
  }
  if (static_cast<std::size_t>(st.st_size) > kDescriptionBufferSize) {
    ::close(fd);
    ShowMessage(DescriptionTooLargeMessage());
    RequestTermination();
    return false;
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
  if (got > kDescriptionBufferSize) {
    ShowMessage(DescriptionTooLargeMessage());
    RequestTermination();
    return false;
  }
  data.resize(got);
  lines = SplitDescriptionLines(DecodeDescription(data), lowerCase);
  return true;
}

}  // namespace discmenu

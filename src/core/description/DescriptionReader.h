// Reading of the encoded description files (Struct.cfs, Dialog.cfs, About.cfs) into lines of
// windows-1251 text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace discmenu {

using DescriptionLine = std::string;
using TDynamicStringArray = std::vector<DescriptionLine>;

// The read buffer of the format: larger files are refused.
inline constexpr std::size_t kDescriptionBufferSize = 131072;

// The file vanished or could not be read between the caller's existence test and the read.
class DescriptionIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Undoes the running sum and takes the text out of the odd positions (written from the end
// backwards). The length of the file enters the decoding, so `encoded` must be the whole file.
std::string DecodeDescription(std::string_view encoded);

// The inverse: a file whose decoding is `text`. The even positions carry filler bytes.
std::string EncodeDescription(std::string_view text);

// Cuts a decoded text at CR LF pairs; a lone CR or LF stays in its line. With lowerCase on, A-Z
// become a-z (and nothing else changes). An empty text gives one empty line.
TDynamicStringArray SplitDescriptionLines(std::string_view text, bool lowerCase);

// The message shown for a file larger than the buffer.
std::string DescriptionTooLargeMessage();

enum class DescriptionRead {
  Lines,     // the file was read and decoded into lines
  TooLarge,  // over the buffer size: no lines; callers show DescriptionTooLargeMessage and end
};

// Reads and decodes a description file (native path). A file that cannot be opened or read, or
// that is not a regular file, throws DescriptionIoError.
DescriptionRead ReadDescriptionFile(const std::string& nativeFileName, TDynamicStringArray& lines,
                                    bool lowerCase);

}  // namespace discmenu

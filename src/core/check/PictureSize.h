// The size of a picture read from its header alone (BMP, JPEG, PNG, GIF): enough to tell where
// a picture ends without decoding it, and without any GUI type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace discmenu {

struct TPictureSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TPictureSize&) const = default;
};

// The size a header gives, or nothing for a file that is no picture of these kinds (or whose
// header is cut short, or that is no regular file). `fileBytes`, when given, receives the
// file's length.
std::optional<TPictureSize> ReadPictureSize(const std::string& nativePath,
                                            int64_t* fileBytes = nullptr);
// The same for a file named relative to an open folder.
std::optional<TPictureSize> ReadPictureSizeAt(int folderFd, const char* name,
                                              int64_t* fileBytes = nullptr);

// The same from the first bytes of a file, for formats whose size stands at a fixed place (BMP,
// PNG, GIF); JPEG needs the file, since its size follows segments of any length.
std::optional<TPictureSize> FixedHeaderPictureSize(std::string_view head);

}  // namespace discmenu

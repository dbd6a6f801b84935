// The grammar that all description files share: keys found by plain substring search, values
// read from 1-based positions, lists, colours, window outlines, and the ordered key scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/DescriptionReader.h"

namespace discmenu {

using TDynamicIntArray = std::vector<int32_t>;

// 1-based position of the first occurrence of key in line, 0 when absent.
std::size_t KeyPos(std::string_view line, std::string_view key);

// The first run of digits at or after the 1-based start; -1 when there is none or it exceeds
// 2147483647. There is no sign.
int32_t ReadNumber(std::string_view line, std::size_t start);

// Characters from the 1-based start up to ';' or the end of the line, with characters of code 32
// or less trimmed from both ends.
std::string ReadValue(std::string_view line, std::size_t start);

// Three numbers as a Windows colour value (red in the low byte); see the format notes in the
// implementation for how the components are found.
uint32_t ReadColor(std::string_view line, std::size_t start);

// A list in square brackets, possibly over several lines; `current` moves to the line of the
// closing bracket (or the last line). Items are trimmed, empty ones dropped, drive-expanded.
void ReadList(const TDynamicStringArray& lines, std::size_t& current,
              std::vector<std::string>& items, std::string_view driveRoot);

// Whether a value names a file: "no" and an empty value both mean that the description names
// none (a start clip, a backdrop, a click sound).
bool NamesFile(std::string_view value);

// The first "<cd>" replaced by the drive root (the native DriveRoot of the run's base paths).
std::string ExpandDrive(std::string_view text, std::string_view driveRoot);

// Command texts word=first=second; both arguments are drive-expanded.
std::string FirstArgument(std::string_view command, std::string_view driveRoot);
std::string SecondArgument(std::string_view command, std::string_view driveRoot);

struct OutlinePoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const OutlinePoint&) const = default;
};
using TOutline = std::vector<OutlinePoint>;
inline constexpr std::size_t kOutlinePointStore = 2000;

// Reads the numbered points "xy0=…", "xy1=…" from `current` on; stops after a closing repeat of
// the first point, at the end of the lines, or when the point store is full. `current` is left
// where reading stopped.
TOutline ReadWindowOutline(const TDynamicStringArray& lines, std::size_t& current);

bool IndexOfNumber(const TDynamicIntArray& values, int32_t value, std::size_t& index);
// A-Z compared without regard to case.
bool ContainsName(const std::vector<std::string>& names, std::string_view text);

// Number of characters of a value in decimal, the sign of -1 included.
std::size_t DecimalLength(int64_t value);

// The ordered key scan: the keys of a block are sought one after the other, each from the line
// where the previous one was found; a line without the sought key is passed over. Once the end
// of the lines is reached every further key is missing.
class OrderedKeyScan {
 public:
  struct Hit {
    std::size_t line;  // index into the lines
    std::size_t pos;   // 1-based position of the key in that line
    const std::string& text;
  };

  OrderedKeyScan(const TDynamicStringArray& lines, std::size_t startLine)
      : lines_(lines), line_(startLine) {}

  std::optional<Hit> Find(std::string_view key);
  // The line where the last key was found (or where a reader moved the scan).
  std::size_t Line() const { return line_; }
  void SetLine(std::size_t line) { line_ = line; }
  bool Exhausted() const { return line_ >= lines_.size(); }

 private:
  const TDynamicStringArray& lines_;
  std::size_t line_;
};

}  // namespace discmenu

#include "core/description/ValueParsers.h"

#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Trims characters of code 32 or less (as unsigned bytes: Cyrillic letters are above 127).
std::string Trimmed(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace

std::size_t KeyPos(std::string_view line, std::string_view key) {
  const std::size_t p = line.find(key);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::size_t DecimalLength(int64_t value) { return std::to_string(value).size(); }

int32_t ReadNumber(std::string_view line, std::size_t start) {
  std::size_t i = start == 0 ? 0 : start - 1;
  while (i < line.size() && !IsDigit(line[i])) ++i;
  if (i >= line.size()) return -1;
  int64_t value = 0;
  for (; i < line.size() && IsDigit(line[i]); ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > 2147483647) return -1;
  }
  return static_cast<int32_t>(value);
}

std::string ReadValue(std::string_view line, std::size_t start) {
  if (start == 0 || start > line.size()) return {};
  const std::string_view rest = line.substr(start - 1);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ';' && rest[end] != '\0') ++end;
  return Trimmed(rest.substr(0, end));
}

uint32_t ReadColor(std::string_view line, std::size_t start) {
  // Each component is sought from where the previous component's scan began plus its length and
  // one separator, not from where its digits ended: that is how stored descriptions read.
  std::size_t q = start == 0 ? 1 : start;
  while (q <= line.size() && !IsDigit(line[q - 1])) ++q;
  const int32_t r = ReadNumber(line, q);
  q += DecimalLength(r) + 1;
  const int32_t g = ReadNumber(line, q);
  q += DecimalLength(g) + 1;
  const int32_t b = ReadNumber(line, q);
  return (static_cast<uint32_t>(r) & 255u) + 256u * (static_cast<uint32_t>(g) & 255u) +
         65536u * (static_cast<uint32_t>(b) & 255u);
}

void ReadList(const TDynamicStringArray& lines, std::size_t& current,
              std::vector<std::string>& items, std::string_view driveRoot) {
  items.clear();
  if (current >= lines.size()) return;
  const std::size_t open = lines[current].find('[');
  if (open == std::string::npos) return;
  std::size_t pos = open + 1;
  while (true) {
    const std::string& line = lines[current];
    std::string item;
    while (pos < line.size() && line[pos] != ';' && line[pos] != ']' && line[pos] != '\0') {
      item.push_back(line[pos]);
      ++pos;
    }
    if (std::string t = Trimmed(item); !t.empty()) items.push_back(std::move(t));
    if (pos < line.size() && line[pos] == ']') break;
    if (pos < line.size() && line[pos] == ';') {
      ++pos;
      continue;
    }
    // End of the line: the list goes on at the start of the next one, or ends with the lines.
    if (current + 1 >= lines.size()) break;
    ++current;
    pos = 0;
  }
  for (auto& item : items) item = ExpandDrive(item, driveRoot);
}

bool NamesFile(std::string_view value) { return !value.empty() && value != "no"; }

std::string ExpandDrive(std::string_view text, std::string_view driveRoot) {
  std::string out(text);
  const std::size_t p = out.find("<cd>");
  if (p != std::string::npos) out.replace(p, 4, driveRoot);
  return out;
}

std::string FirstArgument(std::string_view command, std::string_view driveRoot) {
  const std::size_t f = command.find('=');
  if (f == std::string_view::npos) return {};
  const std::size_t l = command.rfind('=');
  if (f == l) return ExpandDrive(command.substr(f + 1), driveRoot);
  return ExpandDrive(command.substr(f + 1, l - f - 1), driveRoot);
}

std::string SecondArgument(std::string_view command, std::string_view driveRoot) {
  const std::size_t f = command.find('=');
  const std::size_t l = command.rfind('=');
  if (f == std::string_view::npos || f == l) return {};
  return ExpandDrive(command.substr(l + 1), driveRoot);
}

TOutline ReadWindowOutline(const TDynamicStringArray& lines, std::size_t& current) {
  TOutline points;
  if (lines.empty()) return points;
  if (current >= lines.size()) current = lines.size() - 1;
  std::size_t k = 0;
  while (true) {
    const std::string& line = lines[current];
    while (points.size() < kOutlinePointStore) {
      const std::string key = "xy" + std::to_string(k);
      const std::size_t p = KeyPos(line, key);
      if (p == 0) break;
      const std::size_t xStart = p + 2 + DecimalLength(static_cast<int64_t>(k)) + 1;
      const int32_t x = ReadNumber(line, xStart);
      const int32_t y = ReadNumber(line, xStart + DecimalLength(x));
      points.push_back({x, y});
      ++k;
    }
    if (points.size() >= kOutlinePointStore) break;  // the store is full: the outline ends
    if (points.size() >= 2 && points.back() == points.front()) break;
    if (current + 1 >= lines.size()) break;
    ++current;
  }
  return points;
}

bool IndexOfNumber(const TDynamicIntArray& values, int32_t value, std::size_t& index) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == value) {
      index = i;
      return true;
    }
  }
  return false;
}

bool ContainsName(const std::vector<std::string>& names, std::string_view text) {
  for (const auto& name : names)
    if (EqualsIgnoringAsciiCase(name, text)) return true;
  return false;
}

std::optional<OrderedKeyScan::Hit> OrderedKeyScan::Find(std::string_view key) {
  while (line_ < lines_.size()) {
    const std::size_t p = KeyPos(lines_[line_], key);
    if (p != 0) return Hit{line_, p, lines_[line_]};
    ++line_;
  }
  return std::nullopt;
}

}  // namespace discmenu

// Arbitrary bytes as an encoded description file: decoding, line splitting, every value parser
// and both description passes must hold their invariants and stay within time and memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/description/MenuPasses.h"
#include "core/description/ValueParsers.h"
#include "core/platform/Paths.h"

using namespace discmenu;

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A cheap position source taken from the input itself, so the fuzzer can steer it.
struct Positions {
  std::string_view seed;
  std::size_t next = 0;
  std::size_t Take(std::size_t limit) {
    if (seed.empty() || limit == 0) return 1;
    const auto byte = static_cast<unsigned char>(seed[next++ % seed.size()]);
    return 1 + (byte * 131u + next) % limit;
  }
};

// The decoding as the format states it, byte by byte, to hold the program's faster decoder to.
std::string ReferenceDecode(std::string_view a) {
  const std::size_t n = a.size();
  std::string b(n, '\0');
  unsigned added = n % 256;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned ak = static_cast<unsigned char>(a[k]);
    if (k == 0) {
      b[0] = static_cast<char>(ak);
      continue;
    }
    b[k] = static_cast<char>((static_cast<unsigned char>(b[k - 1]) + ak + added) % 256);
    added = (2 * added) % 256;
  }
  const std::size_t m = n / 2;
  std::string t(m, '\0');
  for (std::size_t i = 0; i < m; ++i) t[i] = b[2 * (m - 1 - i) + 1];
  return t;
}

void CheckValue(const std::string& value) {
  if (value.empty()) return;
  Check(static_cast<unsigned char>(value.front()) > 32, "value starts with a blank");
  Check(static_cast<unsigned char>(value.back()) > 32, "value ends with a blank");
  Check(value.find(';') == std::string::npos, "value holds a delimiter");
}

// The base paths every run uses: ProgramDir and DriveRoot with native bytes windows-1251 cannot
// write, as a disc mounted below such a folder has them.
const TBasePaths& Paths() {
  static const TBasePaths paths = [] {
    TBasePaths p;
    p.ProgramDir = "/disc/\xE7\x94\xA8/";
    p.DriveRoot = "/media/cd/";
    return p;
  }();
  return paths;
}

void ParsersOnLine(const TDynamicStringArray& lines, std::size_t i, Positions& positions) {
  const std::string& line = lines[i];
  const std::size_t starts[] = {1,
                                line.size(),
                                line.size() + 1,
                                line.size() + 2,
                                positions.Take(line.size() + 2),
                                positions.Take(line.size() + 2)};
  for (std::size_t start : starts) {
    Check(ReadNumber(line, start) >= -1, "number below -1");
    CheckValue(ReadValue(line, start));
    Check(ReadColor(line, start) <= 0xFFFFFFu, "colour beyond 24 bits");
  }
  ExpandDrive(line, Paths().DriveRoot);
  FirstArgument(line, Paths().DriveRoot);
  SecondArgument(line, Paths().DriveRoot);

  std::size_t current = i;
  std::vector<std::string> items;
  ReadList(lines, current, items, Paths().DriveRoot);
  Check(current >= i && current < lines.size(), "list left the lines");
  for (const auto& item : items) Check(!item.empty(), "empty list item");

  current = i;
  const TOutline outline = ReadWindowOutline(lines, current);
  Check(current >= i && current < lines.size(), "outline left the lines");
  Check(outline.size() <= kOutlinePointStore, "outline beyond the point store");
}

void CheckElements(const TMenuElements& e) {
  const std::size_t maxScreens = static_cast<std::size_t>(kMaxScreenIndex) + 1;
  Check(e.ButtonsByScreen.size() <= maxScreens, "too many button screens");
  Check(e.SingleSwitchesByScreen.size() <= maxScreens, "too many switch screens");
  Check(e.GroupSwitchesByScreen.size() <= maxScreens, "too many group screens");
  Check(e.BackgroundByScreen.size() <= maxScreens, "too many backgrounds");
  auto screenOk = [](int32_t s) { return s >= 0 && s <= kMaxScreenIndex; };
  for (const auto& r : e.Html) Check(screenOk(r.screen), "frame screen");
  for (const auto& r : e.FindTxt) Check(screenOk(r.screen), "search box screen");
  for (const auto& r : e.PathInput) Check(screenOk(r.screen), "path box screen");
  for (const auto& r : e.Clip) Check(screenOk(r.screen), "clip screen");
  for (const auto& r : e.Text) Check(screenOk(r.screen), "text screen");
  for (const auto& r : e.Image) {
    Check(screenOk(r.screen), "picture area screen");
    Check(r.dir.empty() || r.dir.back() == '\\', "picture folder without backslash");
  }
}

// Everything that reads a decoded text: both lower-casing modes, both passes, every parser.
void RunText(const std::string& text, Positions& positions) {
  for (bool lowerCase : {true, false}) {
    const TDynamicStringArray lines = SplitDescriptionLines(text, lowerCase);
    Check(!lines.empty(), "no lines");
    std::size_t joined = 0;
    for (const auto& line : lines) joined += line.size();
    Check(joined + 2 * (lines.size() - 1) == text.size(), "lines do not cover the text");

    TWindowSettings window;
    WindowSettingsPass(lines, Paths(), window);
    Check(window.Outline.size() <= kOutlinePointStore, "window outline beyond the point store");
    TMenuElements elements;
    ElementPass(lines, window, Paths(), elements);
    CheckElements(elements);

    // Lists and outlines run on over the following lines: start them on a bounded number of
    // lines (the first ones and some the input picks) to keep one run linear in the input.
    constexpr std::size_t kParsedLines = 48;
    for (std::size_t i = 0; i < lines.size() && i < kParsedLines; ++i)
      ParsersOnLine(lines, i, positions);
    for (std::size_t n = 0; n < kParsedLines && lines.size() > kParsedLines; ++n)
      ParsersOnLine(lines, positions.Take(lines.size()) - 1, positions);

    const std::vector<std::string> names(lines.begin(),
                                         lines.begin() + std::min<std::size_t>(lines.size(), 64));
    ContainsName(names, lines.back());
    TDynamicIntArray numbers;
    for (const auto& line : names) numbers.push_back(ReadNumber(line, 1));
    std::size_t index = 0;
    if (IndexOfNumber(numbers, numbers.back(), index))
      Check(numbers[index] == numbers.back(), "index of number");

    OrderedKeyScan scan(lines, positions.Take(lines.size()) - 1);
    for (std::string_view key : {"vx", "vy", "fn1", "go", "hint", "wav", "[", "xy0"}) {
      const std::size_t before = scan.Line();
      if (auto hit = scan.Find(key)) {
        Check(hit->line >= before && hit->pos >= 1, "scan went back");
        Check(hit->text.compare(hit->pos - 1, key.size(), key) == 0, "scan position");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The reader refuses larger files before decoding anything.
  if (size > kDescriptionBufferSize) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Positions positions{input};

  // The input as an encoded file.
  const std::string text = DecodeDescription(input);
  Check(text == ReferenceDecode(input), "decoding differs from the format");
  Check(DecodeDescription(EncodeDescription(text)) == text, "encoder round trip");
  RunText(text, positions);

  // The input as the text of a file: every changed byte of an encoded file changes the whole
  // decoded text through the running sum, so the parsers are reached far better this way.
  if (size <= kDescriptionBufferSize / 2) {
    const std::string plain = DecodeDescription(EncodeDescription(input));
    Check(plain == input, "text round trip");
    RunText(plain, positions);
  }
  return 0;
}

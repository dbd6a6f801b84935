// The value parsers that every description file shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description/ValueParsers.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

struct NumberCase {
  std::string line;
  std::size_t start;
  int32_t expected;
};

TEST(ReadNumber, FirstRunOfDigitsFromTheStart) {
  const NumberCase cases[] = {
      {"vx=10;vy=20", 1, 10},
      {"vx=10;vy=20", 7, 20},  // the position of "vy"
      {"5x=7", 1, 5},
      {"5x=7", 2, 7},
      {"vx=10", 5, 0},  // started inside the digits
      {"x=-5", 1, 5},   // no sign
      {"x=007", 1, 7},
      {"x=000000000000000000000012", 1, 12},
      {"x=0", 1, 0},
      {"x=2147483647", 1, 2147483647},
      {"x=2147483648", 1, -1},
      {"x=99999999999999999999999", 1, -1},
      {"x=12a34", 1, 12},
      {"abc", 1, -1},
      {"", 1, -1},
      {"x=1", 4, -1},   // past the end
      {"x=1", 99, -1},  // far past the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.start));
    EXPECT_EQ(ReadNumber(c.line, c.start), c.expected);
  }
}

struct ValueCase {
  std::string line;
  std::size_t start;
  std::string expected;
};

TEST(ReadValue, UpToDelimiterAndTrimmed) {
  const ValueCase cases[] = {
      {"hint=a;b", 6, "a"},
      {"vx=10;vy=20", 7, "vy=20"},
      {"fn1=  pic.bmp  ;x", 5, "pic.bmp"},
      {"title=\t Menu \x01\x1f", 7, "Menu"},
      {"key:value", 5, "value"},  // the separator is not checked
      {"hint=a;;b", 8, ""},
      {"a=", 3, ""},
      {"a=b", 4, ""},   // just past the end
      {"a=b", 50, ""},  // far past the end
      {std::string("a=b\0c", 5), 3, "b"},
      {Cp1251Text("hint= Привет мир ;x"), 6, Cp1251Text("Привет мир")},
      {"x=\xA0v\xA0", 3, "\xA0v\xA0"},  // a no-break space (160) is no blank here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.start));
    EXPECT_EQ(ReadValue(c.line, c.start), c.expected);
  }
}

struct ColorCase {
  const char* name;
  std::string line;
  std::size_t start;
  uint32_t expected;
};

TEST(ReadColor, ThreeComponentsInWindowsLayout) {
  const ColorCase cases[] = {
      {"pure red", "color=255,0,0", 7, 255},
      {"mixed", "color=0,128,255", 7, 0 + 128 * 256 + 255 * 65536},
      {"comma and space", "color=10, 20, 30", 7, 10 + 20 * 256 + 30 * 65536},
      {"long separator before blue", "color=1,2,    3", 7, 1 + 2 * 256 + 3 * 65536},
      {"start before the digits", "bgcolor= 1,2,3", 1, 1 + 2 * 256 + 3 * 65536},
      // Leading zeros: the second number is sought from inside the first one's digits.
      {"leading zeros", "color=007,0,0", 7, 7 + 7 * 256},
      // Steps count from where the previous scan began: green is found at the '2' from the
      // second comma, blue then reads the same '2'.
      {"double separator", "color=1,,,2,3", 7, 1 + 2 * 256 + 2 * 65536},
      {"component above 255", "color=300,256,511", 7, 44 + 0 * 256 + 255 * 65536},
      {"missing blue", "color=1,2", 7, 1 + 2 * 256 + 255 * 65536},
      {"no digits at all", "color=", 7, 0xFFFFFF},
      {"start past the end", "c=1", 9, 0xFFFFFF},
      {"followed by another key", "color=1,2,3;value=9", 7, 1 + 2 * 256 + 3 * 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadColor(c.line, c.start), c.expected);
  }
}

struct ListCase {
  const char* name;
  TDynamicStringArray lines;
  std::size_t current;
  std::vector<std::string> items;
  std::size_t currentAfter;
};

TEST(ReadList, ItemsAcrossLines) {
  const ListCase cases[] = {
      {"empty list", {"list=[]"}, 0, {}, 0},
      {"brackets on two lines", {"list=[", "]", "next"}, 0, {}, 1},
      {"one line", {"list=[a;b;c]"}, 0, {"a", "b", "c"}, 0},
      {"double semicolons", {"list=[a;;b;]"}, 0, {"a", "b"}, 0},
      {"blank items dropped", {"list=[ a ; ;\tb ]"}, 0, {"a", "b"}, 0},
      {"text after the bracket ignored", {"list=[a]b];c"}, 0, {"a"}, 0},
      {"no bracket", {"list=a;b"}, 0, {}, 0},
      {"several lines", {"bgsounddef=[a;", "b", "c]", "next]"}, 0, {"a", "b", "c"}, 2},
      {"several items a line", {"x=[a", "b;c", "", "d]", "e"}, 0, {"a", "b", "c", "d"}, 3},
      {"missing closing bracket", {"x=[a", "b"}, 0, {"a", "b"}, 1},
      {"starts on the current line", {"y=[z]", "x=[a]"}, 1, {"a"}, 1},
      {"first bracket of the line", {"[p] x=[a]"}, 0, {"p"}, 0},
      {"Cyrillic items",
       {Cp1251Text("x=[Песня один; Два]")},
       0,
       {Cp1251Text("Песня один"), Cp1251Text("Два")},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t current = c.current;
    std::vector<std::string> items = {"stale"};
    ReadList(c.lines, current, items, "/media/cd/");
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(current, c.currentAfter);
  }
}

TEST(ReadList, ItemsAreDriveExpanded) {
  const TDynamicStringArray lines = {"x=[<cd>a.mp3; b<cd>c<cd>; plain]"};
  std::size_t current = 0;
  std::vector<std::string> items;
  ReadList(lines, current, items, "/media/cd/");
  EXPECT_EQ(items, (std::vector<std::string>{"/media/cd/a.mp3", "b/media/cd/c<cd>", "plain"}));
}

TEST(NamesFile, OnlyTheExactNoAndTheEmptyValueNameNone) {
  // Dialog descriptions keep their case: "No" there is a file's name.
  const std::pair<std::string, bool> cases[] = {
      {"", false},    {"no", false},    {"click.wav", true}, {"No", true},
      {"none", true}, {"no.wav", true}, {"n", true},
  };
  for (const auto& [value, names] : cases) EXPECT_EQ(NamesFile(value), names) << value;
}

TEST(ExpandDrive, OnlyTheFirstLowerCaseOccurrence) {
  const std::pair<std::string, std::string> cases[] = {
      {"<cd>setup\\setup.exe", "d:\\setup\\setup.exe"},
      {"<cd>a<cd>b", "d:\\a<cd>b"},
      {"x<cd>", "xd:\\"},
      {"<CD>setup.exe", "<CD>setup.exe"},
      {"<cd", "<cd"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandDrive(in, "d:\\"), out) << in;
}

TEST(ExpandDrive, TheDriveRootKeepsItsNativeBytes) {
  // A disc mounted under a name windows-1251 cannot write: the root goes in byte for byte and
  // the description's text around it stays windows-1251.
  const std::string root = "/media/\xE7\x94\xA8\xE6\x88\xB7/";  // "用户" in UTF-8
  EXPECT_EQ(ExpandDrive(Cp1251Text("<cd>музыка\\a.mp3"), root), root + Cp1251Text("музыка\\a.mp3"));
  EXPECT_EQ(FirstArgument(Cp1251Text("run=<cd>игра.exe=<cd>"), root),
            root + Cp1251Text("игра.exe"));
  EXPECT_EQ(SecondArgument("run=x=<cd>y", root), root + "y");
}

struct ArgumentCase {
  std::string command;
  std::string first;
  std::string second;
};

TEST(CommandArguments, SplitAtFirstAndLastEqualsSign) {
  const ArgumentCase cases[] = {
      {"a=b=c=d", "b=c", "d"},
      {"a=b=c", "b", "c"},
      {"html2=<cd>docs\\index.htm", "/media/cd/docs\\index.htm", ""},
      {"exit", "", ""},
      {"", "", ""},
      {"a=", "", ""},
      {"a==", "", ""},
      {"=x", "x", ""},
      {"run= prog.exe =  arg ", " prog.exe ", "  arg "},  // nothing is trimmed
      {"copy=<cd>x=<cd>y<cd>", "/media/cd/x", "/media/cd/y<cd>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(FirstArgument(c.command, "/media/cd/"), c.first);
    EXPECT_EQ(SecondArgument(c.command, "/media/cd/"), c.second);
  }
}

struct OutlineCase {
  const char* name;
  TDynamicStringArray lines;
  std::size_t current;
  TOutline points;
  std::size_t currentAfter;
};

TEST(ReadWindowOutline, NumberedPointsUntilTheClosingRepeat) {
  const OutlineCase cases[] = {
      {"one point a line",
       {"vertex", "xy0=0,0", "xy1=100,0", "xy2=100,50", "xy3=0,50", "xy4=0,0", "title=x"},
       0,
       {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}},
       5},
      {"several points a line",
       {"vertex;xy0=1,2;xy1=10,2;xy2=10,20;xy3=1,2", "xy4=5,5"},
       0,
       {{1, 2}, {10, 2}, {10, 20}, {1, 2}},
       0},
      {"a repeat in the middle of a line does not stop the line",
       {"xy0=1,1;xy1=9,9;xy2=1,1;xy3=4,4", "xy4=1,1", "after"},
       0,
       {{1, 1}, {9, 9}, {1, 1}, {4, 4}, {1, 1}},
       1},
      {"lines without the next point are passed over",
       {"xy0=1,1", "nothing", "xy2=7,7", "xy1=2,2;xy2=1,1", "after"},
       0,
       {{1, 1}, {2, 2}, {1, 1}},
       3},
      {"missing closing point ends with the lines",
       {"xy0=1,1", "xy1=2,2", "other", "xy2=3,3"},
       0,
       {{1, 1}, {2, 2}, {3, 3}},
       3},
      {"a single point does not close", {"xy0=5,5", "x"}, 0, {{5, 5}}, 1},
      {"two equal points close", {"xy0=5,5", "xy1=5,5", "xy2=6,6"}, 0, {{5, 5}, {5, 5}}, 1},
      // y is sought from x's start plus the length of x, inside the digits of x.
      {"space after the equals sign", {"xy0= 10,20"}, 0, {{10, 0}}, 0},
      {"reading starts on the current line",
       {"xy0=9,9", "xy0=1,1;xy1=1,1"},
       1,
       {{1, 1}, {1, 1}},
       1},
      {"no points", {"vertex", "title=x"}, 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t current = c.current;
    EXPECT_EQ(ReadWindowOutline(c.lines, current), c.points);
    EXPECT_EQ(current, c.currentAfter);
  }
}

TEST(ReadWindowOutline, TwoDigitPointNumbersAfterTen) {
  TDynamicStringArray lines;
  for (int k = 0; k < 12; ++k)
    lines.push_back("xy" + std::to_string(k) + "=" + std::to_string(k * 10) + "," +
                    std::to_string(k));
  lines.push_back("xy12=0,0");
  std::size_t current = 0;
  const TOutline points = ReadWindowOutline(lines, current);
  ASSERT_EQ(points.size(), 13u);
  EXPECT_EQ(points[11], (OutlinePoint{110, 11}));
  EXPECT_EQ(points[12], (OutlinePoint{0, 0}));
  EXPECT_EQ(current, 12u);
}

TEST(ReadWindowOutline, PointStoreHolds2000Points) {
  // 2500 points on one line that never close: the store takes 2000 and reading stops there.
  std::string line;
  for (int k = 0; k < 2500; ++k)
    line += "xy" + std::to_string(k) + "=" + std::to_string(k + 1) + ",7;";
  const TDynamicStringArray lines = {line, "xy2000=1,1", "more"};
  std::size_t current = 0;
  const TOutline points = ReadWindowOutline(lines, current);
  ASSERT_EQ(points.size(), kOutlinePointStore);
  EXPECT_EQ(points.front(), (OutlinePoint{1, 7}));
  EXPECT_EQ(points.back(), (OutlinePoint{2000, 7}));
  EXPECT_EQ(current, 0u);
}

TEST(IndexOfNumber, FirstIndexOfTheValue) {
  const TDynamicIntArray values = {5, 7, 5, -1};
  std::size_t index = 99;
  EXPECT_TRUE(IndexOfNumber(values, 5, index));
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(IndexOfNumber(values, 7, index));
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(IndexOfNumber(values, -1, index));
  EXPECT_EQ(index, 3u);
  index = 99;
  EXPECT_FALSE(IndexOfNumber(values, 9, index));
  EXPECT_FALSE(IndexOfNumber({}, 0, index));
  EXPECT_EQ(index, 99u);
}

TEST(ContainsName, WholeNamesWithLatinCaseIgnored) {
  const std::vector<std::string> names = {"Readme.TXT", Cp1251Text("Привет")};
  EXPECT_TRUE(ContainsName(names, "readme.txt"));
  EXPECT_TRUE(ContainsName(names, "README.txt"));
  EXPECT_TRUE(ContainsName(names, Cp1251Text("Привет")));
  EXPECT_FALSE(ContainsName(names, Cp1251Text("привет")));  // Cyrillic case counts
  EXPECT_FALSE(ContainsName(names, "readme"));
  EXPECT_FALSE(ContainsName(names, "readme.txt "));
  EXPECT_FALSE(ContainsName({}, ""));
}

TEST(OrderedKeyScan, KeysInOrderLineAfterLine) {
  const TDynamicStringArray lines = {"head vx=1", "nothing", "vy=2;fn=3", "vx=9", "tail"};
  OrderedKeyScan scan(lines, 0);
  auto vx = scan.Find("vx");
  ASSERT_TRUE(vx);
  EXPECT_EQ(vx->line, 0u);
  EXPECT_EQ(vx->pos, 6u);
  auto vy = scan.Find("vy");
  ASSERT_TRUE(vy);
  EXPECT_EQ(vy->line, 2u);
  EXPECT_EQ(vy->pos, 1u);
  // A later key on the same line is found there, even before the previous one.
  auto vyAgain = scan.Find("vy");
  ASSERT_TRUE(vyAgain);
  EXPECT_EQ(vyAgain->line, 2u);
  // The scan never goes back: this "vx" comes from line 3, not line 0.
  auto vx2 = scan.Find("vx");
  ASSERT_TRUE(vx2);
  EXPECT_EQ(vx2->line, 3u);
  EXPECT_EQ(ReadNumber(vx2->text, vx2->pos), 9);
  EXPECT_FALSE(scan.Exhausted());
  // A missing key runs to the end; every later key is missing then, even one that exists.
  EXPECT_FALSE(scan.Find("zz"));
  EXPECT_TRUE(scan.Exhausted());
  EXPECT_FALSE(scan.Find("tail"));
}

TEST(OrderedKeyScan, StartLinePastTheEndFindsNothing) {
  const TDynamicStringArray lines = {"vx=1"};
  OrderedKeyScan scan(lines, 1);
  EXPECT_FALSE(scan.Find("vx"));
  EXPECT_TRUE(scan.Exhausted());
}

}  // namespace
}  // namespace discmenu

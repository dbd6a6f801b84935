// The encoded description format: decoding, line splitting, the encoder, and reading files with
// the buffer limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

// A decoder written straight from the format's description, kept apart from the program's own:
// B[0] = A[0]; B[k] = B[k-1] + A[k] + c_k with c_1 = L mod 256 and c_(k+1) = 2 c_k (all mod 256);
// the text is B at the odd positions, read from the end of the stream backwards.
std::string ReferenceDecode(const std::string& a) {
  const std::size_t n = a.size();
  std::vector<unsigned> b(n);
  unsigned c = n % 256;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned ak = static_cast<unsigned char>(a[k]);
    if (k == 0) {
      b[0] = ak;
    } else {
      b[k] = (b[k - 1] + ak + c) % 256;
      c = (2 * c) % 256;
    }
  }
  const std::size_t m = n / 2;
  std::string t(m, '\0');
  for (std::size_t i = 0; i < m; ++i) t[i] = static_cast<char>(b[2 * (m - 1 - i) + 1]);
  return t;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::string RandomBytes(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(0, 255);
  std::string s(n, '\0');
  for (auto& ch : s) ch = static_cast<char>(dist(gen));
  return s;
}

// Hand-computed decodings.
//  {10 20 30 40}: L=4, c=4,8,16: B = 10, 34, 6C, BC; T = B3 B1.
//  {10 20 30 40 50}: L=5, c=5,10,20: B = 10, 35, 6F, C3, ..; T = B3 B1, the last byte unused.
//  {00 41}: L=2, c=2: B1 = 43 ('C').
//  one byte: no text.
struct HandCase {
  const char* name;
  std::string encoded;
  std::string text;
};

TEST(DecodeDescription, HandComputedFiles) {
  const HandCase cases[] = {
      {"empty", "", ""},
      {"one byte", Bytes({0x55}), ""},
      {"two bytes", Bytes({0x00, 0x41}), "C"},
      {"four bytes", Bytes({0x10, 0x20, 0x30, 0x40}), Bytes({0xBC, 0x34})},
      {"odd length", Bytes({0x10, 0x20, 0x30, 0x40, 0x50}), Bytes({0xC3, 0x35})},
      {"odd length, other last byte", Bytes({0x10, 0x20, 0x30, 0x40, 0xEE}), Bytes({0xC3, 0x35})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeDescription(c.encoded), c.text);
    EXPECT_EQ(ReferenceDecode(c.encoded), c.text);  // the reference agrees with the hand
  }
}

TEST(DecodeDescription, MatchesReferenceForManyLengths) {
  // Lengths around the points where the added values change: the first eight bytes, and
  // lengths whose value modulo 256 is 0, 1 or 255.
  for (std::size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 10u, 17u, 255u, 256u, 257u, 258u, 511u, 512u, 513u,
                        1000u, 4096u, 131071u, 131072u}) {
    SCOPED_TRACE(n);
    const std::string file = RandomBytes(n, static_cast<uint32_t>(n));
    EXPECT_EQ(DecodeDescription(file), ReferenceDecode(file));
  }
}

TEST(DecodeDescription, AddedValuesDependOnLengthModulo256) {
  // The same first bytes decode differently when the file length differs modulo 256: with L=258
  // (s=2) the second byte gets 2 added; with L=256 nothing is added anywhere.
  std::string a(258, '\x01');
  std::string b(256, '\x01');
  const std::string ta = DecodeDescription(a);
  const std::string tb = DecodeDescription(b);
  // B[1] is the last character of the text.
  EXPECT_EQ(static_cast<unsigned char>(ta.back()), 1 + 1 + 2);
  EXPECT_EQ(static_cast<unsigned char>(tb.back()), 1 + 1);
}

TEST(DecodeDescription, FilesOf256And512BytesHaveNoAddedValue) {
  // With no added value the stream is the plain running sum; all ones give B[k] = k + 1.
  for (std::size_t n : {256u, 512u}) {
    SCOPED_TRACE(n);
    const std::string text = DecodeDescription(std::string(n, '\x01'));
    const std::size_t m = n / 2;
    ASSERT_EQ(text.size(), m);
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t k = 2 * (m - 1 - i) + 1;
      ASSERT_EQ(static_cast<unsigned char>(text[i]), (k + 1) % 256) << "i=" << i;
    }
  }
}

TEST(DecodeDescription, AddedValueEndsAfterEighthByte) {
  // L=257: c_1..c_8 = 1,2,...,128 (sum 255), then 0. With a file of zeros B[k] for k >= 8 stays
  // at 255, so every character but the last four (B[7], B[5], B[3], B[1]) is 255.
  const std::string text = DecodeDescription(std::string(257, '\0'));
  ASSERT_EQ(text.size(), 128u);
  for (std::size_t i = 0; i < 124; ++i) ASSERT_EQ(static_cast<unsigned char>(text[i]), 255) << i;
  EXPECT_EQ(static_cast<unsigned char>(text[124]), 1 + 2 + 4 + 8 + 16 + 32 + 64);  // B[7]
  EXPECT_EQ(static_cast<unsigned char>(text[125]), 1 + 2 + 4 + 8 + 16);            // B[5]
  EXPECT_EQ(static_cast<unsigned char>(text[126]), 1 + 2 + 4);                     // B[3]
  EXPECT_EQ(static_cast<unsigned char>(text[127]), 1);                             // B[1]
}

TEST(EncodeDescription, RoundTripsThroughTheFormat) {
  std::vector<std::string> texts = {
      "",
      "a",
      "abc",
      "title=menu\r\nvertex\r\n",
      Cp1251Text("title=Моё меню\r\nhint=Выход"),
      std::string("\0\0\0", 3),
      RandomBytes(1, 1),
      RandomBytes(127, 2),
      RandomBytes(128, 3),
      RandomBytes(129, 4),
      RandomBytes(255, 5),
      RandomBytes(4097, 6),
      RandomBytes(65536, 7),
  };
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
  texts.push_back(allBytes);
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    const std::string encoded = EncodeDescription(text);
    EXPECT_EQ(encoded.size(), 2 * text.size());
    // The reference decoder, not only the program's, must read the encoder's output.
    EXPECT_EQ(ReferenceDecode(encoded), text);
    EXPECT_EQ(DecodeDescription(encoded), text);
  }
}

struct SplitCase {
  const char* name;
  std::string text;
  bool lowerCase;
  std::vector<std::string> lines;
};

TEST(SplitDescriptionLines, CutsAtCrLfOnlyAndLowersLatinLetters) {
  const SplitCase cases[] = {
      {"empty text", "", false, {""}},
      {"no break", "abc", false, {"abc"}},
      {"two lines", "a\r\nb", false, {"a", "b"}},
      {"trailing CR LF gives an empty last line", "a\r\nb\r\n", false, {"a", "b", ""}},
      {"only CR LF", "\r\n", false, {"", ""}},
      {"empty lines", "\r\n\r\n", false, {"", "", ""}},
      {"lone CR and lone LF stay", "a\rb\nc", false, {"a\rb\nc"}},
      {"CR before CR LF", "a\r\r\nb", false, {"a\r", "b"}},
      {"LF before CR LF", "a\n\r\nb", false, {"a\n", "b"}},
      {"LF CR is no break", "a\n\rb", false, {"a\n\rb"}},
      {"trailing lone CR", "a\r", false, {"a\r"}},
      {"case kept when off", "Title=Menu", false, {"Title=Menu"}},
      {"Latin lowered", "Title=Menu\r\nVX=1", true, {"title=menu", "vx=1"}},
      {"neighbours of A-Z unchanged", "@AZ[`az{", true, {"@az[`az{"}},
      {"Cyrillic unchanged", Cp1251Text("Title=Меню ЁЖ"), true, {Cp1251Text("title=Меню ЁЖ")}},
      {"NUL kept", std::string("a\0B", 3), true, {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitDescriptionLines(c.text, c.lowerCase), c.lines);
  }
}

TEST(SplitDescriptionLines, LowerCasingTouchesOnlyAToZ) {
  std::string all;
  for (int i = 0; i < 256; ++i)
    if (i != '\r') all.push_back(static_cast<char>(i));
  const auto lines = SplitDescriptionLines(all, true);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto in = static_cast<unsigned char>(all[i]);
    const auto out = static_cast<unsigned char>(lines[0][i]);
    EXPECT_EQ(out, (in >= 'A' && in <= 'Z') ? in + 32 : in) << "byte " << unsigned(in);
  }
}

class ReadDescriptionFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Write(const std::string& name, const std::string& data) {
    const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(ReadDescriptionFileTest, ReadsDecodesAndSplits) {
  const std::string text = Cp1251Text("Title=Меню\r\nVX=10;vy=20\r\n");
  const std::string path = Write("Struct.cfs", EncodeDescription(text));
  TDynamicStringArray lines = {"stale"};
  ASSERT_EQ(ReadDescriptionFile(path, lines, true), DescriptionRead::Lines);
  EXPECT_EQ(lines, (TDynamicStringArray{Cp1251Text("title=Меню"), "vx=10;vy=20", ""}));
  ASSERT_EQ(ReadDescriptionFile(path, lines, false), DescriptionRead::Lines);
  EXPECT_EQ(lines, (TDynamicStringArray{Cp1251Text("Title=Меню"), "VX=10;vy=20", ""}));
}

TEST_F(ReadDescriptionFileTest, EmptyFileGivesOneEmptyLine) {
  const std::string path = Write("Empty.cfs", "");
  TDynamicStringArray lines;
  ASSERT_EQ(ReadDescriptionFile(path, lines, true), DescriptionRead::Lines);
  EXPECT_EQ(lines, TDynamicStringArray{""});
}

TEST_F(ReadDescriptionFileTest, FileOfExactlyTheBufferSizeIsAccepted) {
  // 131072 bytes: 65536 characters of text, decoded with no added value (131072 mod 256 = 0).
  std::string text;
  while (text.size() < 65536 - 4) text += "ab\r\n";
  text += "tail";
  ASSERT_EQ(text.size(), 65536u);
  const std::string encoded = EncodeDescription(text);
  ASSERT_EQ(encoded.size(), kDescriptionBufferSize);
  const std::string path = Write("Big.cfs", encoded);
  TDynamicStringArray lines;
  ASSERT_EQ(ReadDescriptionFile(path, lines, false), DescriptionRead::Lines);
  ASSERT_EQ(lines.size(), (65536u - 4) / 4 + 1);
  EXPECT_EQ(lines.front(), "ab");
  EXPECT_EQ(lines.back(), "tail");
}

TEST_F(ReadDescriptionFileTest, LargerFileIsRefusedAsTooLarge) {
  // The reader only reports it; start-up shows the size message and ends.
  const std::string path = Write("Huge.cfs", std::string(kDescriptionBufferSize + 1, 'x'));
  TDynamicStringArray lines = {"stale", "lines"};
  EXPECT_EQ(ReadDescriptionFile(path, lines, true), DescriptionRead::TooLarge);
  EXPECT_TRUE(lines.empty());
}

TEST(DescriptionTooLargeMessage, NamesTheBufferSize) {
  EXPECT_EQ(DescriptionTooLargeMessage(),
            Cp1251Text("Размер файла больше 131072 байт и он не вошел в буфер."
                       "Уменьшить размер файла, либо звонить в офис."));
}

TEST_F(ReadDescriptionFileTest, MissingFileRaisesAnIoError) {
  TDynamicStringArray lines;
  EXPECT_THROW(ReadDescriptionFile(dir_.filePath("Gone.cfs").toStdString(), lines, true),
               DescriptionIoError);
}

TEST_F(ReadDescriptionFileTest, FolderInsteadOfFileRaisesAnIoError) {
  TDynamicStringArray lines;
  EXPECT_THROW(ReadDescriptionFile(dir_.path().toStdString(), lines, true), DescriptionIoError);
}

TEST_F(ReadDescriptionFileTest, FifoIsRefusedWithoutWaiting) {
  const std::string path = dir_.filePath("Struct.cfs").toStdString();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  TDynamicStringArray lines;
  EXPECT_THROW(ReadDescriptionFile(path, lines, true), DescriptionIoError);
}

}  // namespace
}  // namespace discmenu

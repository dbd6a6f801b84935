#include "core/platform/TextCodec.h"

#include <QList>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace discmenu {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, unsigned char> map;
    for (int i = 0; i < 128; ++i) map.emplace(kHighHalf[i], static_cast<unsigned char>(0x80 + i));
    return map;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::optional<unsigned char> ByteFor(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  const auto& table = ReverseTable();
  auto it = table.find(cp);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::string Utf8FromCp1251(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char ch : cp1251) {
    auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(kHighHalf[b - 0x80]));
  }
  return out;
}

QString QStringFromCp1251(std::string_view cp1251) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1251.size()));
  for (char ch : cp1251) {
    auto b = static_cast<unsigned char>(ch);
    out.append(QChar(b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80]));
  }
  return out;
}

std::optional<std::string> Cp1251FromQString(const QString& text, std::size_t* badIndex) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  std::size_t index = 0;
  for (char32_t cp : text.toUcs4()) {
    auto b = ByteFor(cp);
    if (!b) {
      if (badIndex) *badIndex = index;
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*b));
    ++index;
  }
  return out;
}

std::optional<std::string> Cp1251FromUtf8(std::string_view utf8, std::size_t* badIndex) {
  // Decoding through QString reports malformed UTF-8 as U+FFFD, which windows-1251 cannot hold, so
  // broken input is refused like any other unrepresentable character.
  return Cp1251FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                           badIndex);
}

std::string Cp1251FromQStringLossy(const QString& text) {
  std::string out;
  for (char32_t cp : text.toUcs4()) out.push_back(static_cast<char>(ByteFor(cp).value_or('?')));
  return out;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void AsciiLowerInPlace(std::string& text) {
  for (char& c : text) c = AsciiLower(c);
}

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  AsciiLowerInPlace(out);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string UpperFirstLocale(std::string_view cp1251) {
  std::string out(cp1251);
  if (out.empty()) return out;
  const QString first = QStringFromCp1251(out.substr(0, 1)).toUpper();
  // An upper-case form that is not one windows-1251 character (none in this code page today)
  // leaves the letter as it was.
  if (auto converted = Cp1251FromQString(first); converted && converted->size() == 1)
    out[0] = (*converted)[0];
  return out;
}

}  // namespace discmenu

namespace discmenu {
std::string Cp1251Text(std::string_view utf8) {
  return Cp1251FromQStringLossy(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}
}  // namespace discmenu

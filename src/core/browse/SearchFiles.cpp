#include "core/browse/SearchFiles.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/FileListing.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

QStringList BuildSearchFiles(const QString& programDir, const QStringList& exclusions) {
  std::vector<QString> files;
  ListFiles(programDir, QStringLiteral("*.htm*"), true, files, false);
  QStringList kept;
  for (const QString& file : files) {
    QString lowered = file;
    for (QChar& c : lowered)
      if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    // An empty exclusion is found nowhere, as the original substring search found nothing for it.
    const bool excluded = std::any_of(exclusions.begin(), exclusions.end(), [&](const QString& e) {
      return !e.isEmpty() && lowered.contains(e, Qt::CaseSensitive);
    });
    if (!excluded) kept.append(file);
  }
  if (kept.isEmpty()) kept.append(QString());
  return kept;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

template <std::size_t N>
bool StartsWithNoCase(const QByteArray& bytes, qsizetype at, const char (&word)[N]) {
  constexpr auto length = static_cast<qsizetype>(N - 1);
  if (at + length > bytes.size()) return false;
  for (qsizetype i = 0; i < length; ++i)
    if (LowerAscii(bytes[at + i]) != word[i]) return false;
  return true;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsCharsetNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

}  // namespace

QString DeclaredCharset(const QByteArray& page) {
  // Both forms: <meta charset="utf-8"> and <meta http-equiv=... content="text/html; charset=...">.
  qsizetype at = 0;
  while ((at = page.indexOf('<', at)) >= 0) {
    if (!StartsWithNoCase(page, at + 1, "meta")) {
      ++at;
      continue;
    }
    qsizetype end = page.indexOf('>', at);
    if (end < 0) end = page.size();
    for (qsizetype i = at + 5; i + 7 <= end; ++i) {
      if (!StartsWithNoCase(page, i, "charset")) continue;
      qsizetype j = i + 7;
      while (j < end && IsBlankByte(page[j])) ++j;
      if (j >= end || page[j] != '=') continue;
      ++j;
      while (j < end && (IsBlankByte(page[j]) || page[j] == '"' || page[j] == '\'')) ++j;
      qsizetype k = j;
      while (k < end && IsCharsetNameByte(page[k])) ++k;
      if (k > j) return QString::fromLatin1(page.mid(j, k - j)).toLower();
    }
    at = end;
  }
  return {};
}

namespace {

bool IsWindows1251(const QString& charset) {
  return charset.isEmpty() || charset == QLatin1String("windows-1251") ||
         charset == QLatin1String("cp1251") || charset == QLatin1String("x-cp1251");
}

}  // namespace

QString DecodePage(const QByteArray& page) {
  // A byte order mark says more than any tag.
  if (page.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(page.mid(3));
  if (page.startsWith("\xFF\xFE") || page.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(QStringConverter::Utf16);
    return utf16(page);
  }
  const QString charset = DeclaredCharset(page);
  if (!IsWindows1251(charset)) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder(page);
  }
  return QStringFromCp1251(
      std::string_view(page.constData(), static_cast<std::size_t>(page.size())));
}

namespace {

struct TEntity {
  std::string_view name;
  char16_t code;
};

// The named character references of HTML 4 (and &apos;), sorted by name as bytes: the set the
// HTML parser resolves, so the quick text decodes the same ones.
constexpr TEntity kEntities[] = {
    {"AElig", 0x00C6},   {"Aacute", 0x00C1},  {"Acirc", 0x00C2},    {"Agrave", 0x00C0},
    {"Alpha", 0x0391},   {"Aring", 0x00C5},   {"Atilde", 0x00C3},   {"Auml", 0x00C4},
    {"Beta", 0x0392},    {"Ccedil", 0x00C7},  {"Chi", 0x03A7},      {"Dagger", 0x2021},
    {"Delta", 0x0394},   {"ETH", 0x00D0},     {"Eacute", 0x00C9},   {"Ecirc", 0x00CA},
    {"Egrave", 0x00C8},  {"Epsilon", 0x0395}, {"Eta", 0x0397},      {"Euml", 0x00CB},
    {"Gamma", 0x0393},   {"Iacute", 0x00CD},  {"Icirc", 0x00CE},    {"Igrave", 0x00CC},
    {"Iota", 0x0399},    {"Iuml", 0x00CF},    {"Kappa", 0x039A},    {"Lambda", 0x039B},
    {"Mu", 0x039C},      {"Ntilde", 0x00D1},  {"Nu", 0x039D},       {"OElig", 0x0152},
    {"Oacute", 0x00D3},  {"Ocirc", 0x00D4},   {"Ograve", 0x00D2},   {"Omega", 0x03A9},
    {"Omicron", 0x039F}, {"Oslash", 0x00D8},  {"Otilde", 0x00D5},   {"Ouml", 0x00D6},
    {"Phi", 0x03A6},     {"Pi", 0x03A0},      {"Prime", 0x2033},    {"Psi", 0x03A8},
    {"Rho", 0x03A1},     {"Scaron", 0x0160},  {"Sigma", 0x03A3},    {"THORN", 0x00DE},
    {"Tau", 0x03A4},     {"Theta", 0x0398},   {"Uacute", 0x00DA},   {"Ucirc", 0x00DB},
    {"Ugrave", 0x00D9},  {"Upsilon", 0x03A5}, {"Uuml", 0x00DC},     {"Xi", 0x039E},
    {"Yacute", 0x00DD},  {"Yuml", 0x0178},    {"Zeta", 0x0396},     {"aacute", 0x00E1},
    {"acirc", 0x00E2},   {"acute", 0x00B4},   {"aelig", 0x00E6},    {"agrave", 0x00E0},
    {"alefsym", 0x2135}, {"alpha", 0x03B1},   {"amp", 0x0026},      {"and", 0x2227},
    {"ang", 0x2220},     {"apos", 0x0027},    {"aring", 0x00E5},    {"asymp", 0x2248},
    {"atilde", 0x00E3},  {"auml", 0x00E4},    {"bdquo", 0x201E},    {"beta", 0x03B2},
    {"brvbar", 0x00A6},  {"bull", 0x2022},    {"cap", 0x2229},      {"ccedil", 0x00E7},
    {"cedil", 0x00B8},   {"cent", 0x00A2},    {"chi", 0x03C7},      {"circ", 0x02C6},
    {"clubs", 0x2663},   {"cong", 0x2245},    {"copy", 0x00A9},     {"crarr", 0x21B5},
    {"cup", 0x222A},     {"curren", 0x00A4},  {"dArr", 0x21D3},     {"dagger", 0x2020},
    {"darr", 0x2193},    {"deg", 0x00B0},     {"delta", 0x03B4},    {"diams", 0x2666},
    {"divide", 0x00F7},  {"eacute", 0x00E9},  {"ecirc", 0x00EA},    {"egrave", 0x00E8},
    {"empty", 0x2205},   {"emsp", 0x2003},    {"ensp", 0x2002},     {"epsilon", 0x03B5},
    {"equiv", 0x2261},   {"eta", 0x03B7},     {"eth", 0x00F0},      {"euml", 0x00EB},
    {"euro", 0x20AC},    {"exist", 0x2203},   {"fnof", 0x0192},     {"forall", 0x2200},
    {"frac12", 0x00BD},  {"frac14", 0x00BC},  {"frac34", 0x00BE},   {"frasl", 0x2044},
    {"gamma", 0x03B3},   {"ge", 0x2265},      {"gt", 0x003E},       {"hArr", 0x21D4},
    {"harr", 0x2194},    {"hearts", 0x2665},  {"hellip", 0x2026},   {"iacute", 0x00ED},
    {"icirc", 0x00EE},   {"iexcl", 0x00A1},   {"igrave", 0x00EC},   {"image", 0x2111},
    {"infin", 0x221E},   {"int", 0x222B},     {"iota", 0x03B9},     {"iquest", 0x00BF},
    {"isin", 0x2208},    {"iuml", 0x00EF},    {"kappa", 0x03BA},    {"lArr", 0x21D0},
    {"lambda", 0x03BB},  {"lang", 0x2329},    {"laquo", 0x00AB},    {"larr", 0x2190},
    {"lceil", 0x2308},   {"ldquo", 0x201C},   {"le", 0x2264},       {"lfloor", 0x230A},
    {"lowast", 0x2217},  {"loz", 0x25CA},     {"lrm", 0x200E},      {"lsaquo", 0x2039},
    {"lsquo", 0x2018},   {"lt", 0x003C},      {"macr", 0x00AF},     {"mdash", 0x2014},
    {"micro", 0x00B5},   {"middot", 0x00B7},  {"minus", 0x2212},    {"mu", 0x03BC},
    {"nabla", 0x2207},   {"nbsp", 0x00A0},    {"ndash", 0x2013},    {"ne", 0x2260},
    {"ni", 0x220B},      {"not", 0x00AC},     {"notin", 0x2209},    {"nsub", 0x2284},
    {"ntilde", 0x00F1},  {"nu", 0x03BD},      {"oacute", 0x00F3},   {"ocirc", 0x00F4},
    {"oelig", 0x0153},   {"ograve", 0x00F2},  {"oline", 0x203E},    {"omega", 0x03C9},
    {"omicron", 0x03BF}, {"oplus", 0x2295},   {"or", 0x2228},       {"ordf", 0x00AA},
    {"ordm", 0x00BA},    {"oslash", 0x00F8},  {"otilde", 0x00F5},   {"otimes", 0x2297},
    {"ouml", 0x00F6},    {"para", 0x00B6},    {"part", 0x2202},     {"permil", 0x2030},
    {"perp", 0x22A5},    {"phi", 0x03C6},     {"pi", 0x03C0},       {"piv", 0x03D6},
    {"plusmn", 0x00B1},  {"pound", 0x00A3},   {"prime", 0x2032},    {"prod", 0x220F},
    {"prop", 0x221D},    {"psi", 0x03C8},     {"quot", 0x0022},     {"rArr", 0x21D2},
    {"radic", 0x221A},   {"rang", 0x232A},    {"raquo", 0x00BB},    {"rarr", 0x2192},
    {"rceil", 0x2309},   {"rdquo", 0x201D},   {"real", 0x211C},     {"reg", 0x00AE},
    {"rfloor", 0x230B},  {"rho", 0x03C1},     {"rlm", 0x200F},      {"rsaquo", 0x203A},
    {"rsquo", 0x2019},   {"sbquo", 0x201A},   {"scaron", 0x0161},   {"sdot", 0x22C5},
    {"sect", 0x00A7},    {"shy", 0x00AD},     {"sigma", 0x03C3},    {"sigmaf", 0x03C2},
    {"sim", 0x223C},     {"spades", 0x2660},  {"sub", 0x2282},      {"sube", 0x2286},
    {"sum", 0x2211},     {"sup", 0x2283},     {"sup1", 0x00B9},     {"sup2", 0x00B2},
    {"sup3", 0x00B3},    {"supe", 0x2287},    {"szlig", 0x00DF},    {"tau", 0x03C4},
    {"there4", 0x2234},  {"theta", 0x03B8},   {"thetasym", 0x03D1}, {"thinsp", 0x2009},
    {"thorn", 0x00FE},   {"tilde", 0x02DC},   {"times", 0x00D7},    {"trade", 0x2122},
    {"uArr", 0x21D1},    {"uacute", 0x00FA},  {"uarr", 0x2191},     {"ucirc", 0x00FB},
    {"ugrave", 0x00F9},  {"uml", 0x00A8},     {"upsih", 0x03D2},    {"upsilon", 0x03C5},
    {"uuml", 0x00FC},    {"weierp", 0x2118},  {"xi", 0x03BE},       {"yacute", 0x00FD},
    {"yen", 0x00A5},     {"yuml", 0x00FF},    {"zeta", 0x03B6},     {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

// Numeric references 128-159 name the characters windows-1252 puts there, as pages written on
// Windows meant them (the HTML parser reads them so too).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point a named reference stands for; 0 when none. Names are ASCII.
char32_t ResolveNamed(std::string_view name) {
  // Where the names beginning with each byte start in the list, so that few names are compared.
  static const auto first = [] {
    std::array<std::uint16_t, 257> index{};
    std::size_t e = 0;
    for (int c = 0; c <= 256; ++c) {
      while (e < std::size(kEntities) && static_cast<unsigned char>(kEntities[e].name[0]) < c) ++e;
      index[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(e);
    }
    return index;
  }();
  if (name.empty()) return 0;
  const auto c = static_cast<unsigned char>(name[0]);
  const auto* begin = std::begin(kEntities) + first[c];
  const auto* end = std::begin(kEntities) + first[c + 1u];
  const auto* found = std::lower_bound(
      begin, end, name, [](const TEntity& e, std::string_view n) { return e.name < n; });
  return found != end && found->name == name ? found->code : 0;
}

// The code point a numeric reference's name ('#' and digits) stands for; 0 when none.
char32_t ResolveNumber(QStringView name) {
  bool ok = false;
  const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
  const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
  if (!ok || code == 0 || code > 0x10FFFF) return 0;
  if (code >= 0x80 && code < 0xA0) return kWindows1252High[code - 0x80];
  return code;
}

// The code point a reference's name (the text between '&' and ';') stands for; 0 when none.
char32_t ResolveReference(QStringView name) {
  if (name.size() > 1 && name[0] == QLatin1Char('#')) return ResolveNumber(name);
  char ascii[16];
  if (name.size() > qsizetype(sizeof ascii)) return 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].unicode() >= 0x80) return 0;
    ascii[i] = static_cast<char>(name[i].unicode());
  }
  return ResolveNamed(std::string_view(ascii, static_cast<std::size_t>(name.size())));
}

bool IsWhite(char16_t c) {
  if (c < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  return QChar::isSpace(c);
}

// Appends characters with every run of white space made one space.
class TCollapsingText {
 public:
  explicit TCollapsingText(qsizetype reserve) { text_.reserve(reserve); }
  void Add(char16_t c) {
    if (IsWhite(c)) {
      if (!blank_) text_.append(QLatin1Char(' '));
      blank_ = true;
    } else {
      text_.append(QChar(c));
      blank_ = false;
    }
  }
  void Add(char32_t code) {
    if (code > 0xFFFF) {
      const char16_t pair[2] = {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
      text_.append(QChar(pair[0])).append(QChar(pair[1]));
      blank_ = false;
    } else {
      Add(static_cast<char16_t>(code));
    }
  }
  QString Take() { return std::move(text_); }

 private:
  QString text_;
  bool blank_ = false;
};

// What the quick look needs of each byte of a windows-1251 page, read off the character the byte
// stands for, so that reading the bytes takes every decision reading the text takes.
struct TByteTable {
  char16_t character[256];
  // Byte values that QString's case-insensitive comparison holds equal share one folded value:
  // the lowest byte whose character folds to the same character.
  unsigned char fold[256];
  // The byte as the collapsed text holds it, as is or folded: white space is ' '.
  unsigned char textSame[256];
  unsigned char textFold[256];
  bool white[256];
  bool letterOrNumber[256];
  bool markup[256];  // '<' and '&'
  // The upper half's characters with their bytes, sorted by character.
  std::pair<char16_t, unsigned char> upper[128];

  TByteTable() {
    char16_t folded[256];
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString one = QStringFromCp1251(std::string_view(&byte, 1));
      const char16_t c = one.at(0).unicode();
      character[b] = c;
      folded[b] = one.toCaseFolded().at(0).unicode();
      fold[b] = static_cast<unsigned char>(b);
      for (int lower = 0; lower < b; ++lower)
        if (folded[lower] == folded[b]) {
          fold[b] = static_cast<unsigned char>(lower);
          break;
        }
      white[b] = IsWhite(c);
      letterOrNumber[b] = QChar(c).isLetterOrNumber();
      markup[b] = b == '<' || b == '&';
      textSame[b] = white[b] ? ' ' : static_cast<unsigned char>(b);
      textFold[b] = white[b] ? ' ' : fold[b];
      if (b >= 0x80) upper[b - 0x80] = {c, static_cast<unsigned char>(b)};
    }
    std::sort(std::begin(upper), std::end(upper));
  }

  // The byte a reference's code point is written with; nullopt when it has none.
  std::optional<unsigned char> ByteOf(char32_t code) const {
    if (code < 0x80) return static_cast<unsigned char>(code);
    if (code > 0xFFFF) return std::nullopt;
    const auto* found = std::lower_bound(std::begin(upper), std::end(upper),
                                         std::pair<char16_t, unsigned char>(char16_t(code), 0));
    if (found == std::end(upper) || found->first != code) return std::nullopt;
    return found->second;
  }
};

const TByteTable& ByteTable() {
  static const TByteTable table;
  return table;
}

// The two readings the tag scan below serves: decoded text, and a windows-1251 page's bytes.
// ASCII bytes are their own characters and the upper half's are none of the ASCII marks the scan
// looks for, so a byte compares with a mark as its character does.
class TCharText {
 public:
  explicit TCharText(QStringView text) : text_(text) {}
  qsizetype size() const { return text_.size(); }
  char16_t At(qsizetype i) const { return text_[i].unicode(); }
  bool White(qsizetype i) const { return IsWhite(text_[i].unicode()); }
  bool LetterOrNumber(qsizetype i) const { return text_[i].isLetterOrNumber(); }
  qsizetype Find(char16_t mark, qsizetype from) const { return text_.indexOf(QChar(mark), from); }
  bool StartsWithNoCase(qsizetype at, std::string_view word) const {
    const QLatin1StringView latin1(word.data(), static_cast<qsizetype>(word.size()));
    return at + latin1.size() <= text_.size() &&
           text_.mid(at, latin1.size()).compare(latin1, Qt::CaseInsensitive) == 0;
  }
  qsizetype FindNoCase(std::string_view word, qsizetype from) const {
    const QLatin1StringView latin1(word.data(), static_cast<qsizetype>(word.size()));
    return text_.indexOf(latin1, from, Qt::CaseInsensitive);
  }

 private:
  QStringView text_;
};

class TByteText {
 public:
  TByteText(const char* bytes, qsizetype size, const TByteTable& table)
      : bytes_(bytes), size_(size), table_(table) {}
  qsizetype size() const { return size_; }
  char16_t At(qsizetype i) const { return Byte(i); }
  bool White(qsizetype i) const { return table_.white[Byte(i)]; }
  bool LetterOrNumber(qsizetype i) const { return table_.letterOrNumber[Byte(i)]; }
  qsizetype Find(char16_t mark, qsizetype from) const {
    if (from >= size_) return -1;
    const void* found = std::memchr(bytes_ + from, mark, static_cast<std::size_t>(size_ - from));
    return found ? static_cast<const char*>(found) - bytes_ : -1;
  }
  // `word` is ASCII; a byte matches a letter of it when the two fold alike.
  bool StartsWithNoCase(qsizetype at, std::string_view word) const {
    if (at + static_cast<qsizetype>(word.size()) > size_) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
      if (table_.fold[Byte(at + static_cast<qsizetype>(k))] !=
          table_.fold[static_cast<unsigned char>(word[k])])
        return false;
    return true;
  }
  // `word` begins with a mark no other byte folds to.
  qsizetype FindNoCase(std::string_view word, qsizetype from) const {
    for (qsizetype at = Find(static_cast<unsigned char>(word[0]), from); at >= 0;
         at = Find(static_cast<unsigned char>(word[0]), at + 1))
      if (StartsWithNoCase(at, word)) return at;
    return -1;
  }

 private:
  unsigned char Byte(qsizetype i) const { return static_cast<unsigned char>(bytes_[i]); }
  const char* bytes_;
  qsizetype size_;
  const TByteTable& table_;
};

// The end of a tag that begins at `at` ('<'): behind its '>', where a quoted word (a quote after
// blank space or '=') runs to its closing quote whatever it holds, as in the HTML parser.
template <typename Text>
qsizetype TagEnd(const Text& html, qsizetype at) {
  const qsizetype n = html.size();
  qsizetype i = at + 1;
  bool quoteOpens = true;  // what stands before the character is blank space or '='
  while (i < n) {
    const char16_t c = html.At(i);
    if (c == u'>') return i + 1;
    if ((c == u'"' || c == u'\'') && quoteOpens) {
      const qsizetype close = html.Find(c, i + 1);
      if (close < 0) return n;
      i = close + 1;
      quoteOpens = false;
      continue;
    }
    quoteOpens = c == u'=' || html.White(i);
    ++i;
  }
  return n;
}

// Scripts and styles are no text: the parser skips them up to their closing tag. For a tag that
// begins at `start` and ends at `end`, where the text resumes (the closing tag, or the end of the
// page); -1 for other tags.
template <typename Text>
qsizetype RawTextEnd(const Text& html, qsizetype start, qsizetype end) {
  static constexpr std::string_view kRaw[][2] = {{"script", "</script"}, {"style", "</style"}};
  for (const auto& [name, closing] : kRaw) {
    const qsizetype after = start + 1 + static_cast<qsizetype>(name.size());
    if (!html.StartsWithNoCase(start + 1, name)) continue;
    if (after < html.size() && html.LetterOrNumber(after)) continue;
    const qsizetype close = html.FindNoCase(closing, end);
    return close < 0 ? html.size() : close;
  }
  return -1;
}

}  // namespace

QString QuickPlainText(const QString& html) {
  const QStringView text(html);
  const qsizetype n = text.size();
  TCollapsingText out(n);
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = text[i].unicode();
    if (c == u'<') {
      const qsizetype start = i;
      if (text.mid(i, 4) == QLatin1String("<!--")) {
        const qsizetype close = text.indexOf(QLatin1String("-->"), i + 4);
        i = close < 0 ? n : close + 3;
        continue;
      }
      i = TagEnd(TCharText(text), i);
      if (const qsizetype close = RawTextEnd(TCharText(text), start, i); close >= 0) i = close;
      continue;
    }
    if (c == u'&') {
      // A reference ends at ';' within a few characters and holds no blank space.
      qsizetype semicolon = -1;
      for (qsizetype j = i + 1; j < n && j <= i + 11; ++j) {
        const char16_t d = text[j].unicode();
        if (d == u';') {
          semicolon = j;
          break;
        }
        if (IsWhite(d) || d == u'<' || d == u'&') break;
      }
      if (semicolon > i + 1) {
        if (const char32_t code = ResolveReference(text.mid(i + 1, semicolon - i - 1))) {
          out.Add(code);
          i = semicolon + 1;
          continue;
        }
      }
    }
    out.Add(c);
    ++i;
  }
  return out.Take();
}

QString CollapseWhiteSpace(const QString& text) {
  TCollapsingText out(text.size());
  for (const QChar c : text) out.Add(c.unicode());
  return out.Take();
}

namespace {

// Whether the text a windows-1251 page shows holds `needle` (bytes as `map` gives them); nullopt
// when a reference names a character the code page lacks. The same reading as QuickPlainText,
// made on the bytes themselves. Only a needle with a blank in it needs the text's white space
// collapsed: one without can only match inside a run of other characters, which collapsing leaves
// as it is, so the text is then just copied through `map`.
template <bool kCollapse>
std::optional<bool> BytesHold(const QByteArray& page, const TByteTable& table,
                              const unsigned char* map, std::string_view needle) {
  const char* s = page.constData();
  const qsizetype n = page.size();
  const TByteText bytes(s, n, table);
  // Never more text than bytes: every byte read adds at most one.
  const auto text = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(n) + 1);
  char* write = text.get();
  bool blank = false;
  auto add = [&](unsigned char c) {
    *write = static_cast<char>(map[c]);
    if constexpr (kCollapse) {
      // Branch-free: a blank behind a blank is written and then written over.
      const bool white = table.white[c];
      write += !(white && blank);
      blank = white;
    } else {
      ++write;
    }
  };
  qsizetype i = 0;
  while (i < n) {
    // A run of plain text up to the next markup: most of a page.
    while (i < n && !table.markup[static_cast<unsigned char>(s[i])])
      add(static_cast<unsigned char>(s[i++]));
    if (i == n) break;
    if (s[i] == '<') {
      const qsizetype start = i;
      if (n - i >= 4 && std::memcmp(s + i, "<!--", 4) == 0) {
        const qsizetype close = page.indexOf("-->", i + 4);
        i = close < 0 ? n : close + 3;
        continue;
      }
      i = TagEnd(bytes, i);
      if (const qsizetype close = RawTextEnd(bytes, start, i); close >= 0) i = close;
      continue;
    }
    // '&': a reference ends at ';' within a few characters and holds no blank space.
    qsizetype semicolon = -1;
    for (qsizetype j = i + 1; j < n && j <= i + 11; ++j) {
      const auto d = static_cast<unsigned char>(s[j]);
      if (d == ';') {
        semicolon = j;
        break;
      }
      if (table.white[d] || d == '<' || d == '&') break;
    }
    if (semicolon > i + 1) {
      const qsizetype length = semicolon - i - 1;
      char32_t code = 0;
      if (length > 1 && s[i + 1] == '#') {
        // The name as the text reading sees it, without making a string of it.
        char16_t name[10];
        for (qsizetype k = 0; k < length; ++k)
          name[k] = table.character[static_cast<unsigned char>(s[i + 1 + k])];
        code = ResolveNumber(QStringView(name, length));
      } else {
        // A byte of the upper half is no ASCII character and so in no name.
        code = ResolveNamed(std::string_view(s + i + 1, static_cast<std::size_t>(length)));
      }
      if (code) {
        const std::optional<unsigned char> byte = table.ByteOf(code);
        if (!byte) return std::nullopt;
        add(*byte);
        i = semicolon + 1;
        continue;
      }
    }
    add('&');
    ++i;
  }
  return std::string_view(text.get(), static_cast<std::size_t>(write - text.get())).find(needle) !=
         std::string_view::npos;
}

}  // namespace

std::optional<bool> QuickBytesMayHold(const QByteArray& page, const QString& word, bool matchCase) {
  if (page.startsWith("\xEF\xBB\xBF") || page.startsWith("\xFF\xFE") ||
      page.startsWith("\xFE\xFF") || !IsWindows1251(DeclaredCharset(page)))
    return std::nullopt;
  const std::optional<std::string> wanted = Cp1251FromQString(CollapseWhiteSpace(word));
  if (!wanted) return std::nullopt;
  const TByteTable& table = ByteTable();
  std::string needle = *wanted;
  if (!matchCase)
    for (char& c : needle) c = static_cast<char>(table.fold[static_cast<unsigned char>(c)]);
  if (needle.empty()) return true;
  // The text holds white space as ' ', kept folded unless the case must match.
  const unsigned char* map = matchCase ? table.textSame : table.textFold;
  if (needle.find(' ') != std::string::npos) return BytesHold<true>(page, table, map, needle);
  return BytesHold<false>(page, table, map, needle);
}

}  // namespace discmenu

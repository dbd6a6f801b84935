#include "core/platform/RegistryNames.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace discmenu {

namespace {

constexpr qsizetype kMaxKeySegment = 255;
constexpr qsizetype kMaxValueName = 16383;

std::optional<QString> DecodeUtf8(std::string_view utf8) {
  // A leading byte order mark is a character of the name like any other, not a marker to drop.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// Canonical caseless form: decomposed, folded, then composed again, so that a precomposed "й" and
// "и" + combining breve fold to the same name.
std::string Fold(const QString& text) {
  return text.normalized(QString::NormalizationForm_D)
      .toCaseFolded()
      .normalized(QString::NormalizationForm_C)
      .toStdString();
}

std::optional<QString> CheckedName(std::string_view utf8, qsizetype maxLength, const char* what,
                                   std::string& error) {
  if (utf8.find('\0') != std::string_view::npos) {
    error = std::string(what) + " holds a NUL character";
    return std::nullopt;
  }
  std::optional<QString> text = DecodeUtf8(utf8);
  if (!text) {
    error = std::string(what) + " is not valid UTF-8";
    return std::nullopt;
  }
  if (text->size() > maxLength) {
    error = std::string(what) + " is longer than " + std::to_string(maxLength) + " characters";
    return std::nullopt;
  }
  return text;
}

}  // namespace

const std::string& RegistryPath::Folded() const {
  static const std::string root;
  return folded.empty() ? root : folded.back();
}

bool IsValidUtf8(std::string_view text) { return DecodeUtf8(text).has_value(); }

std::optional<RegistryPath> ParseRegistryPath(std::string_view utf8, std::string& error) {
  RegistryPath path;
  if (!utf8.empty() && utf8.back() == '\\') utf8.remove_suffix(1);
  if (utf8.empty()) return path;
  std::string folded;
  std::string spelled;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = utf8.find('\\', start);
    const std::string_view segment =
        utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty()) {
      error = "the key path has an empty component";
      return std::nullopt;
    }
    std::optional<QString> text = CheckedName(segment, kMaxKeySegment, "a key name", error);
    if (!text) return std::nullopt;
    if (!path.folded.empty()) {
      folded += '\\';
      spelled += '\\';
    }
    folded += Fold(*text);
    spelled += segment;
    path.folded.push_back(folded);
    path.spelled.push_back(spelled);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return path;
}

std::optional<std::string> FoldedValueName(std::string_view utf8, std::string& error) {
  std::optional<QString> text = CheckedName(utf8, kMaxValueName, "the value name", error);
  if (!text) return std::nullopt;
  return Fold(*text);
}

}  // namespace discmenu

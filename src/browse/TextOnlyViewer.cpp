#include "browse/TextOnlyViewer.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include "core/browse/SearchFiles.h"
#include "core/platform/FileListing.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The parser's document, kept from asking for anything a page refers to (style sheets, pictures):
// only the text is wanted, and a page must not make the search read other files.
class TNoFetchDocument : public QTextDocument {
 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

QString FileNameOf(const QString& file) {
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? file : file.mid(slash + 1);
}

}  // namespace

bool TTextOnlyViewer::LoadFromFile(const QString& file) {
  file_.clear();
  bytes_.clear();
  decoded_.clear();
  plain_.clear();
  parsed_.clear();
  plainMade_ = parsedMade_ = false;
  html_ = false;
  std::optional<QByteArray> bytes = ReadRegularFile(file, kMaxFileBytes);
  if (!bytes) return false;
  file_ = file;
  bytes_ = std::move(*bytes);
  html_ = MatchesMask(FileNameOf(file), u"*.htm*");
  return true;
}

bool TTextOnlyViewer::FindText(const QString& text, bool matchCase) {
  if (text.isEmpty() || file_.isEmpty()) return false;
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Most pages of a disc are windows-1251: their bytes rule the word out without making the text.
  if (html_ && !parsedMade_) {
    const std::optional<bool> mayHold = QuickBytesMayHold(bytes_, text, matchCase);
    if (mayHold && !*mayHold) return false;
  }
  if (!plainMade_) {
    if (html_) {
      decoded_ = DecodePage(bytes_);
      plain_ = CollapseWhiteSpace(QuickPlainText(decoded_));
    } else {
      // A text file is its own text, searched as written: windows-1251 unless a byte order mark
      // says otherwise (no markup is looked for in it).
      const bool marked = bytes_.startsWith("\xEF\xBB\xBF") || bytes_.startsWith("\xFF\xFE") ||
                          bytes_.startsWith("\xFE\xFF");
      decoded_ = marked ? DecodePage(bytes_)
                        : QStringFromCp1251(std::string_view(
                              bytes_.constData(), static_cast<std::size_t>(bytes_.size())));
    }
    plainMade_ = true;
  }
  if (!html_) return decoded_.contains(text, cs);
  if (!plain_.contains(CollapseWhiteSpace(text), cs)) return false;
  if (!parsedMade_) {
    TNoFetchDocument document;
    document.setHtml(decoded_);
    parsed_ = document.toPlainText();
    parsedMade_ = true;
  }
  return parsed_.contains(text, cs);
}

}  // namespace discmenu

// The text search's list of pages to walk, and the quick text of a page.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace discmenu {

// The pages below `programDir` (native, ending in '/'): every "*.htm*" file, sub-folders
// included, in the order of ListFiles (the folder's own files first, then each sub-folder in the
// order found, breadth-first), without those whose full name with A-Z lower-cased contains one of
// `exclusions`. When none is left the list holds one empty entry, so that it is not built again.
QStringList BuildSearchFiles(const QString& programDir, const QStringList& exclusions);

// The charset a page declares in a <meta> tag ("" when none) .
QString DeclaredCharset(const QByteArray& page);
// A page's bytes as text: its declared charset (windows-1251 when none or unknown).
QString DecodePage(const QByteArray& page);
// The text a reader sees of decoded HTML, quickly: tags, comments, scripts and styles dropped,
// entities decoded, runs of white space made one space. Used to rule out pages without the word
// before the HTML parser reads them, so it never drops a word the parser would find.
QString QuickPlainText(const QString& html);
// Every run of white space (no-break spaces included) made one space: the form in which a word is
// looked for in QuickPlainText's result, so that spaces the parser keeps (preformatted text,
// no-break spaces beside blanks) cannot make the quick look miss it.
QString CollapseWhiteSpace(const QString& text);
// The quick look done on a page's bytes, for the many pages that are windows-1251: whether
// CollapseWhiteSpace(QuickPlainText(DecodePage(page))) holds CollapseWhiteSpace(word) (case as
// QString compares it), answered without making the text. nullopt when the bytes cannot answer:
// the page declares another charset or starts with a byte order mark, or the word or one of the
// page's references is no windows-1251 character.
std::optional<bool> QuickBytesMayHold(const QByteArray& page, const QString& word, bool matchCase);

}  // namespace discmenu

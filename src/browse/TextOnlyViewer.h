// The hidden viewer of the text search's walk over the disc's pages: it reads a file's text (the
// charset the page declares, else windows-1251) without laying it out or fetching anything, so a
// walk over thousands of pages stays fast. A page is read through Qt's HTML parser only when a
// quick look at its text finds the word; the answer is the parser's.
#pragma once

#include <QString>

namespace discmenu {

class TTextOnlyViewer {
 public:
  // Reads a file (at most 64 MiB); false when it cannot be read. Pages ("*.htm*") are read as
  // HTML, anything else as plain text.
  bool LoadFromFile(const QString& file);
  // Whether the text read holds `text` (case-insensitive unless matchCase).
  bool FindText(const QString& text, bool matchCase);

 private:
  QString file_;
  QByteArray bytes_;
  bool html_ = false;
  QString decoded_;  // the file's text (a page's markup included)
  QString plain_;    // the quick look's text, white space collapsed
  bool plainMade_ = false;
  QString parsed_;  // the parser's text, made on demand
  bool parsedMade_ = false;
};

}  // namespace discmenu

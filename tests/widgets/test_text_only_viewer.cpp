// The hidden reader of the text search: charsets, words split by markup, entities, text files,
// missing files, case, and the quick look never ruling out a word the HTML parser finds.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "browse/TextOnlyViewer.h"
#include "core/browse/SearchFiles.h"

namespace discmenu {
namespace {

class TextOnlyViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.path() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

struct TFindCase {
  const char* word;  // UTF-8
  bool matchCase;
  bool found;
};

void ExpectFinds(const QString& file, std::initializer_list<TFindCase> cases) {
  for (const TFindCase& c : cases) {
    TTextOnlyViewer viewer;
    ASSERT_TRUE(viewer.LoadFromFile(file)) << file.toStdString();
    EXPECT_EQ(viewer.FindText(QString::fromUtf8(c.word), c.matchCase), c.found)
        << file.toStdString() << " word " << c.word << " matchCase " << c.matchCase;
  }
}

TEST_F(TextOnlyViewerTest, Windows1251PageWithoutCharset) {
  // "<p>Игра Сталкер</p>" in windows-1251.
  const QString page = Write(
      "a.htm", "<html><body><p>\xc8\xe3\xf0\xe0 \xd1\xf2\xe0\xeb\xea\xe5\xf0</p></body></html>");
  ExpectFinds(page, {{"Сталкер", false, true},
                     {"сталкер", false, true},
                     {"СТАЛКЕР", false, true},
                     {"сталкер", true, false},
                     {"Сталкер", true, true},
                     {"Игра Сталкер", false, true},
                     {"Сталкеры", false, false}});
}

TEST_F(TextOnlyViewerTest, Utf8PageWithMetaCharset) {
  const QString page = Write("b.HTML",
                             "<html><head><meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\"></head>"
                             "<body>Ёлка и Ёжик</body></html>");
  ExpectFinds(page, {{"ёлка", false, true}, {"ёлка", true, false}, {"Ёжик", true, true}});
}

TEST_F(TextOnlyViewerTest, WordsAcrossMarkupEntitiesAndLineBreaks) {
  const QString page = Write("c.htm",
                             "<p>w<b>or</b>d &#1087;&#1088;&#1080;&#x432;&#x435;&#x442; "
                             "caf&eacute; Tom&nbsp;&amp;&nbsp;Jerry\r\n"
                             "first\r\n   second</p><p>para</p><script>hidden</script>"
                             "<!-- comment -->");
  ExpectFinds(page, {{"word", false, true},
                     {"ПРИВЕТ", false, true},
                     {"café", false, true},
                     {"Tom & Jerry", false, true},
                     {"first second", false, true},
                     {"&amp;", false, false},
                     {"<b>", false, false},
                     {"hidden", false, false},
                     {"comment", false, false}});
}

TEST_F(TextOnlyViewerTest, TextFileIsSearchedAsWritten) {
  // "Readme: <b>Привет</b> &amp;" in windows-1251, in a file that is no page.
  const QString text = Write("readme.txt", "Readme: <b>\xcf\xf0\xe8\xe2\xe5\xf2</b> &amp;");
  ExpectFinds(text,
              {{"<b>привет</b>", false, true}, {"&amp;", false, true}, {"привет &", false, false}});
}

TEST_F(TextOnlyViewerTest, MissingFileIsNotLoadedAndFindsNothing) {
  TTextOnlyViewer viewer;
  ASSERT_TRUE(viewer.LoadFromFile(Write("d.htm", "<p>word</p>")));
  EXPECT_FALSE(viewer.LoadFromFile(dir_.path() + QStringLiteral("/missing.htm")));
  // What the earlier file held is gone with the failed load.
  EXPECT_FALSE(viewer.FindText(QStringLiteral("word"), false));
  EXPECT_FALSE(viewer.LoadFromFile(dir_.path()));
}

TEST_F(TextOnlyViewerTest, EmptyWordIsNotFound) {
  ExpectFinds(Write("e.htm", "<p>text</p>"), {{"", false, false}});
}

// Pages whose markup is easy to read wrongly. For each, every word of the parser's text and every
// pair of neighbouring words must be in the quick text (a picture's object mark is no word): the
// quick look may let pages through, it may never rule out a word the parser shows.
TEST(QuickPlainTextAgainstParser, NeverMissesAWordTheParserShows) {
  const char* pages[] = {
      "w<b>or</b>d w<i\n>or</i\n>d",
      "w<b title=\">\">or</b>d x<a href='a>b' title=\"c'd\">y</a>z",
      "a<b x='y'z>b</b>c x<b y=\"q>r\"s>t</b>u",
      "a < b and c > d; e<f g>h",
      "<pre>a   b\n\tc</pre>  <p> lead</p>",
      "a&nbsp; b&nbsp;&nbsp;c &amp;&lt;&gt;&quot; &#1087;&#x43f; &#150;&#151; &eacute;t&eacute;",
      "&NBSP; &amp x &copy &longentityname; &#xZZ; &; &#;",
      "x<script>var s = '<b>hidden</b>';</script>y<style>p{}</style>z<title>t</title>",
      "<textarea>TA</textarea><select><option>OPT</option></select>",
      "w<!-- c -->ord a<!--- b --->c d<!-->e",
      "<table><tr><td>a</td><td>b</td></tr></table>li<ul><li>one<li>two</ul>",
      "w<img src=x.gif alt=\"pic\">ord a<br>b a<br/>b",
      "<noscript>NS</noscript><object>OB</object>",
      "\xd0\x9f\xd1\x80\xd0\xb8<b>\xd0\xb2\xd0\xb5\xd1\x82</b>",
  };
  for (const char* html : pages) {
    const QString source = QString::fromUtf8(html);
    QTextDocument document;
    document.setHtml(source);
    const QString parsed = document.toPlainText();
    const QString quick = CollapseWhiteSpace(QuickPlainText(source));
    const QStringList words =
        parsed.split(QRegularExpression(QStringLiteral("[\\s\\x{FFFC}]+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
      EXPECT_TRUE(quick.contains(words[i])) << html << " word " << words[i].toStdString();
      if (i + 1 < words.size() && parsed.contains(words[i] + QLatin1Char(' ') + words[i + 1])) {
        EXPECT_TRUE(quick.contains(words[i] + QLatin1Char(' ') + words[i + 1]))
            << html << " words " << words[i].toStdString() << ' ' << words[i + 1].toStdString();
      }
    }
  }
}

// Every named and numeric reference the quick text decodes, the parser decodes alike.
TEST(QuickPlainTextAgainstParser, ReferencesDecodeAlike) {
  QString html;
  for (const char* name : {"nbsp",   "amp",  "lt",     "gt",    "quot",   "apos",     "copy",
                           "eacute", "Yuml", "hellip", "mdash", "euro",   "thetasym", "alefsym",
                           "lArr",   "zwnj", "rsaquo", "Omega", "sigmaf", "trade"})
    html += QStringLiteral("|&") + QLatin1String(name) + QLatin1Char(';');
  for (int code = 0x80; code < 0xA0; ++code) html += QStringLiteral("|&#%1;").arg(code);
  html += QStringLiteral("|&#1025;|&#x451;|&#x1F600;|");
  QTextDocument document;
  document.setHtml(html);
  // The parser keeps no-break spaces; the quick text makes them blanks.
  const QString parsed = CollapseWhiteSpace(document.toPlainText());
  EXPECT_EQ(CollapseWhiteSpace(QuickPlainText(html)), parsed);
}

}  // namespace
}  // namespace discmenu

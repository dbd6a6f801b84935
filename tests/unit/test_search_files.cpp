// The text search's list of pages, the charset of a page and the quick text that rules pages out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/browse/SearchFiles.h"

namespace discmenu {
namespace {

class SearchFileList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + QLatin1Char('/');
    for (const char* name :
         {"a.html", "b.htm", "readme.txt", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM",
          "subpages/deep/e.htm", "subpages/deep/notes.txt", "Старые/f.htm"})
      Touch(QString::fromUtf8(name));
  }
  void Touch(const QString& name) {
    const QString path = root_ + name;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList Names(const QStringList& files) const {
    QStringList names;
    for (const QString& f : files) names.append(f.isEmpty() ? f : f.mid(root_.size()));
    return names;
  }

  QTemporaryDir dir_;
  QString root_;
};

TEST_F(SearchFileList, FolderFirstThenSubFoldersBreadthFirst) {
  EXPECT_EQ(Names(BuildSearchFiles(root_, {})),
            (QStringList{"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM",
                         QString::fromUtf8("Старые/f.htm"), "subpages/deep/e.htm"}));
}

TEST_F(SearchFileList, ExclusionsMatchTheNameWithAToZLowerCased) {
  const struct {
    const char* name;
    QStringList exclusions;
    QStringList kept;
  } cases[] = {
      {"LowerCasedFolder",
       {"archived"},
       {"a.html", "b.htm", "x.htm.bak", "subpages/c.HTM", QString::fromUtf8("Старые/f.htm"),
        "subpages/deep/e.htm"}},
      {"ExclusionItselfIsNotLowerCased",
       {"Archived"},
       {"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM",
        QString::fromUtf8("Старые/f.htm"), "subpages/deep/e.htm"}},
      {"CyrillicIsNotLowerCased",
       {QString::fromUtf8("старые")},
       {"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM",
        QString::fromUtf8("Старые/f.htm"), "subpages/deep/e.htm"}},
      {"CyrillicAsWritten",
       {QString::fromUtf8("Старые")},
       {"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM", "subpages/deep/e.htm"}},
      {"SeveralAndPartial",
       {"subpages/", ".bak", "/a."},
       {"b.htm", "Archived/d.htm", QString::fromUtf8("Старые/f.htm")}},
      {"UpperCaseNameMatchesLowerExclusion",
       {"c.htm"},
       {"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", QString::fromUtf8("Старые/f.htm"),
        "subpages/deep/e.htm"}},
      {"EmptyExclusionExcludesNothing",
       {""},
       {"a.html", "b.htm", "x.htm.bak", "Archived/d.htm", "subpages/c.HTM",
        QString::fromUtf8("Старые/f.htm"), "subpages/deep/e.htm"}},
      {"NoneLeftGivesOneEmptyEntry", {".htm"}, {""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(BuildSearchFiles(root_, c.exclusions)), c.kept) << c.name;
}

TEST(SearchFiles, FolderWithoutPagesGivesOneEmptyEntry) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(BuildSearchFiles(dir.path() + QLatin1Char('/'), {}), QStringList{QString()});
}

TEST(SearchFiles, DeclaredCharsetIsFoundInMetaTags) {
  const struct {
    const char* page;
    const char* charset;
  } cases[] = {
      {"<html><head><meta charset=\"UTF-8\"></head>", "utf-8"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
       "windows-1251"},
      {"<meta content='text/html;charset = koi8-r' http-equiv='Content-Type'>", "koi8-r"},
      {"<meta name=\"x\"><meta charset=utf-8>", "utf-8"},
      {"<p>charset=utf-8</p>", ""},
      {"<meta name=\"charset\" content=\"none\">", ""},
      {"<metadata charset=\"x\"></metadata>", "x"},
      {"<meta charset=", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeclaredCharset(QByteArray(c.page)), QString::fromUtf8(c.charset)) << c.page;
}

TEST(SearchFiles, PageIsDecodedByItsCharsetElseWindows1251) {
  const struct {
    const char* name;
    QByteArray page;
    const char* text;
  } cases[] = {
      {"NoCharset", QByteArray("<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>"), "<p>Привет</p>"},
      {"UnknownCharset", QByteArray("<meta charset=x-nonsense>\xcf\xf0\xe8"),
       "<meta charset=x-nonsense>При"},
      {"Utf8", QByteArray("<meta charset=utf-8>Привет"), "<meta charset=utf-8>Привет"},
      {"Utf8ByteOrderMark", QByteArray("\xEF\xBB\xBFПривет"), "Привет"},
      {"Koi8r", QByteArray("<meta charset=koi8-r>\xf0\xd2\xc9"), "<meta charset=koi8-r>При"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePage(c.page), QString::fromUtf8(c.text)) << c.name;
}

TEST(SearchFiles, QuickPlainTextKeepsWhatAReaderSees) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"w<b>or</b>d", "word"},
      {"<p class=\"x\">a</p>\r\n\t <p>b</p>", "a b"},
      {"w<b title=\">\">or</b>d", "word"},
      {"w<b title='a\"b'>or</b>d", "word"},
      {"w<!-- <b> -->ord", "word"},
      {"a<!-- open to the end", "a"},
      {"a<script type=\"text/javascript\">if (a<b) x='</b>';</script>b", "ab"},
      {"a<STYLE>p { color: red }</STYLE>b", "ab"},
      {"a<scripts>b", "ab"},
      {"a&nbsp;b &amp; c&lt;d&gt;", "a b & c<d>"},
      {"&#1087;&#x43F;&#X41F;", "ппП"},
      {"&eacute;&Eacute;&hellip;&apos;", "éÉ…'"},
      {"&#150;&#128;", "–€"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&NBSP;&amp x&longentityname;&;&#;&#xZZ;", "&NBSP;&amp x&longentityname;&;&#;&#xZZ;"},
      {"a &nbsp; b", "a b"},
      {"a<b", "a"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuickPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

TEST(SearchFiles, CollapseWhiteSpaceMakesEveryRunOneSpace) {
  EXPECT_EQ(CollapseWhiteSpace(QString::fromUtf8(" a \t\r\n b\u00a0\u00a0c ")),
            QStringLiteral(" a b c "));
}

}  // namespace
}  // namespace discmenu

namespace discmenu {
namespace {

// The byte reading of windows-1251 pages answers as the quick text does.
TEST(SearchFiles, QuickBytesAnswerAsTheQuickText) {
  const char* pages[] = {
      "<p>\xc8\xe3\xf0\xe0 \xd1\xf2\xe0\xeb<b>\xea\xe5\xf0</b></p>",  // Игра Стал<b>кер</b>
      "<p>w<b title=\">\">or</b>d a&nbsp; b &#1087;&#x41f; &laquo;q&raquo; &amp x</p>",
      "x<script>var s='<b>hidden</b>';</script>y<!-- note -->z <pre>a   b</pre>",
      "\xb8\xe6 \xa8\xc6 \xb5 \xaa\xba",  // ёж ЁЖ µ Єє
      // A quote opens behind a no-break space; a name that goes on in a letter, Cyrillic
      // included, is no script; a script's closing tag in any case.
      "<b t=x\xa0\"y>z\">zz</b><scriptd>in</scriptd><script\xe6>te</script>Q<ScRiPt>s</sCrIpT>yz",
      // References: a name with an upper-half byte, numbers in several forms.
      "a&\xe0mp;b &#\xb9; &#x41;&#65;&#0x42; &#150;&#1105;",
  };
  const char* words[] = {"Сталкер", "сталкер", "игра стал", "word",   "a b",  "a  b", "пП",
                         "«q»",     "&amp x",  "hidden",    "xyz",    "note", "ЁЖ",   "Єє",
                         "ЄЄ",      "Ё ж",     "µ",         "z\">zz", "zz",   "inte", "Qyz",
                         "Qsyz",    "&амp;b",  "#№",        "AA",     "AAB",  "–ё",   ""};
  for (const char* page : pages) {
    const QByteArray bytes(page);
    const QString quick = CollapseWhiteSpace(QuickPlainText(DecodePage(bytes)));
    for (const char* word : words)
      for (const bool matchCase : {false, true}) {
        const QString w = QString::fromUtf8(word);
        const bool expected = quick.contains(CollapseWhiteSpace(w),
                                             matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        EXPECT_EQ(QuickBytesMayHold(bytes, w, matchCase), std::optional<bool>(expected))
            << page << " word " << word << " matchCase " << matchCase;
      }
  }
}

TEST(SearchFiles, QuickBytesLeaveOtherPagesToTheText) {
  EXPECT_EQ(QuickBytesMayHold("<meta charset=utf-8>слово", QStringLiteral("слово"), false),
            std::nullopt);
  EXPECT_EQ(QuickBytesMayHold("\xEF\xBB\xBFword", QStringLiteral("word"), false), std::nullopt);
  EXPECT_EQ(QuickBytesMayHold("<p>&alpha;</p>", QStringLiteral("word"), false), std::nullopt);
  EXPECT_EQ(QuickBytesMayHold("<p>word</p>", QString::fromUtf8("日本"), false), std::nullopt);
  EXPECT_EQ(QuickBytesMayHold("<meta charset=windows-1251>word", QStringLiteral("WORD"), false),
            std::optional<bool>(true));
}

}  // namespace
}  // namespace discmenu

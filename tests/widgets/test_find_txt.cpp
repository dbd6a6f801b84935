// The search boxes on a small disc without the rendering engine: the page search answers "not
// found", so each search walks the disc's pages with the reader of the walk. The walk opens the
// first page holding the word, goes on from there, skips excluded pages and the page it started
// from, and ends with the not-found message once, after which it starts over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "browse/FindTxtHtml.h"
#include "browse/FrameViewer.h"
#include "browse/HtmlFrame.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

class FrameHost : public THtmlFrameHost {
 public:
  QWidget& Window() override { return window; }
  int CurrentScreen() const override { return 0; }
  bool ScreenActivation() const override { return false; }
  TDynamicSwthOneArray& SingleSwitches() override { return singles; }
  TDynamicSwthGrpArray& GroupSwitches() override { return grouped; }
  void PressWithShift(int, int) override {}
  void ReportPointer() override {}
  QWidget window;
  TDynamicSwthOneArray singles;
  TDynamicSwthGrpArray grouped;
};

class FindTxtTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/");
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub/deeper")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("help")));
    // Pages in windows-1251 without a declared charset, as discs have them.
    Page("index.htm", "Оглавление диска");
    Page("sub/first.htm", "Здесь есть редкий камень.");
    Page("sub/deeper/second.htm", "И здесь <b>ред</b>кий камень.");
    Page("help/third.htm", "В справке тоже редкий камень.");
    paths = TBasePaths::ForDiscFolder(root.toStdString());
    window().resize(640, 480);
    window().show();

    RHTML html;
    html.vx = 200;
    html.vy = 10;
    html.vw = 600;
    html.vh = 400;
    html.fn = "index.htm";
    html.number = 1;
    frame = std::make_unique<THtmlFrame>(TDynamicHtmlArray{html}, paths, host);

    RFindTxt box;
    box.vx = 10;
    box.vy = 10;
    box.vw = 150;
    box.vh = 30;
    box.frame = "main";
    box.nofiles = {"help"};
    box.number = 1;
    search = std::make_unique<TFindTxtHtml>(
        window(), TDynamicFindTxtArray{box}, paths, [this] { return frame.get(); },
        [this] { return caseSensitive; }, [this](const QString& m) { messages << m; }, [] {}, 0);
    TFindTxtHtml::SearchPosition = -1;
    TFindTxtHtml::SearchStartFile.clear();
  }

  QWidget& window() { return host.window; }
  void Page(const char* name, const char* utf8Text) {
    QFile file(root + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QByteArray::fromStdString("<html><body><p>" + Cp1251Text(utf8Text) + "</p></body></html>"));
  }
  QString Current() const { return frame->Viewers()[0]->CurrentFile(); }

  QTemporaryDir dir;
  QString root;
  TBasePaths paths;
  FrameHost host;
  std::unique_ptr<THtmlFrame> frame;
  std::unique_ptr<TFindTxtHtml> search;
  bool caseSensitive = false;
  QStringList messages;
};

TEST_F(FindTxtTest, AnEmptyBoxAsksForAWord) {
  search->FindNext(1);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Введите слово для поиска.")});
  EXPECT_EQ(Current(), root + "index.htm");
}

TEST_F(FindTxtTest, TheWalkOpensEachPageWithTheWordThenReportsTheEndOnce) {
  search->Box(0)->setText(QStringLiteral("Редкий"));
  search->FindNext(1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(Current(), root + "sub/first.htm");

  // Enter in the box searches on: the word split by a tag is found in the deeper page.
  QTest::keyClick(search->Box(0), Qt::Key_Return);
  EXPECT_EQ(Current(), root + "sub/deeper/second.htm");
  EXPECT_TRUE(messages.isEmpty());

  // The help folder is excluded: the walk ends, with the message naming the word.
  search->FindNext(1);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Текст \"Редкий\" не найден.")});
  EXPECT_EQ(TFindTxtHtml::SearchPosition, -1);
  EXPECT_TRUE(TFindTxtHtml::SearchStartFile.isEmpty());

  // The next search starts over from the first page.
  search->FindNext(1);
  EXPECT_EQ(Current(), root + "sub/first.htm");
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(FindTxtTest, CaseSensitiveSearchTellsCapitalsApart) {
  caseSensitive = true;
  search->Box(0)->setText(QStringLiteral("Редкий"));
  search->FindNext(1);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Текст \"Редкий\" не найден.")});
  EXPECT_EQ(Current(), root + "index.htm");
}

TEST_F(FindTxtTest, EditingTheWordStartsTheWalkOver) {
  search->Box(0)->setText(QStringLiteral("редкий"));
  search->FindNext(1);
  search->FindNext(1);
  ASSERT_EQ(Current(), root + "sub/deeper/second.htm");
  search->Box(0)->setText(QStringLiteral("камень"));
  EXPECT_EQ(TFindTxtHtml::SearchPosition, -1);
  search->FindNext(1);
  EXPECT_EQ(Current(), root + "sub/first.htm");
}

TEST_F(FindTxtTest, AnUnknownBoxOrAMissingFrameDoesNothing) {
  search->Box(0)->setText(QStringLiteral("редкий"));
  search->FindNext(7);
  EXPECT_EQ(Current(), root + "index.htm");
  frame.reset();
  search->FindNext(1);
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace discmenu

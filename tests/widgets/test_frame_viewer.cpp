// The HTML viewer without its engine: history, loads, steps, link expansion and visited list are
// all answered by the viewer itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "browse/FrameViewer.h"

namespace discmenu {
namespace {

class FrameViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) Write(name);
    QDir(dir_.path()).mkdir("sub.htm");
    viewer_.OnHistoryChange = [this](TFrameViewer& sender) {
      EXPECT_EQ(&sender, &viewer_);
      changes_.append(sender.CurrentFile());
    };
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void Write(const QString& name) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>" + name.toUtf8() + "</body></html>");
  }

  void Load(std::initializer_list<const char*> names) {
    for (const char* name : names) viewer_.LoadFromFile(Path(name));
  }

  QStringList Paths(std::initializer_list<const char*> names) const {
    QStringList paths;
    for (const char* name : names) paths.append(Path(name));
    return paths;
  }

  QTemporaryDir dir_;
  TFrameViewer viewer_;
  QStringList changes_;  // the current file at each history change
};

TEST_F(FrameViewerTest, LoadsMakeTheNewestEntryAndTellEachChange) {
  EXPECT_EQ(viewer_.CurrentFile(), "");
  EXPECT_EQ(viewer_.HistoryIndex(), -1);
  EXPECT_EQ(viewer_.ActiveViewer(), nullptr);
  Load({"a.htm", "b.htm"});
  EXPECT_EQ(viewer_.CurrentFile(), Path("b.htm"));
  EXPECT_EQ(viewer_.History(), Paths({"b.htm", "a.htm"}));
  EXPECT_EQ(viewer_.Titles(), (QStringList{"", ""}));
  EXPECT_EQ(viewer_.HistoryIndex(), 0);
  EXPECT_EQ(changes_, Paths({"a.htm", "b.htm"}));
  EXPECT_TRUE(viewer_.BackButtonEnabled());
  EXPECT_FALSE(viewer_.FwdButtonEnabled());
}

TEST_F(FrameViewerTest, AFileThatCannotBeLoadedLeavesTheViewerAsItWas) {
  Load({"a.htm", "b.htm"});
  viewer_.GoBack();
  changes_.clear();
  for (const char* name : {"missing.htm", "sub.htm", ""}) {
    EXPECT_THROW(viewer_.LoadFromFile(Path(name)), ELoadError) << name;
  }
  EXPECT_THROW(viewer_.LoadFromFile(""), ELoadError);
  EXPECT_EQ(viewer_.CurrentFile(), Path("a.htm"));
  EXPECT_EQ(viewer_.History(), Paths({"b.htm", "a.htm"}));
  EXPECT_EQ(viewer_.HistoryIndex(), 1);
  EXPECT_TRUE(changes_.isEmpty());
}

TEST_F(FrameViewerTest, StepsBackAndForward) {
  Load({"a.htm", "b.htm", "c.htm"});
  changes_.clear();
  viewer_.GoBack();
  viewer_.GoBack();
  EXPECT_EQ(viewer_.CurrentFile(), Path("a.htm"));
  EXPECT_FALSE(viewer_.BackButtonEnabled());
  EXPECT_TRUE(viewer_.FwdButtonEnabled());
  viewer_.GoBack();  // nothing further back: no change, no event
  viewer_.GoFwd();
  EXPECT_EQ(viewer_.HistoryIndex(), 1);
  EXPECT_EQ(changes_, Paths({"b.htm", "a.htm", "b.htm"}));

  // A load in the middle of the history drops the newer entries.
  Load({"d.htm"});
  EXPECT_EQ(viewer_.History(), Paths({"d.htm", "b.htm", "a.htm"}));
  EXPECT_FALSE(viewer_.FwdButtonEnabled());
  viewer_.GoFwd();
  EXPECT_EQ(viewer_.CurrentFile(), Path("d.htm"));
}

TEST_F(FrameViewerTest, SetHistoryIndexIgnoresIndexesOutsideTheList) {
  Load({"a.htm", "b.htm", "c.htm"});
  changes_.clear();
  for (int index : {-1, 3, 42}) viewer_.SetHistoryIndex(index);
  EXPECT_EQ(viewer_.HistoryIndex(), 0);
  EXPECT_TRUE(changes_.isEmpty());
  viewer_.SetHistoryIndex(2);
  EXPECT_EQ(viewer_.CurrentFile(), Path("a.htm"));
  EXPECT_EQ(changes_, Paths({"a.htm"}));
}

TEST_F(FrameViewerTest, HistoryKeepsAtMostItsCap) {
  viewer_.HistoryMaxCount = 3;
  Load({"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"});
  EXPECT_EQ(viewer_.History(), Paths({"e.htm", "d.htm", "c.htm"}));
  viewer_.SetHistoryIndex(2);
  EXPECT_FALSE(viewer_.BackButtonEnabled());
}

TEST_F(FrameViewerTest, LinksExpandAgainstTheCurrentDocument) {
  EXPECT_EQ(viewer_.HTMLExpandFilename("x.htm"), "x.htm");  // nothing loaded: no folder
  Load({"a.htm"});
  const QString top = dir_.path();
  const QString parent = QFileInfo(top).path();
  const struct {
    QString link;
    QString expanded;
  } cases[] = {
      {"x.htm", top + "/x.htm"},
      {"..\\x.htm", parent + "/x.htm"},
      {"sub\\y.htm#part", top + "/sub/y.htm"},
      {"#part", top + "/a.htm"},
      {"file://" + top + "/z.htm", top + "/z.htm"},
      {"e:\\setup.exe", "e:/setup.exe"},
      {"http://example.com/x.htm", "http://example.com/x.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewer_.HTMLExpandFilename(c.link), c.expanded) << c.link.toStdString();
  }
}

TEST_F(FrameViewerTest, VisitedListKeepsTheNewest) {
  viewer_.VisitedMaxCount = 2;
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) viewer_.AddVisited(Path(name));
  EXPECT_EQ(viewer_.Visited(), Paths({"b.htm", "c.htm"}));
  viewer_.CheckVisitedLinks();  // no engine: nothing to mark, no harm
}

TEST_F(FrameViewerTest, WithoutTheEngineTheDocumentAnswersButFindsNothing) {
  Load({"a.htm"});
  viewer_.resize(200, 100);
  viewer_.show();  // the engine is not allowed in this process
  THTMLViewer* document = viewer_.ActiveViewer();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FrameName(), "");
  EXPECT_FALSE(document->FindText("a", false));
  EXPECT_EQ(document->DocumentBackground(), QColor(Qt::white));
  document->CopyToClipboard();
  EXPECT_EQ(viewer_.ViewerOfFrame("main"), nullptr);
  EXPECT_FALSE(viewer_.EngineShowsCurrent());
}

}  // namespace
}  // namespace discmenu

// The HTML viewer's history, frame steps, link expansion and visited list.
#include <gtest/gtest.h>

#include <string>

#include "core/browse/ViewerHistory.h"

namespace discmenu {
namespace {

THistoryEntry Entry(const QString& file, QList<TFrameStep> frames = {}) {
  return {file, QString(), std::move(frames)};
}

std::string Files(const TViewerHistory& history) {
  return history.Files().join(QLatin1Char(',')).toStdString();
}

TEST(ViewerHistory, NewEntriesGoInFrontAndDropTheNewerOnes) {
  TViewerHistory history;
  EXPECT_EQ(history.Index(), -1);
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  for (const char* file : {"a", "b", "c"}) history.Add(Entry(file));
  EXPECT_EQ(Files(history), "c,b,a");
  EXPECT_EQ(history.Index(), 0);
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());

  ASSERT_TRUE(history.SetIndex(2));
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_TRUE(history.CanGoForward());
  // A load after two steps back drops "c" and "b".
  history.Add(Entry("d"));
  EXPECT_EQ(Files(history), "d,a");
  EXPECT_EQ(history.Current().file, "d");
}

TEST(ViewerHistory, TheSameDocumentAgainIsNoNewEntry) {
  TViewerHistory history;
  history.Add(Entry("a"));
  history.Add(Entry("b"));
  history.Add(Entry("b"));
  EXPECT_EQ(Files(history), "b,a");
  // The same file with another frame state is another step.
  history.Add(Entry("b", {{"0", "file:///x.htm"}}));
  EXPECT_EQ(Files(history), "b,b,a");
  // Back to "a" and "a" loaded again: the entries newer than it go, "a" stays once.
  ASSERT_TRUE(history.SetIndex(2));
  history.Add(Entry("a"));
  EXPECT_EQ(Files(history), "a");
}

TEST(ViewerHistory, SetIndexIgnoresBadAndCurrentIndexes) {
  TViewerHistory history;
  EXPECT_FALSE(history.SetIndex(0));  // empty
  history.Add(Entry("a"));
  history.Add(Entry("b"));
  for (int index : {-1, 2, 100, 0}) {
    EXPECT_FALSE(history.SetIndex(index)) << index;
    EXPECT_EQ(history.Index(), 0) << index;
  }
  EXPECT_TRUE(history.SetIndex(1));
  EXPECT_EQ(history.Current().file, "a");
}

TEST(ViewerHistory, CapDropsTheOldest) {
  TViewerHistory history(3);
  for (const char* file : {"a", "b", "c", "d", "e"}) history.Add(Entry(file));
  EXPECT_EQ(Files(history), "e,d,c");
  // Lowering the cap keeps the current entry even when it is older than the cap allows.
  ASSERT_TRUE(history.SetIndex(2));
  history.SetMaxCount(1);
  EXPECT_EQ(Files(history), "e,d,c");
  EXPECT_EQ(history.Current().file, "c");
  history.Add(Entry("f"));
  EXPECT_EQ(Files(history), "f");
}

TEST(ViewerHistory, TitlesFollowTheirFile) {
  TViewerHistory history;
  history.Add(Entry("a"));
  history.Add(Entry("a", {{"0", "file:///b.htm"}}));
  history.Add(Entry("c"));
  history.SetTitle(1, "A");
  EXPECT_EQ(history.Titles(), (QStringList{"", "A", "A"}));
}

TEST(FrameSteps, AStepReplacesTheFrameAndWhatIsInsideIt) {
  QList<TFrameStep> steps;
  steps = WithFrameStep(steps, "1", "u1");
  steps = WithFrameStep(steps, "1/0", "u10");
  steps = WithFrameStep(steps, "10", "u10b");  // "10" is no frame inside "1"
  steps = WithFrameStep(steps, "0", "u0");
  EXPECT_EQ(steps, (QList<TFrameStep>{{"1", "u1"}, {"1/0", "u10"}, {"10", "u10b"}, {"0", "u0"}}));
  // Frame 1 gets a new document: its own frames' steps go.
  steps = WithFrameStep(steps, "1", "v1");
  EXPECT_EQ(steps, (QList<TFrameStep>{{"10", "u10b"}, {"0", "u0"}, {"1", "v1"}}));
  EXPECT_EQ(WantedFrameUrl(steps, "1"), "v1");
  EXPECT_EQ(WantedFrameUrl(steps, "1/0"), "");
  // A step of the top-level document replaces every step.
  EXPECT_EQ(WithFrameStep(steps, "", "top#x"), (QList<TFrameStep>{{"", "top#x"}}));
}

TEST(LinkExpansion, Table) {
  const QString doc = "/disc/docs/index.htm";
  const struct {
    const char* link;
    const char* expanded;
  } cases[] = {
      {"page.htm", "/disc/docs/page.htm"},
      {"sub/page.htm", "/disc/docs/sub/page.htm"},
      {"../setup.exe", "/disc/setup.exe"},
      {"./a/../b.htm", "/disc/docs/b.htm"},
      {"..\\games\\run.exe", "/disc/games/run.exe"},
      {"page.htm#part", "/disc/docs/page.htm"},
      {"#part", "/disc/docs/index.htm"},
      {"my%20page.htm", "/disc/docs/my page.htm"},
      {"/abs/file.txt", "/abs/file.txt"},
      {"file:///abs/file.htm", "/abs/file.htm"},
      {"FILE:///abs/file.htm#x", "/abs/file.htm"},
      {"file:rel.htm", "/disc/docs/rel.htm"},
      {"file://localhost/abs/f.htm", "/abs/f.htm"},
      {"file:///e:/dir/f.htm", "e:/dir/f.htm"},
      {"e:\\setup\\setup.exe", "e:/setup/setup.exe"},
      {"E:/x.htm", "E:/x.htm"},
      {"http://example.com/a/../b#c", "http://example.com/a/../b#c"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"rungame:=Игра", "rungame:=Игра"},
      {"copy:files\\a.txt", "copy:files\\a.txt"},
      {"Папка/файл.htm", "/disc/docs/Папка/файл.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandLinkName(doc, QString::fromUtf8(c.link)).toStdString(), c.expanded) << c.link;
  }
}

TEST(VisitedList, NewestKeptAndNoRepeats) {
  TVisitedList visited(3);
  for (const char* file : {"/a", "/b", "/c", "/A", "/d"}) visited.Add(file);
  // "/A" is "/a" visited again (names compare without case): it moved to the end, then "/b" went.
  EXPECT_EQ(visited.Files(), (QStringList{"/c", "/A", "/d"}));
  visited.SetMaxCount(1);
  EXPECT_EQ(visited.Files(), (QStringList{"/d"}));
  visited.SetMaxCount(0);
  EXPECT_TRUE(visited.Files().isEmpty());
}

}  // namespace
}  // namespace discmenu

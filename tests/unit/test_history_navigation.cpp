// The standard window's navigation: which history entries the back and forward menus list, in
// which items, with which captions, and the window caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/browse/HistoryNavigation.h"

namespace discmenu {
namespace {

// The visible items of a menu from the top down as "tag" (the slot is checked separately).
std::vector<int> Tags(const THistoryMenu& menu) {
  std::vector<int> tags;
  for (const THistoryMenuItem& item : menu)
    if (item.visible) tags.push_back(item.tag);
  return tags;
}

TNavigationHistory History(int count, int index) {
  TNavigationHistory history;
  for (int i = 0; i < count; ++i) {
    history.files << QString(QChar('a' + i));
    history.titles << QString();
  }
  history.index = index;
  history.canGoBack = index + 1 < count;
  history.canGoForward = index > 0;
  return history;
}

TEST(HistoryNavigation, MenusListTheNearestSevenEntriesEachWayNearestOnTop) {
  struct Case {
    int count;
    int index;
    std::vector<int> back;     // tags, top item first
    std::vector<int> forward;  // tags of the visible items, top first
  };
  const Case cases[] = {
      // a current, b and c older: "Назад" lists b above c, "Вперед" is empty.
      {3, 0, {1, 2}, {}},
      {3, 2, {}, {1, 0}},
      {1, 0, {}, {}},
      {0, 0, {}, {}},
      // Seven entries each way at most: the nearest ones.
      {20, 10, {11, 12, 13, 14, 15, 16, 17}, {9, 8, 7, 6, 5, 4, 3}},
      {9, 0, {1, 2, 3, 4, 5, 6, 7}, {}},
      {9, 8, {}, {7, 6, 5, 4, 3, 2, 1}},
      {5, 2, {3, 4}, {1, 0}},
  };
  for (const Case& c : cases) {
    const TNavigationView view = NavigationView(History(c.count, c.index), "M", false);
    EXPECT_EQ(Tags(view.back), c.back) << c.count << " entries at " << c.index;
    EXPECT_EQ(Tags(view.forward), c.forward) << c.count << " entries at " << c.index;
    EXPECT_EQ(view.backEnabled, !c.back.empty());
    EXPECT_EQ(view.forwardEnabled, !c.forward.empty());
  }
}

TEST(HistoryNavigation, BackFillsFromTheTopAndForwardFromTheBottom) {
  const TNavigationView view = NavigationView(History(5, 2), "M", false);
  // "Назад": the first items, hidden ones below.
  EXPECT_EQ(view.back[0], (THistoryMenuItem{true, 3, "d"}));
  EXPECT_EQ(view.back[1], (THistoryMenuItem{true, 4, "e"}));
  for (int slot = 2; slot < kHistoryMenuItems; ++slot) EXPECT_FALSE(view.back[slot].visible);
  // "Вперед": the last items, hidden ones above.
  for (int slot = 0; slot < kHistoryMenuItems - 2; ++slot) EXPECT_FALSE(view.forward[slot].visible);
  EXPECT_EQ(view.forward[5], (THistoryMenuItem{true, 1, "b"}));
  EXPECT_EQ(view.forward[6], (THistoryMenuItem{true, 0, "a"}));
}

TEST(HistoryNavigation, ButtonsFollowTheViewerNotTheIndex) {
  // Steps inside a frame set: the viewer can go back although its index is the oldest entry.
  TNavigationHistory history = History(1, 0);
  history.canGoBack = true;
  const TNavigationView view = NavigationView(history, "M", false);
  EXPECT_TRUE(view.backEnabled);
  EXPECT_FALSE(view.forwardEnabled);
  EXPECT_EQ(Tags(view.back), std::vector<int>{});
}

TEST(HistoryNavigation, CaptionsAreCutToEightyCharacters) {
  const QString longFile = "/disc/" + QString(100, QChar(u'ф')) + ".htm";
  const QString title = QStringLiteral("Оглавление");
  struct Case {
    QString file;
    QString title;
    QString expected;
  };
  const Case cases[] = {
      {"/disc/a.htm", "", "/disc/a.htm"},
      {"/disc/a.htm", title, title + "--/disc/a.htm"},
      {longFile, "", longFile.left(80)},
      // The file is cut first, then the whole again.
      {longFile, title, (title + "--" + longFile.left(80)).left(80)},
      {"/disc/a.htm", QString(90, QChar('t')), QString(80, QChar('t'))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HistoryItemCaption(c.file, c.title), c.expected) << c.file.toStdString();
}

TEST(HistoryNavigation, WindowCaptionIsTheMenuTitleAndThePage) {
  const QString menu = QStringLiteral("Диск");
  const QString longFile = "/disc/" + QString(100, QChar('x'));
  struct Case {
    QString file;
    QString title;
    bool archiveView;
    QString expected;
  };
  const Case cases[] = {
      {"/disc/a.htm", "", false, menu + "   /disc/a.htm"},
      {"/disc/a.htm", "Стр", false, menu + "   Стр   /disc/a.htm"},
      {longFile, "", false, menu + "   " + longFile.left(80)},
      {longFile, "Стр", false, menu + "   " + ("Стр   " + longFile).left(80)},
      // An archive listing's page is a temporary file: only its title shows.
      {"/tmp/as_1.htm", "", true, menu + "   "},
      {"/tmp/as_1.htm", "Стр", true, menu + "   Стр   "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NavigationCaption(menu, c.file, c.title, c.archiveView), c.expected)
        << c.file.toStdString();

  TNavigationHistory history = History(3, 1);
  history.titles[1] = QStringLiteral("Вторая");
  EXPECT_EQ(NavigationView(history, menu, false).caption, menu + "   Вторая   b");
}

}  // namespace
}  // namespace discmenu

// What the standard window's navigation shows for a viewer's history: which entries the "Назад"
// and "Вперед" drop-down menus list in which of their seven items, the captions of those items,
// and the window caption. The window only copies this onto its tool bar and menus.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace discmenu {

// Each drop-down menu has this many items; entries further away are not listed.
inline constexpr int kHistoryMenuItems = 7;
// Menu item captions and the page part of the window caption are cut to this many characters.
inline constexpr int kHistoryCaptionLength = 80;

// One item of a history menu: the history index it shows (its tag) and its caption.
struct THistoryMenuItem {
  bool visible = false;
  int tag = -1;
  QString caption;
  bool operator==(const THistoryMenuItem&) const = default;
};
using THistoryMenu = std::array<THistoryMenuItem, kHistoryMenuItems>;

// A viewer's history as the navigation reads it: file names and titles with index 0 the newest
// entry, the current index, and whether the viewer can step back or forward (steps inside frames
// included, so these need not follow from the index).
struct TNavigationHistory {
  QStringList files;
  QStringList titles;
  int index = 0;
  bool canGoBack = false;
  bool canGoForward = false;
};

struct TNavigationView {
  bool backEnabled = false;
  bool forwardEnabled = false;
  THistoryMenu back;     // item 0 is the top one: the entry just older than the current one
  THistoryMenu forward;  // the visible items are the last ones; the top visible one is nearest
  QString caption;       // the window caption
};

// The caption of a history entry: its file cut to 80 characters, and when it has a title, the
// title, "--" and that cut file, the whole cut to 80 again.
QString HistoryItemCaption(const QString& file, const QString& title);

// The window caption: the menu's title, three spaces and the current page (its title, three
// spaces and its file, cut to 80). Archive listings are temporary pages: their file is not shown.
QString NavigationCaption(const QString& menuTitle, const QString& file, const QString& title,
                          bool archiveView);

// Everything the tool bar, its menus and the caption show for `history`.
TNavigationView NavigationView(const TNavigationHistory& history, const QString& menuTitle,
                               bool archiveView);

}  // namespace discmenu

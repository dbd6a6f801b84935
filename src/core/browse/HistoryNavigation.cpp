#include "core/browse/HistoryNavigation.h"

#include <algorithm>

namespace discmenu {

namespace {

QString Cut(const QString& text) { return text.left(kHistoryCaptionLength); }

QString At(const QStringList& list, int i) {
  return i >= 0 && i < list.size() ? list[i] : QString();
}

}  // namespace

QString HistoryItemCaption(const QString& file, const QString& title) {
  const QString cut = Cut(file);
  if (title.isEmpty()) return cut;
  return Cut(title + QStringLiteral("--") + cut);
}

QString NavigationCaption(const QString& menuTitle, const QString& file, const QString& title,
                          bool archiveView) {
  QString page = archiveView ? QString() : Cut(file);
  if (!title.isEmpty()) page = Cut(title + QStringLiteral("   ") + page);
  return menuTitle + QStringLiteral("   ") + page;
}

TNavigationView NavigationView(const TNavigationHistory& history, const QString& menuTitle,
                               bool archiveView) {
  TNavigationView view;
  view.backEnabled = history.canGoBack;
  view.forwardEnabled = history.canGoForward;
  const int count = static_cast<int>(history.files.size());
  const int n = history.index;
  const auto item = [&](int i) {
    return THistoryMenuItem{true, i, HistoryItemCaption(history.files[i], At(history.titles, i))};
  };

  // Older entries, nearest first, from the top item down.
  int slot = 0;
  for (int i = std::max(n + 1, 0); i <= n + kHistoryMenuItems && i < count; ++i)
    view.back[static_cast<std::size_t>(slot++)] = item(i);

  // Newer entries, the farthest first, from the bottom item up: the nearest ends on top.
  slot = kHistoryMenuItems - 1;
  for (int i = std::max(n - kHistoryMenuItems, 0); i <= n - 1 && i < count; ++i)
    view.forward[static_cast<std::size_t>(slot--)] = item(i);

  view.caption =
      NavigationCaption(menuTitle, At(history.files, n), At(history.titles, n), archiveView);
  return view;
}

}  // namespace discmenu

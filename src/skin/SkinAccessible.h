// A skinned window as assistive technology sees it: the window's children are the current
// screen's buttons and switches in reading order (then its child windows, as Qt describes them).
// A button is a push button (or a link, where the window says so), a single switch a check box
// and a grouped switch a radio button, each named as the window names it (by its hint) and
// offering the press action, which clicks it as the keyboard does.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <tuple>
#include <vector>

#include "core/menu/KeyNavigation.h"

class QWidget;

namespace discmenu {

class TSkinWindow;

// Makes the skinned windows' interface for Qt's accessibility; installed once per process.
void InstallSkinAccessibility();
// Tells assistive technology that the keyboard focus is on an element of the window (when any
// is listening).
void AnnounceElementFocus(QWidget& window, const TFocusTarget& target);

class TSkinAccessible : public QAccessibleWidget {
 public:
  explicit TSkinAccessible(TSkinWindow* form);
  ~TSkinAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // The interface of an element of the current screen; made on first use and kept while the
  // window lives, so that its identity stays the same for assistive technology.
  QAccessibleInterface* Element(const TFocusTarget& target) const;

 private:
  // The window while it is whole (see the source), else null.
  TSkinWindow* Form() const;
  // The current screen's elements in reading order; none while the window is not whole.
  std::vector<TFocusBox> Order() const;

  // [screen, kind, index] -> the element's interface in Qt's cache.
  mutable std::map<std::tuple<int, int, std::size_t>, QAccessible::Id> elements_;
};

}  // namespace discmenu

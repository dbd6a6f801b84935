// A skinned window's keyboard focus: Tab, Shift+Tab and the arrows move a frame over the current
// screen's buttons and switches, Enter and Space click the element under it. The rules live in
// the core (TKeyNavigation); this class turns Qt's key events into them, repaints the frame where
// it moved and tells assistive technology where the focus went. Nothing shows before the first
// Tab, so the skin stays exactly as drawn for a pointer user.
#pragma once

#include <QRect>
#include <optional>
#include <vector>

#include "core/menu/ElementStates.h"
#include "core/menu/KeyNavigation.h"
#include "core/menu/MenuScreens.h"

class QKeyEvent;
class QPainter;
class QWidget;

namespace discmenu {

class TKeyboardFocus {
 public:
  // The window's size is fixed already: elements outside it take no focus.
  TKeyboardFocus(QWidget& window, TMenuScreens& screens, TElementStates& states);

  // The window's key events. True when the key was the focus's (the window ignores it then).
  bool KeyPress(const QKeyEvent& event);
  bool KeyRelease(const QKeyEvent& event);
  // Tab (next) or Shift+Tab in a child window: true when Qt's focus chain would go round and the
  // keyboard came back to the elements instead; false leaves the move to Qt.
  bool TabFromChild(bool next);
  // The current screen changed (the window repaints as a whole then).
  void ScreenChanged();
  // The window lost the keyboard: a button held by a key goes back without a click.
  void KeyboardLost();

  // Draws the frame over the focused element, once the focus has been shown.
  void Paint(QPainter& painter) const;

  bool Shown() const { return navigation_.Shown(); }
  std::optional<TFocusTarget> Focus() const { return navigation_.Focus(); }
  // The current screen's elements that take the focus, in reading order.
  std::vector<TFocusBox> Order() const { return navigation_.Order(); }
  // Moves the focus to an element (assistive technology asks); false when it cannot take it.
  bool SetFocus(const TFocusTarget& target);
  // A whole click on an element of the current screen, as Enter pressed and let go on it: what
  // assistive technology's press action does. The focus does not move.
  void Click(const TFocusTarget& target);

 private:
  // Runs a change of the focus: repaints the frame's old and new place and announces the new one.
  template <typename Change>
  auto Track(Change&& change);
  QRect FrameRect() const;
  bool ChildHasTheKeyboard() const;
  void Announce() const;

  QWidget& window_;
  TElementStates& states_;
  TKeyNavigation navigation_;
  bool tracking_ = false;
};

}  // namespace discmenu

// Keyboard use of a screen's buttons and switches, without a window: which elements take the
// focus and in what order, where an arrow key goes, and what Tab, the arrows, Enter and Space do.
//
// Reading order: the elements are taken by their top edge (then their left edge); the first
// element not placed yet opens a row, and every later element whose top lies above that opener's
// bottom edge (their vertical extents overlap) joins the row. Rows follow one another in the
// order of their openers; inside a row the elements go left to right (by left edge, then top).
// A tall element therefore gathers the elements beside it into its row, and two buttons of one
// row that are a few pixels apart in height still read left to right.
//
// Nearest in a direction: among the elements whose centre lies strictly on that side of the
// focused element's centre, the one with the smallest distance along the direction plus twice
// the distance across it; ties go to the element earlier in reading order. Nothing on that side
// leaves the focus where it is (arrows do not wrap; Tab and Shift+Tab do).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"

namespace discmenu {

// An element of the current screen.
struct TFocusTarget {
  ElementKind kind = ElementKind::Button;
  std::size_t index = 0;
  bool operator==(const TFocusTarget&) const = default;
};

// An element that can take the focus, with its rectangle.
struct TFocusBox {
  TFocusTarget target;
  TElementRect rect;
};

enum class FocusDirection { Left, Right, Up, Down };

// The buttons and switches of a screen that can take the focus, in array order (buttons, single
// switches, grouped switches): those with a picture (an element whose first picture did not load
// has an empty rectangle) that lie at least partly inside `area` (the window's client area).
std::vector<TFocusBox> FocusableElements(const TMenuScreens& screens, int screen,
                                         const TElementRect& area);

// The boxes in reading order (see above).
std::vector<TFocusBox> ReadingOrder(std::vector<TFocusBox> boxes);

// The nearest box in a direction from `from` (see above); none when nothing lies on that side.
// `boxes` must be in reading order, which settles ties.
std::optional<TFocusTarget> NearestInDirection(const std::vector<TFocusBox>& boxes,
                                               const TElementRect& from, FocusDirection direction);

// The keys the focus answers to.
enum class NavigationKey { Tab, BackTab, Left, Right, Up, Down, Activate };

// The keyboard focus of a running menu. Nothing shows and no key is taken until the first Tab or
// Shift+Tab: a user who never touches them sees and gets exactly the pointer's menu. From then on
// the focus frame marks one element of the current screen (or none on a screen without
// elements), and Enter or Space act on it as a click does, through the element states' rules.
class TKeyNavigation {
 public:
  // `area` is the window's client area, in window coordinates.
  TKeyNavigation(TMenuScreens& screens, TElementStates& states, const TElementRect& area)
      : screens_(screens), states_(states), area_(area) {}

  // Whether the focus frame is drawn: from the first Tab or Shift+Tab on.
  bool Shown() const { return shown_; }
  // The element with the focus on the current screen, when the frame is shown.
  std::optional<TFocusTarget> Focus() const;
  // Its rectangle, empty when there is none.
  TElementRect FocusRect() const;
  // The elements of the current screen that take the focus, in reading order.
  std::vector<TFocusBox> Order() const;

  // A key went down (auto-repeats included). True when the key was taken; keys the focus does not
  // take (everything before the first Tab but Tab itself) go on to the window's other keys.
  // Activate presses the focused element: a switch acts at once, a button shows its pressed
  // picture and runs its command when the key comes up.
  bool KeyDown(NavigationKey key, ShiftState shift = ShiftState::Up);
  // A key came up. True when it released the held button (whose command has run then).
  bool KeyUp(NavigationKey key);

  // The current screen changed: the focus goes to its first element in reading order (or none).
  void ScreenChanged();
  // The window lost the keyboard: a held button goes back without running its command.
  void KeyboardLost() { CancelHeld(); }
  // Moves the focus to an element of the current screen (assistive technology asks for it); false
  // when it cannot take the focus.
  bool SetFocus(const TFocusTarget& target);

  // Whether Tab (or Shift+Tab) would go round from the last element to the first (or back): where
  // the window has child windows to visit, the keyboard goes on to them there instead.
  bool AtEnd(NavigationKey key) const;
  // The keyboard went to a child window: no element has the focus (the frame stays shown, and the
  // next Tab or Shift+Tab on the window starts again at the first or last element).
  void ClearFocus();

 private:
  void MoveTo(std::optional<TFocusTarget> target);
  void CancelHeld();

  TMenuScreens& screens_;
  TElementStates& states_;
  TElementRect area_;
  bool shown_ = false;
  std::optional<TFocusTarget> focus_;
  int focusScreen_ = -1;
  // A button held down by Enter or Space, on the screen of the press.
  std::optional<std::size_t> heldButton_;
  int heldScreen_ = -1;
};

}  // namespace discmenu

#include "skin/KeyboardFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "skin/SkinAccessible.h"
#include "skin/SkinGeometry.h"

namespace discmenu {

namespace {

// The keys of the focus; none for the others. Combinations with Ctrl, Alt or Meta belong to
// whoever else wants them.
std::optional<NavigationKey> NavigationKeyOf(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Tab:
      return event.modifiers().testFlag(Qt::ShiftModifier) ? NavigationKey::BackTab
                                                           : NavigationKey::Tab;
    case Qt::Key_Backtab:
      return NavigationKey::BackTab;
    case Qt::Key_Left:
      return NavigationKey::Left;
    case Qt::Key_Right:
      return NavigationKey::Right;
    case Qt::Key_Up:
      return NavigationKey::Up;
    case Qt::Key_Down:
      return NavigationKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return NavigationKey::Activate;
    default:
      return std::nullopt;
  }
}

// The next (or previous) child window after `from` in the window's focus chain that Tab can
// give the keyboard to; none when the chain comes back to the window first.
QWidget* NextTabChild(QWidget& window, QWidget* from, bool next) {
  for (QWidget* w = from;;) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from || w == &window) return nullptr;
    if (window.isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
      return w;
  }
}

}  // namespace

TKeyboardFocus::TKeyboardFocus(QWidget& window, TMenuScreens& screens, TElementStates& states)
    : window_(window),
      states_(states),
      navigation_(screens, states, TElementRect{0, 0, window.width(), window.height()}) {}

template <typename Change>
auto TKeyboardFocus::Track(Change&& change) {
  // A click's command may change the screen inside a key's handling: the outer change reports
  // the whole move once.
  if (tracking_) return change();
  // Reset however the change ends (a command's exception goes on to the application's sink).
  struct Tracking {
    bool& flag;
    explicit Tracking(bool& f) : flag(f) { flag = true; }
    ~Tracking() { flag = false; }
  };
  std::optional<Tracking> tracking(std::in_place, tracking_);
  const bool shownBefore = Shown();
  const std::optional<TFocusTarget> focusBefore = Focus();
  const QRect before = FrameRect();
  auto result = change();
  tracking.reset();
  const QRect after = FrameRect();
  if (before != after || shownBefore != Shown()) {
    if (!before.isEmpty()) window_.update(before);
    if (!after.isEmpty()) window_.update(after);
  }
  if (Focus() != focusBefore) Announce();
  return result;
}

bool TKeyboardFocus::KeyPress(const QKeyEvent& event) {
  const std::optional<NavigationKey> key = NavigationKeyOf(event);
  if (!key || ChildHasTheKeyboard()) return false;
  // Holding Space must not flip a switch over and over: a click is one press.
  if (*key == NavigationKey::Activate && event.isAutoRepeat()) return Shown();
  // Past the last element (or before the first) the keyboard goes on to the child windows, so
  // that Tab takes a keyboard user round the elements and the child windows alike.
  const bool tab = *key == NavigationKey::Tab || *key == NavigationKey::BackTab;
  if (tab && Shown() && (navigation_.AtEnd(*key) || navigation_.Order().empty())) {
    const bool forward = *key == NavigationKey::Tab;
    if (QWidget* child = NextTabChild(window_, &window_, forward)) {
      child->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      Track([&] {
        navigation_.ClearFocus();
        return true;
      });
      return true;
    }
  }
  const ShiftState shift =
      event.modifiers().testFlag(Qt::ShiftModifier) ? ShiftState::Down : ShiftState::Up;
  return Track([&] { return navigation_.KeyDown(*key, shift); });
}

bool TKeyboardFocus::TabFromChild(bool next) {
  QWidget* focused = window_.focusWidget();
  if (!focused || focused == &window_ || NextTabChild(window_, focused, next)) return false;
  // Qt's chain would go round to the first child again: the elements come first.
  if (navigation_.Order().empty()) return false;
  window_.setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return Track([&] {
    navigation_.ClearFocus();
    return navigation_.KeyDown(next ? NavigationKey::Tab : NavigationKey::BackTab);
  });
}

bool TKeyboardFocus::KeyRelease(const QKeyEvent& event) {
  const std::optional<NavigationKey> key = NavigationKeyOf(event);
  if (!key || event.isAutoRepeat()) return false;
  return Track([&] { return navigation_.KeyUp(*key); });
}

void TKeyboardFocus::ScreenChanged() {
  Track([&] {
    navigation_.ScreenChanged();
    return true;
  });
}

void TKeyboardFocus::KeyboardLost() { navigation_.KeyboardLost(); }

bool TKeyboardFocus::SetFocus(const TFocusTarget& target) {
  return Track([&] { return navigation_.SetFocus(target); });
}

void TKeyboardFocus::Click(const TFocusTarget& target) {
  if (states_.KeyDown(ShiftState::Up, target.kind, target.index)) states_.KeyUp(target.index);
}

bool TKeyboardFocus::ChildHasTheKeyboard() const {
  // A key a child window did not want (Enter in a search box) comes on to the window: it is not
  // meant for the element under the frame. Another window's focus is not this one's business.
  const QWidget* focused = QApplication::focusWidget();
  return focused && focused != &window_ && window_.isAncestorOf(focused);
}

QRect TKeyboardFocus::FrameRect() const {
  if (!Shown()) return {};
  return ToQRect(navigation_.FocusRect());
}

void TKeyboardFocus::Paint(QPainter& painter) const {
  const QRect frame = FrameRect();
  if (frame.isEmpty()) return;
  // Two rings, dark outside and light inside, inside the element's own rectangle: one of them
  // stands out on any picture, and repainting the element repaints its frame.
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  if (frame.width() > 2 && frame.height() > 2) {
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame.adjusted(1, 1, -2, -2));
  }
  painter.restore();
}

void TKeyboardFocus::Announce() const {
  if (const std::optional<TFocusTarget> focus = Focus()) AnnounceElementFocus(window_, *focus);
}

}  // namespace discmenu

#include "core/menu/KeyNavigation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace discmenu {

namespace {

bool Overlaps(const TElementRect& a, const TElementRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Twice the centre, so that it stays a whole number.
int CentreX2(const TElementRect& r) { return r.left + r.right; }
int CentreY2(const TElementRect& r) { return r.top + r.bottom; }

}  // namespace

std::vector<TFocusBox> FocusableElements(const TMenuScreens& screens, int screen,
                                         const TElementRect& area) {
  std::vector<TFocusBox> boxes;
  for (ElementKind kind :
       {ElementKind::Button, ElementKind::SingleSwitch, ElementKind::GroupSwitch}) {
    const std::size_t count = screens.Count(kind, screen);
    for (std::size_t i = 0; i < count; ++i) {
      const TElementRect rect = screens.Rect(kind, screen, i);
      // Without its picture an element is neither drawn nor hit; off the window it cannot be
      // seen. Neither is anything to land on.
      if (rect.Empty() || !Overlaps(rect, area)) continue;
      boxes.push_back({{kind, i}, rect});
    }
  }
  return boxes;
}

std::vector<TFocusBox> ReadingOrder(std::vector<TFocusBox> boxes) {
  // stable_sort keeps array order (buttons, single switches, grouped switches) among equals.
  std::stable_sort(boxes.begin(), boxes.end(), [](const TFocusBox& a, const TFocusBox& b) {
    if (a.rect.top != b.rect.top) return a.rect.top < b.rect.top;
    return a.rect.left < b.rect.left;
  });
  std::vector<TFocusBox> ordered;
  ordered.reserve(boxes.size());
  std::size_t rowStart = 0;
  while (rowStart < boxes.size()) {
    // The row's opener is the topmost element left; sorted by top, the row is the run of those
    // that begin above its bottom edge.
    const int rowBottom = boxes[rowStart].rect.bottom;
    std::size_t rowEnd = rowStart + 1;
    while (rowEnd < boxes.size() && boxes[rowEnd].rect.top < rowBottom) ++rowEnd;
    const auto first = boxes.begin() + static_cast<std::ptrdiff_t>(rowStart);
    const auto last = boxes.begin() + static_cast<std::ptrdiff_t>(rowEnd);
    std::stable_sort(first, last, [](const TFocusBox& a, const TFocusBox& b) {
      if (a.rect.left != b.rect.left) return a.rect.left < b.rect.left;
      return a.rect.top < b.rect.top;
    });
    ordered.insert(ordered.end(), first, last);
    rowStart = rowEnd;
  }
  return ordered;
}

std::optional<TFocusTarget> NearestInDirection(const std::vector<TFocusBox>& boxes,
                                               const TElementRect& from, FocusDirection direction) {
  const int fromX = CentreX2(from);
  const int fromY = CentreY2(from);
  std::optional<TFocusTarget> best;
  long long bestScore = std::numeric_limits<long long>::max();
  for (const TFocusBox& box : boxes) {
    const int dx = CentreX2(box.rect) - fromX;
    const int dy = CentreY2(box.rect) - fromY;
    int along = 0;
    int across = 0;
    switch (direction) {
      case FocusDirection::Left:
        along = -dx;
        across = dy;
        break;
      case FocusDirection::Right:
        along = dx;
        across = dy;
        break;
      case FocusDirection::Up:
        along = -dy;
        across = dx;
        break;
      case FocusDirection::Down:
        along = dy;
        across = dx;
        break;
    }
    // Only what lies on that side; the focused element itself (along 0) never does.
    if (along <= 0) continue;
    const long long score = static_cast<long long>(along) + 2LL * std::abs(across);
    if (score < bestScore) {
      bestScore = score;
      best = box.target;
    }
  }
  return best;
}

std::vector<TFocusBox> TKeyNavigation::Order() const {
  return ReadingOrder(FocusableElements(screens_, screens_.CurrentScreen, area_));
}

std::optional<TFocusTarget> TKeyNavigation::Focus() const {
  if (!shown_ || focusScreen_ != screens_.CurrentScreen) return std::nullopt;
  return focus_;
}

TElementRect TKeyNavigation::FocusRect() const {
  const std::optional<TFocusTarget> focus = Focus();
  if (!focus) return {};
  return screens_.Rect(focus->kind, screens_.CurrentScreen, focus->index);
}

bool TKeyNavigation::KeyDown(NavigationKey key, ShiftState shift) {
  if (!shown_) {
    // Until the first Tab the keyboard is the pointer user's: nothing is taken or drawn.
    if (key != NavigationKey::Tab && key != NavigationKey::BackTab) return false;
    shown_ = true;
    focus_.reset();
    focusScreen_ = screens_.CurrentScreen;
  }
  if (focusScreen_ != screens_.CurrentScreen) ScreenChanged();

  const std::vector<TFocusBox> order = Order();
  auto position = [&]() -> std::optional<std::size_t> {
    if (!focus_) return std::nullopt;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i].target == *focus_) return i;
    return std::nullopt;
  };

  switch (key) {
    case NavigationKey::Tab:
    case NavigationKey::BackTab: {
      if (order.empty()) {
        MoveTo(std::nullopt);
        return true;
      }
      const std::optional<std::size_t> at = position();
      const std::size_t n = order.size();
      std::size_t next = 0;
      if (key == NavigationKey::Tab)
        next = at ? (*at + 1) % n : 0;
      else
        next = at ? (*at + n - 1) % n : n - 1;
      MoveTo(order[next].target);
      return true;
    }
    case NavigationKey::Left:
    case NavigationKey::Right:
    case NavigationKey::Up:
    case NavigationKey::Down: {
      const std::optional<std::size_t> at = position();
      if (!at) {
        // No element has the focus yet (a screen entered with none): an arrow starts at the
        // first one.
        if (!order.empty()) MoveTo(order.front().target);
        return true;
      }
      const FocusDirection direction = key == NavigationKey::Left    ? FocusDirection::Left
                                       : key == NavigationKey::Right ? FocusDirection::Right
                                       : key == NavigationKey::Up    ? FocusDirection::Up
                                                                     : FocusDirection::Down;
      if (auto target = NearestInDirection(order, order[*at].rect, direction)) MoveTo(*target);
      return true;
    }
    case NavigationKey::Activate: {
      // A held button waits for its key to come up; the key's auto-repeat presses nothing more.
      if (heldButton_) return true;
      if (!position()) return true;
      const TFocusTarget target = *focus_;
      const int screen = screens_.CurrentScreen;
      if (states_.KeyDown(shift, target.kind, target.index)) {
        heldButton_ = target.index;
        heldScreen_ = screen;
      }
      // A switch's command may have changed the screen, and with it the focus.
      if (screens_.CurrentScreen != focusScreen_) ScreenChanged();
      return true;
    }
  }
  return false;
}

bool TKeyNavigation::KeyUp(NavigationKey key) {
  if (key != NavigationKey::Activate || !heldButton_) return false;
  const std::size_t button = *heldButton_;
  const int screen = heldScreen_;
  heldButton_.reset();
  if (screen != screens_.CurrentScreen) {
    states_.CancelKeyPress(screen, button);
    return false;
  }
  states_.KeyUp(button);
  if (screens_.CurrentScreen != focusScreen_) ScreenChanged();
  return true;
}

void TKeyNavigation::ScreenChanged() {
  CancelHeld();
  focusScreen_ = screens_.CurrentScreen;
  focus_.reset();
  if (!shown_) return;
  const std::vector<TFocusBox> order = Order();
  if (!order.empty()) focus_ = order.front().target;
}

bool TKeyNavigation::SetFocus(const TFocusTarget& target) {
  for (const TFocusBox& box : Order()) {
    if (box.target == target) {
      shown_ = true;
      if (focusScreen_ != screens_.CurrentScreen) ScreenChanged();
      MoveTo(target);
      return true;
    }
  }
  return false;
}

bool TKeyNavigation::AtEnd(NavigationKey key) const {
  if (key != NavigationKey::Tab && key != NavigationKey::BackTab) return false;
  const std::optional<TFocusTarget> focus = Focus();
  if (!focus) return false;
  const std::vector<TFocusBox> order = Order();
  if (order.empty()) return false;
  const TFocusBox& end = key == NavigationKey::Tab ? order.back() : order.front();
  return end.target == *focus;
}

void TKeyNavigation::ClearFocus() { MoveTo(std::nullopt); }

void TKeyNavigation::MoveTo(std::optional<TFocusTarget> target) {
  // A button held by the key does not follow the focus: its press ends without a click.
  if (target != focus_) CancelHeld();
  focus_ = target;
  focusScreen_ = screens_.CurrentScreen;
}

void TKeyNavigation::CancelHeld() {
  if (!heldButton_) return;
  const std::size_t button = *heldButton_;
  heldButton_.reset();
  states_.CancelKeyPress(heldScreen_, button);
}

}  // namespace discmenu

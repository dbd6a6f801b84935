#include "skin/SkinGeometry.h"

#include <algorithm>
#include <cstdint>

namespace discmenu {

QRect ToQRect(const TElementRect& rect) {
  // An element whose first picture did not load keeps right and bottom at 0: its area is empty
  // (a negative size would make a rectangle reaching back to the window's corner).
  // The sizes are taken in 64 bits: an element far out may start below -2147483647 and end at 0.
  const auto side = [](int from, int to) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
  };
  return QRect(rect.left, rect.top, side(rect.left, rect.right), side(rect.top, rect.bottom));
}

}  // namespace discmenu

#include "core/menu/ShrinkGeometry.h"

#include <algorithm>
#include <cmath>

namespace discmenu {

namespace {

int Between(int start, int end, double t) {
  return static_cast<int>(std::lround(start + (end - start) * t));
}

}  // namespace

QRect ShrinkRectAt(const QRect& from, const QPoint& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The far edges are taken past the last pixel (left + width), so that the size reaches 0.
  const int left = Between(from.x(), to.x(), t);
  const int top = Between(from.y(), to.y(), t);
  const int right = Between(from.x() + from.width(), to.x(), t);
  const int bottom = Between(from.y() + from.height(), to.y(), t);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace discmenu

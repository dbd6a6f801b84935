// The geometry of the closing animation's outline: a rectangle that shrinks from the window's
// bounds to a point (the middle of the screen), every edge moving at its own even pace.
#pragma once

#include <QPoint>
#include <QRect>

namespace discmenu {

// The outline at progress t (0 = start, 1 = done; values outside are taken as the nearer end):
// `from` at 0, the empty rectangle at `to` at 1, each edge on the straight line between, rounded
// to the nearest pixel.
QRect ShrinkRectAt(const QRect& from, const QPoint& to, double t);

}  // namespace discmenu

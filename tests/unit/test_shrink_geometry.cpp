// The closing animation's outline: from the window's bounds to the empty rectangle at the middle
// of the screen, every edge moving evenly.
#include <gtest/gtest.h>

#include <QRect>

#include "core/menu/ShrinkGeometry.h"

namespace discmenu {
namespace {

TEST(ShrinkGeometryTest, TheOutlineShrinksEvenlyToThePoint) {
  struct Case {
    QRect from;
    QPoint to;
    double t;
    QRect expected;
  };
  const QRect window(100, 50, 320, 240);
  const QPoint middle(512, 384);
  const Case cases[] = {
      {window, middle, 0.0, window},
      {window, middle, -0.5, window},  // before the start: still the window
      // Halfway: each edge half the way to the point. Left 100 -> 512: 306; right 420 -> 512:
      // 466; top 50 -> 384: 217; bottom 290 -> 384: 337.
      {window, middle, 0.5, QRect(306, 217, 160, 120)},
      {window, middle, 0.25, QRect(203, 134, 240, 180)},
      {window, middle, 1.0, QRect(512, 384, 0, 0)},
      {window, middle, 2.0, QRect(512, 384, 0, 0)},
      // A point inside the window: the edges close in from both sides.
      {QRect(0, 0, 100, 100), QPoint(50, 50), 0.5, QRect(25, 25, 50, 50)},
      // Each edge is rounded to the nearest pixel on its own, halves away from zero: left
      // 10 + 0.3 * 5 = 11.5 -> 12, right 20 - 0.3 * 5 = 18.5 -> 19, so the width is 7.
      {QRect(10, 10, 10, 10), QPoint(15, 15), 0.3, QRect(12, 12, 7, 7)},
      // A window partly off the screen to the left and above.
      {QRect(-200, -100, 400, 200), QPoint(512, 384), 0.5, QRect(156, 142, 200, 100)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShrinkRectAt(c.from, c.to, c.t), c.expected)
        << "t=" << c.t << " from " << c.from.x() << "," << c.from.y() << " " << c.from.width()
        << "x" << c.from.height();
  }
  EXPECT_TRUE(ShrinkRectAt(window, middle, 1.0).isEmpty());
}

TEST(ShrinkGeometryTest, TheOutlineNeverGrows) {
  const QRect window(100, 50, 320, 240);
  QRect previous = window;
  for (int i = 1; i <= 100; ++i) {
    const QRect now = ShrinkRectAt(window, QPoint(512, 384), i / 100.0);
    ASSERT_LE(now.width(), previous.width()) << i;
    ASSERT_LE(now.height(), previous.height()) << i;
    previous = now;
  }
}

}  // namespace
}  // namespace discmenu

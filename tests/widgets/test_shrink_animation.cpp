// The closing animation's outline window: it shows over the given rectangle, shrinks towards the
// point frame by frame on the animation's own clock, takes no input, and is gone when the call
// returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <QWidget>
#include <vector>

#include "dialogs/ShrinkAnimation.h"

namespace discmenu {
namespace {

struct Frame {
  bool visible;
  QRect geometry;
  bool transparentForInput;
  bool masked;
};

class ShrinkAnimationTest : public testing::Test {
 protected:
  void TearDown() override {
    SetShrinkClock({});
    SetShrinkFrameObserver({});
  }

  static std::vector<const QWidget*> Outlines() {
    std::vector<const QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QStringLiteral("ShrinkOutline")) found.push_back(w);
    }
    return found;
  }
};

TEST_F(ShrinkAnimationTest, TheOutlineShowsShrinksAndIsGoneAfterwards) {
  // Each frame reads the clock once: 50 ms a frame, so a 200 ms animation has four frames after
  // the first whatever the machine's speed.
  qint64 now = 0;
  SetShrinkClock([&] { return now += 50; });
  std::vector<Frame> frames;
  SetShrinkFrameObserver([&](const QWidget& outline) {
    frames.push_back({outline.isVisible(), outline.geometry(),
                      outline.windowFlags().testFlag(Qt::WindowTransparentForInput),
                      !outline.mask().isEmpty()});
  });

  const QRect window(100, 50, 320, 240);
  const QPoint middle(512, 384);
  AnimateWindowShrink(window, middle, 200);

  ASSERT_EQ(frames.size(), 5u);
  EXPECT_TRUE(frames[0].visible);
  EXPECT_EQ(frames[0].geometry, window);
  EXPECT_TRUE(frames[0].transparentForInput);
  EXPECT_TRUE(frames[0].masked) << "only the frame is drawn, the inside shows what lies below";
  // 50, 100, 150 ms: a quarter, half and three quarters of the way.
  EXPECT_EQ(frames[1].geometry, QRect(203, 134, 240, 180));
  EXPECT_EQ(frames[2].geometry, QRect(306, 217, 160, 120));
  EXPECT_EQ(frames[3].geometry, QRect(409, 301, 80, 60));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(frames[i].visible) << i;
  // At the point the outline has nothing left to show.
  EXPECT_FALSE(frames[4].visible);
  EXPECT_TRUE(Outlines().empty()) << "the outline window outlives the animation";
}

TEST_F(ShrinkAnimationTest, NoDurationShowsNothing) {
  int frames = 0;
  SetShrinkFrameObserver([&](const QWidget&) { ++frames; });
  AnimateWindowShrink(QRect(0, 0, 100, 100), QPoint(50, 50), 0);
  EXPECT_EQ(frames, 0);
}

}  // namespace
}  // namespace discmenu

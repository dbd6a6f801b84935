#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <array>
#include <vector>

#include "dialogs/Transitions.h"

namespace discmenu {
namespace {

constexpr std::array<int, 5> kUsedEffects = {2, 5, 9, 12, 13};
// Effect numbers nobody passes today still reveal the picture completely.
constexpr std::array<int, 4> kOtherEffects = {0, 1, 7, -3};

std::vector<QSize> Sizes() {
  return {QSize(640, 480), QSize(1, 1), QSize(7, 3), QSize(33, 101), QSize(2, 500)};
}

std::vector<int> AllEffects() {
  std::vector<int> all(kUsedEffects.begin(), kUsedEffects.end());
  all.insert(all.end(), kOtherEffects.begin(), kOtherEffects.end());
  return all;
}

TEST(TransitionGeometry, StartsEmptyAndEndsWithTheWholePicture) {
  for (int effect : AllEffects()) {
    for (const QSize& size : Sizes()) {
      SCOPED_TRACE(testing::Message()
                   << "effect " << effect << " size " << size.width() << "x" << size.height());
      EXPECT_TRUE(RevealedRegion(effect, size, 0.0).isEmpty());
      EXPECT_TRUE(RevealedRegion(effect, size, -0.5).isEmpty());
      const QRegion whole(QRect(QPoint(0, 0), size));
      EXPECT_EQ(RevealedRegion(effect, size, 1.0), whole);
      EXPECT_EQ(RevealedRegion(effect, size, 1.7), whole);
      EXPECT_DOUBLE_EQ(RevealOpacity(effect, 1.0), 1.0);
    }
  }
}

TEST(TransitionGeometry, NeverShrinksAndStaysInsideThePicture) {
  for (int effect : AllEffects()) {
    for (const QSize& size : Sizes()) {
      SCOPED_TRACE(testing::Message()
                   << "effect " << effect << " size " << size.width() << "x" << size.height());
      const QRegion whole(QRect(QPoint(0, 0), size));
      QRegion previous;
      double previousOpacity = 0.0;
      for (int step = 0; step <= 200; ++step) {
        const double t = step / 200.0;
        const QRegion current = RevealedRegion(effect, size, t);
        EXPECT_TRUE(previous.subtracted(current).isEmpty()) << "t " << t;
        EXPECT_TRUE(current.subtracted(whole).isEmpty()) << "t " << t;
        const double opacity = RevealOpacity(effect, t);
        EXPECT_GE(opacity, previousOpacity) << "t " << t;
        previous = current;
        previousOpacity = opacity;
      }
    }
  }
}

TEST(TransitionGeometry, TheFiveEffectsLookDifferentHalfWay) {
  const QSize size(640, 480);
  for (std::size_t a = 0; a < kUsedEffects.size(); ++a) {
    for (std::size_t b = a + 1; b < kUsedEffects.size(); ++b) {
      const int first = kUsedEffects[a];
      const int second = kUsedEffects[b];
      const bool sameRegion = RevealedRegion(first, size, 0.5) == RevealedRegion(second, size, 0.5);
      const bool sameOpacity = RevealOpacity(first, 0.5) == RevealOpacity(second, 0.5);
      EXPECT_FALSE(sameRegion && sameOpacity) << "effects " << first << " and " << second;
    }
  }
}

// Where each effect starts: a point that a third of the way through is shown, and one that is
// still hidden.
TEST(TransitionGeometry, EachEffectRevealsFromItsOwnSide) {
  const QSize size(300, 200);
  struct Case {
    int effect;
    QPoint shown;
    QPoint hidden;
  };
  const std::vector<Case> cases = {
      {2, QPoint(150, 1), QPoint(150, 19)},     // top of the first strip, not its bottom
      {2, QPoint(150, 181), QPoint(150, 199)},  // and the same in the last strip
      {5, QPoint(0, 199), QPoint(299, 0)},      // the left edge, not the right
      {9, QPoint(150, 100), QPoint(0, 0)},      // the centre, not a corner
      {13, QPoint(299, 0), QPoint(0, 199)},     // the top edge, not the bottom
  };
  for (const Case& c : cases) {
    const QRegion region = RevealedRegion(c.effect, size, 0.3);
    EXPECT_TRUE(region.contains(c.shown)) << "effect " << c.effect;
    EXPECT_FALSE(region.contains(c.hidden)) << "effect " << c.effect;
  }
  // The fade shows everything at once, only faintly.
  EXPECT_EQ(RevealedRegion(12, size, 0.3), QRegion(0, 0, 300, 200));
  EXPECT_NEAR(RevealOpacity(12, 0.3), 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(RevealOpacity(12, 0.0), 0.0);
}

}  // namespace
}  // namespace discmenu

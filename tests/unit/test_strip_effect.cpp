// The strip reveal's arithmetic: bands, threshold, the columns of each step, when each band
// starts and on which step the effect ends.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/dialogs/StripEffect.h"

namespace discmenu {
namespace {

struct RevealRun {
  int completingStep = 0;              // the step that finds the effect complete
  std::vector<int> bandStarts;         // the step on which each band shows its first column
  std::vector<std::set<int>> columns;  // per band, every x revealed
};

RevealRun RunToEnd(TStripReveal& reveal) {
  RevealRun run;
  run.columns.resize(reveal.Strips().size());
  run.bandStarts.assign(reveal.Strips().size(), 0);
  std::vector<TStripColumn> columns;
  for (int step = 1; step < 100000; ++step) {
    if (!reveal.Step(columns)) {
      run.completingStep = step;
      EXPECT_TRUE(columns.empty());
      return run;
    }
    for (const TStripColumn& c : columns) {
      for (std::size_t band = 0; band < reveal.Strips().size(); ++band) {
        if (reveal.Strips()[band].top != c.top) continue;
        if (run.bandStarts[band] == 0) run.bandStarts[band] = step;
        run.columns[band].insert(c.x);
      }
    }
  }
  ADD_FAILURE() << "the effect never ended";
  return run;
}

TEST(StripEffect, StepIsRoundedToNearestWithHalvesToEven) {
  struct Case {
    int height, count, step;
  } const cases[] = {
      {300, 15, 20}, {165, 8, 21},  // 20.625 rounds up
      {41, 2, 20},                  // 20.5 goes to the even 20
      {43, 2, 22},                  // 21.5 goes to the even 22
      {59, 2, 30},   {57, 2, 28},  {39, 1, 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripStep(c.height, c.count), c.step) << c.height << "/" << c.count;
  }
}

TEST(StripEffect, BandsThresholdStartsAndLastStep) {
  struct Case {
    int width, height;
    std::vector<int> tops;
    int lastHeight;
    int threshold;
    int bandEvery;  // steps between two band starts
    int completingStep;
  } const cases[] = {
      {400,
       300,
       {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280},
       20,
       240,
       41,
       776},
      {258, 165, {0, 21, 42, 63, 84, 105, 126, 147}, 18, 154, 26, 313},
      // One band, odd width: the left edge passes 0 a step before the right one passes W.
      {101, 20, {0}, 20, 60, 0, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    TStripReveal reveal;
    ASSERT_TRUE(reveal.Start(c.width, c.height));
    EXPECT_EQ(reveal.Threshold(), c.threshold);
    ASSERT_EQ(reveal.Strips().size(), c.tops.size());
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      EXPECT_EQ(reveal.Strips()[i].top, c.tops[i]);
      EXPECT_EQ(reveal.Strips()[i].left, c.width / 2);
      EXPECT_EQ(reveal.Strips()[i].right, c.width / 2);
    }
    EXPECT_EQ(reveal.Strips().back().height, c.lastHeight);

    const RevealRun run = RunToEnd(reveal);
    EXPECT_EQ(run.completingStep, c.completingStep);
    for (std::size_t i = 0; i < run.bandStarts.size(); ++i)
      EXPECT_EQ(run.bandStarts[i], 1 + c.bandEvery * static_cast<int>(i)) << "band " << i;
    // Every column of the picture was revealed in every band.
    for (std::size_t i = 0; i < run.columns.size(); ++i) {
      for (int x = 0; x < c.width; ++x) ASSERT_TRUE(run.columns[i].count(x)) << i << " " << x;
    }
  }
}

TEST(StripEffect, EachStepRevealsOneColumnPerSideOfEveryStartedBand) {
  TStripReveal reveal;
  ASSERT_TRUE(reveal.Start(400, 300));
  std::vector<TStripColumn> columns;
  ASSERT_TRUE(reveal.Step(columns));
  // The first step names the centre column from both sides.
  EXPECT_EQ(columns, (std::vector<TStripColumn>{{200, 0, 20}, {200, 0, 20}}));
  EXPECT_EQ(reveal.Revealed(), (std::vector<TStripRect>{{199, 0, 2, 20}}));

  for (int step = 2; step <= 41; ++step) ASSERT_TRUE(reveal.Step(columns));
  // Step 41 took band 0's right edge to 241, past the threshold 240: band 1 is active now.
  EXPECT_EQ(reveal.Active(), 1);
  ASSERT_TRUE(reveal.Step(columns));
  EXPECT_EQ(columns,
            (std::vector<TStripColumn>{{159, 0, 20}, {241, 0, 20}, {200, 20, 20}, {200, 20, 20}}));
  EXPECT_EQ(reveal.Revealed(), (std::vector<TStripRect>{{158, 0, 84, 20}, {199, 20, 2, 20}}));
}

TEST(StripEffect, WindowLowerThanOneBandHasNothingToReveal) {
  TStripReveal reveal;
  EXPECT_FALSE(reveal.Start(300, 19));
  EXPECT_TRUE(reveal.Strips().empty());
  std::vector<TStripColumn> columns;
  EXPECT_FALSE(reveal.Step(columns));
  EXPECT_TRUE(reveal.Revealed().empty());
  EXPECT_FALSE(reveal.Start(0, 0));
}

TEST(StripEffect, StartAgainGivesFreshBands) {
  TStripReveal reveal;
  ASSERT_TRUE(reveal.Start(400, 300));
  std::vector<TStripColumn> columns;
  for (int i = 0; i < 100; ++i) reveal.Step(columns);
  ASSERT_TRUE(reveal.Start(258, 165));
  EXPECT_EQ(reveal.Active(), 0);
  EXPECT_EQ(reveal.Strips().size(), 8u);
  EXPECT_EQ(reveal.Strips()[0].right, 129);
}

}  // namespace
}  // namespace discmenu

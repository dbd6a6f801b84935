// The background music's volume fades: how many ticks a fade takes, the levels on the way, the
// balance between the channels and where each fade ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/media/VolumeFade.h"

namespace discmenu {
namespace {

// Every tick of one fade, up to and including the tick that finishes it (bounded, so that a fade
// that never ends fails instead of hanging).
std::vector<TFadeTick> RunFade(bool fadeIn, std::uint16_t left, std::uint16_t right) {
  TVolumeFade fade;
  fade.Begin(fadeIn, left, right);
  std::vector<TFadeTick> ticks;
  while (ticks.size() < 100000) {
    ticks.push_back(fade.Step());
    if (ticks.back().finished) break;
  }
  return ticks;
}

struct WholeFadeCase {
  const char* name;
  bool fadeIn;
  std::uint16_t left, right;
  std::size_t ticks;
  TStereoVolume end;
};

TEST(VolumeFadeTest, AWholeFadeTakesItsTicksAndEndsWhereItShould) {
  const WholeFadeCase cases[] = {
      // About 2.5 seconds at one tick a millisecond from a balanced full volume.
      {"full volume out", false, 65535, 65535, 2486, {0, 0}},
      {"full volume in", true, 65535, 65535, 2489, {65535, 65535}},
      // A fade-in ends on the captured volumes exactly, not on the last level it reached.
      {"unbalanced in", true, 30000, 60000, 2378, {30000, 60000}},
      {"unbalanced out", false, 30000, 60000, 2376, {0, 0}},
      {"left louder in", true, 40000, 20000, 1978, {40000, 20000}},
      // Silence is captured as 1 on both channels: a fade-in ends after one tick on 1/1.
      {"silent in", true, 0, 0, 1, {1, 1}},
      {"silent out", false, 0, 0, 1, {0, 0}},
      {"one silent channel in", true, 0, 40000, 1978, {1, 40000}},
      // 101 and 100 lie on either side of the first threshold.
      {"threshold out", false, 101, 101, 33, {0, 0}},
      {"below threshold out", false, 100, 100, 34, {0, 0}},
  };
  for (const WholeFadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TFadeTick> ticks = RunFade(c.fadeIn, c.left, c.right);
    EXPECT_EQ(ticks.size(), c.ticks);
    ASSERT_TRUE(ticks.back().finished);
    EXPECT_EQ(ticks.back().end, c.end);
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) ASSERT_FALSE(ticks[i].finished) << i;
  }
}

TEST(VolumeFadeTest, TheLouderChannelFollowsTheLevelAndTheOtherKeepsTheBalance) {
  // Left 30000, right 60000: ratio 2, the left channel at half the right one's level all along.
  TVolumeFade fade;
  fade.Begin(false, 30000, 60000);
  EXPECT_EQ(fade.Ratio(), 2.0);
  EXPECT_EQ(fade.Target(), 60000);
  int level = 60000;
  for (;;) {
    const TFadeTick tick = fade.Step();
    ASSERT_EQ(tick.volume.right, level);
    ASSERT_EQ(tick.volume.left, level / 2) << "at level " << level;
    level -= TVolumeFade::StepSize(level);
    if (tick.finished) break;
  }
  EXPECT_LE(level, 0);

  // Left louder: the right channel follows.
  fade.Begin(true, 60000, 30000);
  EXPECT_EQ(fade.Step().volume, (TStereoVolume{0, 0}));
  EXPECT_EQ(fade.Step().volume, (TStereoVolume{3, 1}));
  EXPECT_EQ(fade.Step().volume, (TStereoVolume{6, 3}));
}

TEST(VolumeFadeTest, ASilentChannelIsCapturedAsOne) {
  TVolumeFade fade;
  fade.Begin(false, 0, 40000);
  EXPECT_EQ(fade.Captured(), (TStereoVolume{1, 40000}));
  EXPECT_EQ(fade.Ratio(), 40000.0);
  EXPECT_EQ(fade.FadeLevel(), 40000);
  EXPECT_EQ(fade.Step().volume, (TStereoVolume{1, 40000}));
  EXPECT_EQ(fade.Step().volume, (TStereoVolume{0, 39950}));

  // Equal channels (both silent here): the right one counts as the louder.
  fade.Begin(true, 0, 0);
  EXPECT_EQ(fade.Target(), 1);
  EXPECT_EQ(fade.Ratio(), 1.0);
  EXPECT_EQ(fade.FadeLevel(), 0);
}

TEST(VolumeFadeTest, TheRatioIsRoundedHalvesToEvenAndTheQuotientCut) {
  struct Case {
    int level;
    double ratio;
    int quieter;
  };
  const Case cases[] = {
      {60000, 2.0, 30000}, {7, 2.0, 3},  // the quotient is cut, not rounded
      {1000, 1.5, 500},                  // 1.5 rounds to 2 (rounding the quotient would give 667)
      {1000, 2.5, 500},                  // 2.5 rounds to 2, the even neighbour
      {1000, 3.5, 250},                  // 3.5 rounds to 4
      {1000, 2.4, 500},    {1000, 2.6, 333},  // 3, and 333.3 cut
      {1000, 1.49, 1000},                     // rounds to 1
      {65535, 65535.0, 1}, {0, 7.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TVolumeFade::QuieterLevel(c.level, c.ratio), c.quieter)
        << c.level << " / " << c.ratio;
  }
}

TEST(VolumeFadeTest, TheStepGrowsAtEachThreshold) {
  const std::pair<int, int> cases[] = {{0, 3},      {100, 3},   {101, 7},   {4000, 7},
                                       {4001, 15},  {8000, 15}, {8001, 25}, {32000, 25},
                                       {32001, 50}, {65535, 50}};
  for (const auto& [level, step] : cases) EXPECT_EQ(TVolumeFade::StepSize(level), step) << level;
}

TEST(VolumeFadeTest, AFadeInRisesStepByStepFromSilence) {
  TVolumeFade fade;
  fade.Begin(true, 65535, 65535);
  std::vector<int> levels;
  for (int i = 0; i < 36; ++i) levels.push_back(fade.Step().volume.right);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 3);
  EXPECT_EQ(levels[33], 99);   // the last level below 101 ...
  EXPECT_EQ(levels[34], 102);  // ... still steps by 3
  EXPECT_EQ(levels[35], 109);  // and from 102 on by 7
}

TEST(VolumeFadeTest, PackedVolumesKeepLeftLowAndRightHigh) {
  EXPECT_EQ((TStereoVolume{0x1234, 0xABCD}).Packed(), 0xABCD1234u);
  EXPECT_EQ(TStereoVolume::FromPacked(0xABCD1234u), (TStereoVolume{0x1234, 0xABCD}));
}

}  // namespace
}  // namespace discmenu

// When a medium the media layer still calls "playing" counts as ended: at its length, after a
// quiet spell once it has moved, or, never moving, after the time it would have played.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/media/PlayWatch.h"

namespace discmenu {
namespace {

struct Look {
  std::int64_t now;
  std::int64_t position;
};

struct WatchCase {
  const char* name;
  std::int64_t startPosition, length;
  std::vector<Look> looks;  // the play starts at time 0
  // The index of the first look that counts as ended (none: the play goes on).
  std::optional<std::size_t> endedAt;
};

class PlayWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(PlayWatchTest, EndsAtTheRightLook) {
  const WatchCase& c = GetParam();
  TPlayWatch watch;
  watch.Start(c.startPosition, c.length, 0);
  std::optional<std::size_t> ended;
  for (std::size_t i = 0; i < c.looks.size(); ++i) {
    if (watch.Ended(c.looks[i].position, c.looks[i].now)) {
      ended = i;
      break;
    }
  }
  EXPECT_EQ(ended, c.endedAt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayWatchTest,
    ::testing::Values(
        WatchCase{"PlaysThrough",
                  0,
                  2000,
                  {{500, 480}, {1000, 990}, {1500, 1490}, {1900, 1890}},
                  std::nullopt},
        WatchCase{"ReachesItsLength", 0, 2000, {{1000, 1000}, {2000, 2000}}, 1},
        WatchCase{"RunsPastItsLength", 0, 2000, {{1000, 1000}, {2100, 2300}}, 1},
        // Stuck just before the end: no end of stream ever comes.
        WatchCase{"StandsStillBeforeTheEnd",
                  0,
                  2000,
                  {{1900, 1930}, {2500, 1930}, {3300, 1930}, {3430, 1930}},
                  3},
        WatchCase{"AShortPauseOfTheLayerIsNoEnd",
                  0,
                  10000,
                  {{1000, 1000}, {2000, 1000}, {2400, 1000}, {2600, 1400}, {3500, 2300}},
                  std::nullopt},
        // A player still starting up gets the medium's own time and the quiet spell.
        WatchCase{
            "SlowToStart", 0, 2000, {{1000, 0}, {3000, 0}, {3400, 50}, {4000, 600}}, std::nullopt},
        WatchCase{"NeverStarts", 0, 2000, {{1000, 0}, {3000, 0}, {3499, 0}, {3500, 0}}, 3},
        // Resumed at 1.5 s of a 2 s medium: half a second is left to play.
        WatchCase{"NeverStartsWhenResumedNearTheEnd", 1500, 2000, {{1000, 1500}, {2000, 1500}}, 1},
        WatchCase{"UnknownLengthNeverStarts", 0, 0, {{1000, 0}, {1500, 0}}, 1},
        // A seek by the layer itself moves the position back: that is movement, not a stall.
        WatchCase{"MovingBackIsMoving",
                  0,
                  5000,
                  {{1000, 1000}, {2400, 1000}, {2450, 200}},
                  std::nullopt}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return info.param.name; });

TEST(PlayWatch, StartingAgainForgetsTheQuietSpellBefore) {
  TPlayWatch watch;
  watch.Start(0, 10000, 0);
  EXPECT_FALSE(watch.Ended(1000, 1000));
  // Paused for a long while, then resumed where it stood.
  watch.Start(1000, 10000, 60000);
  EXPECT_FALSE(watch.Ended(1000, 60500));
  EXPECT_FALSE(watch.Ended(1200, 61000));
}

}  // namespace
}  // namespace discmenu

// The precise timer's counting under a test clock: sleeping only above 50 ms, spinning to the due
// time, the next due time taken from the clock reading that released a tick, and the ticks a
// late cycle owes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/platform/SuperTimerClock.h"

namespace discmenu {
namespace {

// A clock that moves one millisecond per reading, by the slept time, and by whatever a tick
// costs the GUI thread.
struct FakeWorker {
  uint32_t now = 0;
  std::vector<uint32_t> sleeps;
  int handOffs = 0;
  uint32_t tickCost = 0;  // milliseconds each tick keeps the GUI thread busy
  int cancelAfterReads = -1;
  int reads = 0;
  TTimerSchedule* schedule = nullptr;

  TTimerCycleHooks Hooks() {
    return {
        [this] {
          ++reads;
          return now++;
        },
        [this](uint32_t ms) {
          sleeps.push_back(ms);
          now += ms;
          return true;
        },
        [this] { return cancelAfterReads >= 0 && reads >= cancelAfterReads; },
        [this] {
          ++handOffs;
          ++schedule->TickCount;
          now += tickCost;
          return true;
        },
    };
  }
};

TEST(SuperTimerClock, ClockComparisonIsSignedAcrossTheWrap) {
  struct Case {
    uint32_t now, due;
    bool reached;
  } const cases[] = {
      {100, 100, true},        {99, 100, false},
      {101, 100, true},        {3, 0xFFFFFFFEu, true},  // the clock wrapped past the due time
      {0xFFFFFFFEu, 3, false},                          // the due time lies beyond the wrap
  };
  for (const Case& c : cases) EXPECT_EQ(ClockReached(c.now, c.due), c.reached) << c.now;
}

TEST(SuperTimerClock, ShortIntervalSpinsWithoutSleepingOrCatchingUp) {
  TTimerSchedule schedule;
  schedule.Interval = 4;
  schedule.Restart(1000);
  EXPECT_EQ(schedule.NextDue, 1004u);
  FakeWorker worker;
  worker.now = 1000;
  worker.schedule = &schedule;
  worker.tickCost = 40;  // far behind: ten intervals per tick
  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  EXPECT_TRUE(worker.sleeps.empty());
  EXPECT_EQ(worker.handOffs, 1);
  EXPECT_EQ(schedule.Elapsed, 4u);
  EXPECT_EQ(schedule.NextDue, 1008u);  // from the reading that released the tick
  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  // The late tick follows at once and owes nothing: one hand-off per cycle.
  EXPECT_EQ(worker.handOffs, 2);
  EXPECT_EQ(schedule.TickCount, 2u);
  EXPECT_EQ(schedule.Elapsed, 45u);
  EXPECT_EQ(schedule.NextDue, 1049u);
}

TEST(SuperTimerClock, LongIntervalSleepsThenCatchesUpTheTicksItFellBehind) {
  TTimerSchedule schedule;
  schedule.Interval = 200;
  schedule.Restart(1000);
  FakeWorker worker;
  worker.now = 1000;
  worker.schedule = &schedule;
  worker.tickCost = 499;  // the GUI thread is busy during the first tick

  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  EXPECT_EQ(worker.sleeps, (std::vector<uint32_t>{150}));
  EXPECT_EQ(worker.handOffs, 1);
  EXPECT_EQ(schedule.Elapsed, 200u);
  EXPECT_EQ(schedule.NextDue, 1400u);

  worker.tickCost = 0;
  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  // Woken at 1850, past the due time 1400: the tick, then the missing ones back to back until
  // the count matches 850 div 200.
  EXPECT_EQ(schedule.Elapsed, 850u);
  EXPECT_EQ(worker.handOffs, 4);
  EXPECT_EQ(schedule.TickCount, 4u);
  EXPECT_EQ(schedule.NextDue, 2050u);  // lateness is not made up
}

TEST(SuperTimerClock, FiftyMillisecondsIsStillSpun) {
  TTimerSchedule schedule;
  schedule.Interval = 50;
  schedule.Restart(0);
  FakeWorker worker;
  worker.schedule = &schedule;
  worker.tickCost = 500;
  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  ASSERT_TRUE(RunTimerCycle(schedule, worker.Hooks()));
  EXPECT_TRUE(worker.sleeps.empty());
  EXPECT_EQ(worker.handOffs, 2);
}

TEST(SuperTimerClock, RestartCountsFromNowNotFromTheOldDueTime) {
  TTimerSchedule schedule;
  schedule.Interval = 200;
  schedule.Restart(0);
  schedule.TickCount = 7;
  schedule.Elapsed = 1400;
  schedule.Interval = 1000;
  schedule.Restart(1450);
  EXPECT_EQ(schedule.TickCount, 0u);
  EXPECT_EQ(schedule.Elapsed, 0u);
  EXPECT_EQ(schedule.StartTime, 1450u);
  EXPECT_EQ(schedule.NextDue, 2450u);
}

TEST(SuperTimerClock, CancelWhileSpinningHandsNothingOver) {
  TTimerSchedule schedule;
  schedule.Interval = 4;
  schedule.Restart(0);
  FakeWorker worker;
  worker.schedule = &schedule;
  worker.cancelAfterReads = 2;
  EXPECT_FALSE(RunTimerCycle(schedule, worker.Hooks()));
  EXPECT_EQ(worker.handOffs, 0);
  EXPECT_EQ(schedule.NextDue, 4u);
}

}  // namespace
}  // namespace discmenu

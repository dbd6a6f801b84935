// The counting of the precise timer: when its worker sleeps, when it spins on the millisecond
// clock, when a tick falls due and how many ticks a late cycle owes. The clock, the sleep and the
// hand-off of a tick are given by the caller, so the rules run the same on the worker thread and
// under a test's clock.
#pragma once

#include <cstdint>
#include <functional>

namespace discmenu {

// Above this interval the worker sleeps until this many milliseconds before the due time and owes
// the ticks it fell behind by; at or below it, it spins on the clock and catches nothing up.
inline constexpr uint32_t kTimerSpinMilliseconds = 50;

// The millisecond clock wraps around like the system's tick count; a time is reached when the
// signed distance to it is not negative.
inline bool ClockReached(uint32_t now, uint32_t due) {
  return static_cast<int32_t>(now - due) >= 0;
}

// How long the worker sleeps before it starts to read the clock.
inline uint32_t SleepBeforeDue(uint32_t interval) {
  return interval > kTimerSpinMilliseconds ? interval - kTimerSpinMilliseconds : 0;
}

// What the timer counts. The GUI thread changes Interval, StartTime and NextDue only while the
// worker is paused; the worker writes Elapsed and NextDue; TickCount grows on the GUI thread
// during a hand-off and is read by the worker after the hand-off has returned.
struct TTimerSchedule {
  uint32_t Interval = 1000;
  uint32_t StartTime = 0;
  uint32_t Elapsed = 0;
  uint32_t TickCount = 0;
  uint32_t NextDue = 0;

  // Counting starts afresh: no ticks, nothing elapsed, the next tick one interval from now.
  void Restart(uint32_t now) {
    TickCount = 0;
    Elapsed = 0;
    StartTime = now;
    NextDue = now + Interval;
  }
  // Ticks owed after a late cycle (only above the spin limit).
  bool OwesTick() const {
    return Interval > kTimerSpinMilliseconds && Interval > 0 && Elapsed / Interval > TickCount;
  }
};

struct TTimerCycleHooks {
  std::function<uint32_t()> clock;
  // Sleeps about this long; false when the worker is to stop or pause meanwhile.
  std::function<bool(uint32_t milliseconds)> sleep;
  // Asked while spinning; true when the worker is to stop or pause.
  std::function<bool()> cancelled;
  // Runs one tick on the GUI thread and returns once it has run; false when the worker is to
  // stop or pause instead.
  std::function<bool()> handOff;
};

// One cycle of the worker: sleep (long intervals only), spin until NextDue, take the next due
// time from the clock reading that released the tick (lateness is not made up), hand the tick
// over, then hand over the ticks a long interval owes, one at a time. False when cancelled.
bool RunTimerCycle(TTimerSchedule& schedule, const TTimerCycleHooks& hooks);

}  // namespace discmenu

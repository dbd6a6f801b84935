#include "core/platform/SuperTimerClock.h"

namespace discmenu {

bool RunTimerCycle(TTimerSchedule& schedule, const TTimerCycleHooks& hooks) {
  const uint32_t interval = schedule.Interval;
  if (const uint32_t rest = SleepBeforeDue(interval); rest > 0 && !hooks.sleep(rest)) return false;
  uint32_t now = hooks.clock();
  while (!ClockReached(now, schedule.NextDue)) {
    if (hooks.cancelled()) return false;
    now = hooks.clock();
  }
  schedule.NextDue = now + interval;
  schedule.Elapsed = now - schedule.StartTime;
  if (!hooks.handOff()) return false;
  while (schedule.OwesTick()) {
    if (!hooks.handOff()) return false;
  }
  return true;
}

}  // namespace discmenu

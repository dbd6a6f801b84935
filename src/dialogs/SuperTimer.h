// A timer for steps shorter than the event loop's timers deliver: a worker thread watches the
// millisecond clock (spinning for intervals of 50 ms or less, sleeping until 50 ms before the due
// time otherwise) and hands every tick to the GUI thread, waiting until the tick has run. The
// counting rules live in core/platform/SuperTimerClock.h.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/platform/SuperTimerClock.h"

namespace discmenu {

class TSuperTimer;

// The worker. It is started on the timer's first enabling, applies the timer's priority once,
// and then runs cycles while the timer is enabled and waits, parked, while it is not.
class TTimerThread : public QThread {
  Q_OBJECT

 public:
  explicit TTimerThread(TSuperTimer& timer) : timer_(timer) {}

 protected:
  void run() override { Execute(); }

 private:
  void Execute();
  TSuperTimer& timer_;
};

class TSuperTimer : public QObject {
  Q_OBJECT

 public:
  explicit TSuperTimer(QObject* parent = nullptr);
  // Stops the worker and waits for it; a tick handed over but not yet run never runs.
  ~TSuperTimer() override;

  bool Enabled() const { return enabled_; }
  // From false to true: the counting starts afresh and the first tick is due one interval from
  // now. To false: the worker is paused wherever it is and no tick runs after this returns, also
  // when it is called from inside a tick.
  void SetEnabled(bool enabled);

  uint16_t Interval() const { return interval_; }
  // While enabled the counting starts afresh: the next tick comes one interval from now.
  void SetInterval(uint16_t milliseconds);

  QThread::Priority ThreadPriority() const { return priority_; }
  // Applied by the worker when it starts, so only before the first enabling.
  void SetThreadPriority(QThread::Priority priority) { priority_ = priority; }

  // Ticks delivered since the last start.
  uint32_t TickCount() const { return schedule_.TickCount; }

  // Test seam: called on the worker thread right before a tick is handed over (true) and once the
  // hand-off has returned or been abandoned (false). An empty function removes it.
  void SetHandOffObserver(std::function<void(bool begun)> observer);

 signals:
  // Each tick, on the GUI thread.
  void timeout();

 protected:
  // Runs on the GUI thread while the worker waits: counts the tick and emits timeout().
  virtual void TimerTick();

 private:
  friend class TTimerThread;

  void Pause();
  void Resume();
  // Worker side.
  bool WaitWhileParked(uint64_t& generation);
  bool Sleep(uint64_t generation, uint32_t milliseconds);
  bool HandOff(uint64_t generation);
  void RunHandedTick(uint64_t generation, uint64_t sequence);
  bool Cancelled(uint64_t generation) const;

  bool enabled_ = false;
  uint16_t interval_ = 1000;
  QThread::Priority priority_ = QThread::HighPriority;
  TTimerSchedule schedule_;

  std::unique_ptr<TTimerThread> worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;  // the worker may run cycles
  bool stop_ = false;     // the worker is to end
  bool parked_ = true;    // the worker waits for running_ and touches nothing
  // Each pause and resume starts a new generation: a cycle or a handed tick of an older one is
  // abandoned.
  std::atomic<uint64_t> generation_{0};
  uint64_t handedSequence_ = 0;
  uint64_t doneSequence_ = 0;
  std::function<void(bool)> observer_;
};

}  // namespace discmenu

#include "dialogs/SuperTimer.h"

#include <QMetaObject>
#include <chrono>
#include <thread>

namespace discmenu {

namespace {

// The system's millisecond clock; it wraps around like a 32-bit tick count.
uint32_t MillisecondClock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

void TTimerThread::Execute() {
  uint64_t generation = 0;
  while (timer_.WaitWhileParked(generation)) {
    const TTimerCycleHooks hooks{
        MillisecondClock,
        [this, generation](uint32_t ms) { return timer_.Sleep(generation, ms); },
        [this, generation] {
          // Spinning leaves the core to others now and then.
          std::this_thread::yield();
          return timer_.Cancelled(generation);
        },
        [this, generation] { return timer_.HandOff(generation); },
    };
    while (RunTimerCycle(timer_.schedule_, hooks)) {
    }
  }
}

TSuperTimer::TSuperTimer(QObject* parent) : QObject(parent) {}

TSuperTimer::~TSuperTimer() {
  if (!worker_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    running_ = false;
    ++generation_;
  }
  wake_.notify_all();
  // The worker leaves its cycle at once: a hand-off under way is abandoned, since this thread
  // will not run the tick any more.
  worker_->wait();
}

void TSuperTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    Resume();
  else
    Pause();
}

void TSuperTimer::SetInterval(uint16_t milliseconds) {
  if (!enabled_) {
    interval_ = milliseconds;
    return;
  }
  Pause();
  interval_ = milliseconds;
  Resume();
}

void TSuperTimer::SetHandOffObserver(std::function<void(bool)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

void TSuperTimer::TimerTick() {
  ++schedule_.TickCount;
  emit timeout();
}

void TSuperTimer::Pause() {
  if (!worker_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  running_ = false;
  ++generation_;
  wake_.notify_all();
  // Wherever the worker is (sleeping, spinning, waiting for a tick), it parks at once.
  wake_.wait(lock, [this] { return parked_; });
}

void TSuperTimer::Resume() {
  // The worker is parked (or not started): the counting is the GUI thread's to change.
  schedule_.Interval = interval_;
  schedule_.Restart(MillisecondClock());
  if (!worker_) {
    worker_ = std::make_unique<TTimerThread>(*this);
    worker_->start(priority_);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = true;
    ++generation_;
  }
  wake_.notify_all();
}

bool TSuperTimer::WaitWhileParked(uint64_t& generation) {
  std::unique_lock<std::mutex> lock(mutex_);
  parked_ = true;
  wake_.notify_all();
  wake_.wait(lock, [this] { return stop_ || running_; });
  if (stop_) return false;
  parked_ = false;
  generation = generation_.load();
  return true;
}

bool TSuperTimer::Cancelled(uint64_t generation) const { return generation_.load() != generation; }

bool TSuperTimer::Sleep(uint64_t generation, uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !wake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [&] { return generation_.load() != generation; });
}

bool TSuperTimer::HandOff(uint64_t generation) {
  uint64_t sequence = 0;
  std::function<void(bool)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation_.load() != generation) return false;
    sequence = ++handedSequence_;
    observer = observer_;
  }
  if (observer) observer(true);
  QMetaObject::invokeMethod(
      this, [this, generation, sequence] { RunHandedTick(generation, sequence); },
      Qt::QueuedConnection);
  bool ran = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return doneSequence_ >= sequence || generation_.load() != generation; });
    ran = doneSequence_ >= sequence && generation_.load() == generation;
  }
  if (observer) observer(false);
  return ran;
}

void TSuperTimer::RunHandedTick(uint64_t generation, uint64_t sequence) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handed over before a pause: the worker no longer waits for it, and it must not run.
    if (generation_.load() != generation) return;
  }
  TimerTick();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sequence > doneSequence_) doneSequence_ = sequence;
  }
  wake_.notify_all();
}

}  // namespace discmenu

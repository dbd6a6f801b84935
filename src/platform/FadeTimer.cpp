#include "platform/FadeTimer.h"

#include <utility>

namespace discmenu {

namespace {
// The timer whose callback runs on this thread, if any: a Stop from there cannot wait for itself.
thread_local const TFadeTimer* tTickingTimer = nullptr;
}  // namespace

TFadeTimer::~TFadeTimer() { Stop(); }

void TFadeTimer::Start(std::function<void()> tick, std::chrono::microseconds period) {
  Stop();
  // A thread that ended by a stop from its own callback is still to be joined.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::thread(&TFadeTimer::Run, this, std::move(tick), period);
}

void TFadeTimer::Stop() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  wake_.notify_all();
  if (tTickingTimer != this && thread_.joinable()) thread_.join();
}

void TFadeTimer::Run(std::function<void()> tick, std::chrono::microseconds period) {
  using Clock = std::chrono::steady_clock;
  tTickingTimer = this;
  Clock::time_point next = Clock::now() + period;
  for (;;) {
    {
      // Waiting on the condition rather than sleeping lets Stop end the wait at once.
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, next, [this] { return !running_.load(); });
      if (!running_) return;
    }
    tick();
    if (!running_) return;
    next += period;
    // A thread held up for longer than a period does not make up for it with a burst of ticks.
    const Clock::time_point now = Clock::now();
    if (next < now) next = now;
  }
}

void TAutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  signalled_cv_.notify_one();
}

bool TAutoResetEvent::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!signalled_cv_.wait_for(lock, timeout, [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

}  // namespace discmenu

// What stands in for the multimedia timer and the named event of the background music's fades:
// a periodic timer of about a millisecond on a worker thread of its own, and an in-process
// auto-reset event on which the GUI thread waits for a fade-out to reach silence.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace discmenu {

// Calls its callback on its own thread once every period until it is stopped. The callback may
// stop the timer itself; it then gets no further tick.
class TFadeTimer {
 public:
  TFadeTimer() = default;
  // Stops the timer and waits for its thread.
  ~TFadeTimer();
  TFadeTimer(const TFadeTimer&) = delete;
  TFadeTimer& operator=(const TFadeTimer&) = delete;

  // Starts ticking; the first tick comes one period from now. A timer that runs already is
  // stopped first. Not to be called from the callback.
  void Start(std::function<void()> tick,
             std::chrono::microseconds period = std::chrono::milliseconds(1));
  // No tick begins after this returns. From any other thread it waits until a tick under way has
  // ended; from inside the callback it only asks the thread to end after that tick.
  void Stop();
  bool Running() const { return running_.load(); }

 private:
  void Run(std::function<void()> tick, std::chrono::microseconds period);

  std::thread thread_;
  std::atomic<bool> running_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// An auto-reset event: Set signals it, and the first Wait that sees the signal takes it back, so
// each Set releases one waiter. A Set while it is signalled already changes nothing.
class TAutoResetEvent {
 public:
  void Set();
  // True when signalled within the timeout (the signal is consumed); false when the time ran out.
  bool Wait(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable signalled_cv_;
  bool signalled_ = false;
};

}  // namespace discmenu

// The fade's timer, event and output volume: the millisecond timer ticks until it is stopped (from
// outside or from its own tick), the auto-reset event releases one wait per signal, and a whole
// fade-out run by them reaches silence and signals the waiting thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/media/VolumeFade.h"
#include "platform/FadeTimer.h"
#include "platform/OutputVolume.h"

namespace discmenu {
namespace {

using namespace std::chrono_literals;

// Polls the condition until it holds or the bound has passed.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds bound = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(FadeTimerTest, TicksOnItsOwnThreadUntilStopped) {
  TFadeTimer timer;
  std::atomic<int> ticks{0};
  std::atomic<bool> onOtherThread{true};
  const auto mainThread = std::this_thread::get_id();
  timer.Start([&] {
    if (std::this_thread::get_id() == mainThread) onOtherThread = false;
    ++ticks;
  });
  EXPECT_TRUE(timer.Running());
  // At a millisecond a tick, 200 ticks come well within the bound.
  EXPECT_TRUE(WaitFor([&] { return ticks >= 200; }));
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  const int atStop = ticks;
  // No tick begins after Stop has returned: a few more periods pass without one.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ticks, atStop);
  EXPECT_TRUE(onOtherThread);
}

TEST(FadeTimerTest, ATickCanStopItsOwnTimerAndTheTimerStartsAgain) {
  TFadeTimer timer;
  std::atomic<int> ticks{0};
  timer.Start([&] {
    if (++ticks == 5) timer.Stop();
  });
  ASSERT_TRUE(WaitFor([&] { return !timer.Running(); }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ticks, 5);

  // The thread that stopped itself is taken down by the next start.
  std::atomic<int> again{0};
  timer.Start([&] { ++again; });
  EXPECT_TRUE(WaitFor([&] { return again >= 3; }));
  timer.Stop();
}

TEST(AutoResetEventTest, EachSetReleasesOneWaiter) {
  TAutoResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      if (event.Wait(10s)) ++released;
    });
  }
  event.Set();
  ASSERT_TRUE(WaitFor([&] { return released == 1; }));
  // The signal went to that one waiter: none is left for anybody else.
  EXPECT_FALSE(event.Wait(0ms));
  event.Set();
  ASSERT_TRUE(WaitFor([&] { return released == 2; }));
  for (std::thread& t : waiters) t.join();
}

TEST(AutoResetEventTest, AWaitTimesOutWhenNotSetAndASignalWaitsForItsWaiter) {
  TAutoResetEvent event;
  EXPECT_FALSE(event.Wait(30ms));
  // A signal given before anybody waits is kept for the next wait, and only for that one; a
  // second Set meanwhile adds nothing.
  event.Set();
  event.Set();
  EXPECT_TRUE(event.Wait(0ms));
  EXPECT_FALSE(event.Wait(0ms));
}

TEST(OutputVolumeTest, KeepsBothChannelsAndHandsEveryChangeToTheSetter) {
  TOutputVolume volume;
  EXPECT_EQ(volume.Get(), (TStereoVolume{65535, 65535}));
  EXPECT_TRUE(volume.SupportsVolumeControl());
  std::vector<TStereoVolume> applied;
  volume.SetSetter([&](TStereoVolume v) { applied.push_back(v); });
  volume.Set({30000, 60000});
  EXPECT_EQ(volume.Get(), (TStereoVolume{30000, 60000}));
  volume.SetSetter({});
  volume.Set({1, 2});
  EXPECT_EQ(volume.Get(), (TStereoVolume{1, 2}));
  EXPECT_EQ(applied, (std::vector<TStereoVolume>{{30000, 60000}}));
}

TEST(FadeTest, AFadeOutOnTheTimerReachesSilenceAndSignalsTheWaiter) {
  TOutputVolume output;
  output.Set({65535, 65535});
  std::atomic<int> applied{0};
  std::atomic<bool> rose{false};
  std::atomic<std::uint32_t> last{output.Get().Packed()};
  output.SetSetter([&](TStereoVolume v) {
    // A fade-out never turns the volume up.
    if (v.Packed() > last.load()) rose = true;
    last = v.Packed();
    ++applied;
  });

  TAutoResetEvent silence;
  TFadeTimer timer;
  TVolumeFade fade;
  fade.Begin(false, output.Get());
  timer.Start([&] {
    const TFadeTick tick = fade.Step();
    output.Set(tick.volume);
    if (!tick.finished) return;
    timer.Stop();
    output.Set(tick.end);
    silence.Set();
  });
  // What the GUI thread does: wait at most 10 seconds for silence.
  ASSERT_TRUE(silence.Wait(10s)) << "the fade did not reach silence";
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(output.Get(), (TStereoVolume{0, 0}));
  EXPECT_FALSE(rose);
  // One volume a tick, and the silence at the end.
  EXPECT_EQ(applied, 2486 + 1);
}

}  // namespace
}  // namespace discmenu

// The fade's timer, event and output volume: the millisecond timer ticks until it is stopped (from
// outside or from its own tick), the auto-reset event releases one wait per signal, and the
// background music's output fade reaches silence on them and signals the waiting thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/media/VolumeFade.h"
#include "media/MusicFade.h"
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

// Lets `periods` ticks of a timer of its own go by: time in which a timer that was not really
// stopped would have ticked too.
bool LetPeriodsPass(int periods) {
  TFadeTimer witness;
  std::atomic<int> ticks{0};
  witness.Start([&] { ++ticks; });
  const bool passed = WaitFor([&] { return ticks >= periods; });
  witness.Stop();
  return passed;
}

TEST(FadeTimerTest, TicksOnItsOwnThreadUntilStopped) {
  TFadeTimer timer;
  std::atomic<int> begun{0};
  std::atomic<int> ended{0};
  std::atomic<bool> onOtherThread{true};
  const auto mainThread = std::this_thread::get_id();
  timer.Start([&] {
    ++begun;
    if (std::this_thread::get_id() == mainThread) onOtherThread = false;
    // A tick that takes a while: a Stop meanwhile has to wait for its end.
    std::this_thread::sleep_for(200us);
    ++ended;
  });
  EXPECT_TRUE(timer.Running());
  // At a millisecond a tick, 200 ticks come well within the bound.
  EXPECT_TRUE(WaitFor([&] { return begun >= 200; }));
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  // No tick is under way once Stop has returned, and none begins later.
  const int atStop = begun;
  EXPECT_EQ(ended, atStop);
  ASSERT_TRUE(LetPeriodsPass(50));
  EXPECT_EQ(begun, atStop);
  EXPECT_TRUE(onOtherThread);
}

TEST(FadeTimerTest, ATickCanStopItsOwnTimerAndTheTimerStartsAgain) {
  TFadeTimer timer;
  std::atomic<int> ticks{0};
  timer.Start([&] {
    if (++ticks == 5) timer.Stop();
  });
  ASSERT_TRUE(WaitFor([&] { return !timer.Running(); }));
  ASSERT_TRUE(LetPeriodsPass(50));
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

// The background music's fade on the program's output volume, as the music's stop drives it.
TEST(OutputFadeTest, AFadeOutReachesSilenceSignalsTheWaiterAndTheVolumeComesBack) {
  TOutputVolume& output = OutputVolume();
  TOutputFade fade;
  // The first fade binds the output to the media engine; what it sets from then on is watched.
  fade.StartFade(true);
  fade.RestoreVolume();
  output.Set({65535, 65535});

  std::atomic<int> applied{0};
  std::atomic<bool> rose{false};
  std::atomic<std::uint32_t> last{output.Get().Packed()};
  output.SetSetter([&](TStereoVolume v) {
    // A fade-out never turns either channel up.
    const TStereoVolume before = TStereoVolume::FromPacked(last.load());
    if (v.left > before.left || v.right > before.right) rose = true;
    last = v.Packed();
    ++applied;
  });

  fade.StartFade(false);
  // What the GUI thread does: wait at most 10 seconds for silence.
  ASSERT_TRUE(fade.WaitForSilence(10000)) << "the fade did not reach silence";
  EXPECT_EQ(output.Get(), (TStereoVolume{0, 0}));
  EXPECT_FALSE(rose);
  // One volume a tick, and the silence at the end.
  EXPECT_EQ(applied, 2486 + 1);
  // The fade ended its timer: nothing changes the volume any more.
  const int atSilence = applied;
  ASSERT_TRUE(LetPeriodsPass(50));
  EXPECT_EQ(applied, atSilence);
  // One signal per fade: a second wait finds none.
  EXPECT_FALSE(fade.WaitForSilence(0));

  fade.RestoreVolume();
  EXPECT_EQ(output.Get(), (TStereoVolume{65535, 65535}));
  output.SetSetter({});
}

}  // namespace
}  // namespace discmenu

// The volume fade's arithmetic: one whole fade-out from a balanced full volume and one whole
// fade-in to it, tick by tick as the millisecond timer runs them (about 2490 ticks each). A tick
// must stay far below the timer's millisecond.
#include <benchmark/benchmark.h>

#include "core/media/VolumeFade.h"

namespace {

using namespace discmenu;

void RunWholeFade(benchmark::State& state, bool fadeIn) {
  std::int64_t ticks = 0;
  for (auto _ : state) {
    TVolumeFade fade;
    fade.Begin(fadeIn, 65535, 65535);
    TFadeTick tick;
    do {
      tick = fade.Step();
      benchmark::DoNotOptimize(tick);
      ++ticks;
    } while (!tick.finished);
  }
  state.counters["ticks_per_fade"] =
      benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(ticks);
}

void BM_FadeOutFromFullVolume(benchmark::State& state) { RunWholeFade(state, false); }
void BM_FadeInToFullVolume(benchmark::State& state) { RunWholeFade(state, true); }

}  // namespace

BENCHMARK(BM_FadeOutFromFullVolume);
BENCHMARK(BM_FadeInToFullVolume);

BENCHMARK_MAIN();

// The headless replay check over an hour of play: the demo's 22 mazes, checked again and again
// until 72,000 ticks (an hour at 20 ticks a second) have been played.
#include <benchmark/benchmark.h>

#include "cycle.h"
#include "demo_replay.h"
#include "game.h"
#include "replay_check.h"
#include "replay_format.h"

namespace {

constexpr int64_t kHourOfTicks = 72'000;

void BM_CheckAnHourOfPlay(benchmark::State& state) {
  TGame game;
  const TReplay demo = DemoReplay(game);
  if (demo.Ticks <= 0) {
    state.SkipWithError("the demo made no replay");
    return;
  }
  int64_t ticks = 0;
  for (auto _ : state) {
    for (int64_t played = 0; played < kHourOfTicks; played += demo.Ticks) {
      game.ResetGame();
      const std::string report = CheckReplay(game, demo);
      if (!report.empty()) state.SkipWithError(report.c_str());
      benchmark::DoNotOptimize(game.Score);
      ticks += demo.Ticks;
    }
  }
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckAnHourOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

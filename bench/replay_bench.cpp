// The headless replay check over an hour of play: the demo's 22 mazes, checked again and again
// until 72,000 ticks (an hour at 20 ticks a second) have been played; a 99-byte file whose claim
// is longer than any game, which must cost no more than a short game; and the longest game a
// file of under a megabyte can hold: a pause at every second, which the rules let drop it, the
// snake standing at a fork.
#include <benchmark/benchmark.h>

#include "cycle.h"
#include "demo_replay.h"
#include "game.h"
#include "replay_check.h"
#include "replay_format.h"
#include "replay_run.h"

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

// Start Game and nothing else, claimed to last 100,000,000 ticks: the 99 bytes of format 1.
std::string LongClaimText() {
  TReplay r;
  r.Format = 1;
  r.MazeDigest = MazeTableDigest();
  r.Events = {{0, rcStartGame}};
  r.Level = 1;
  r.Ticks = 100'000'000;
  return FormatReplay(r);
}

void BM_CheckALongClaim(benchmark::State& state) {
  const std::string text = LongClaimText();
  state.counters["bytes"] = static_cast<double>(text.size());
  TGame game;
  for (auto _ : state) {
    game.ResetGame();
    const TReplayParse read = ParseReplay(text);
    std::string report = read.Ok ? CheckReplay(game, read.Replay) : read.Error;
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_CheckALongClaim)->Unit(benchmark::kMicrosecond);

TReplay PausedAtEverySecond(int64_t pauses) {
  TReplay r;
  r.MazeDigest = MazeTableDigest();
  r.Level = 1;
  r.Events = {{0, rcStartGame}};
  for (int64_t k = 0; k < pauses; ++k) {
    r.Events.push_back({20 * k + 7, rcPause});
    r.Events.push_back({20 * k + 7, rcAnyKey});
  }
  r.Ticks = 20 * pauses;
  TGame game;
  TReplayRun run(game, r);
  while (!run.Done()) run.Tick();
  r.Score = game.Score;
  return r;
}

void BM_CheckTheLongestFileOfPauses(benchmark::State& state) {
  const TReplay replay = PausedAtEverySecond(120'000);
  state.counters["bytes"] = static_cast<double>(FormatReplay(replay).size());
  state.counters["ticks"] = static_cast<double>(replay.Ticks);
  TGame game;
  for (auto _ : state) {
    game.ResetGame();
    const std::string report = CheckReplay(game, replay);
    if (!report.empty()) state.SkipWithError(report.c_str());
  }
}
BENCHMARK(BM_CheckTheLongestFileOfPauses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

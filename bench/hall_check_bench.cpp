// The hall's check of three-minute games (3,600 ticks), apart from HTTP and the database, on 1, 2,
// 4, 8 and all the machine's cores at once: games checked a second, and how that scales.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "cycle.h"
#include "demo_replay.h"
#include "game.h"
#include "game_check.h"

namespace {

std::vector<TReplay> Games;

void BM_HallCheck(benchmark::State& state) {
  size_t i = static_cast<size_t>(state.thread_index());
  int64_t ticks = 0;
  for (auto _ : state) {
    const TReplay& game = Games[i++ % Games.size()];
    TGameCheck check = CheckGame(game);
    if (!check.Refusal.empty()) state.SkipWithError(check.Refusal.c_str());
    benchmark::DoNotOptimize(check);
    ticks += game.Ticks;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  TGame game;
  game.ResetGame();
  const TReplay demo = DemoReplay(game);
  for (int k = 0; k < 16; ++k) Games.push_back(ReachedClaim(demo, 3600 + 37 * k));
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  auto* b = benchmark::RegisterBenchmark("HallCheck/3min", BM_HallCheck);
  for (int n : {1, 2, 4, 8})
    if (n < cores) b->Threads(n);
  b->Threads(cores)->UseRealTime()->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// Speed of one snake step with the pill census that follows it, as the game cycle runs them,
// on a built-in maze played along the solver's plan again and again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game.h"
#include "levels.h"
#include "solver.h"

namespace {

void StartMaze(TGame& game, int32_t maze) {
  game.LoadMaze(maze);
  game.PrepareSnake();
}

void BM_StepAndCensus(benchmark::State& state) {
  const int32_t maze = static_cast<int32_t>(state.range(0));
  const std::vector<int32_t> plan = SolveMaze(maze);
  if (plan.empty()) {
    state.SkipWithError("no plan for this maze");
    return;
  }
  // On the heap, where the front ends keep their game.
  const auto owned = std::make_unique<TGame>();
  TGame& game = *owned;
  StartMaze(game, maze);
  std::size_t step = 0;
  for (auto _ : state) {
    game.StepSnake(plan[step]);
    benchmark::DoNotOptimize(game.CountPills());
    // The plan ends as the last pill goes; start the maze again (counted in, spread over the plan).
    if (++step == plan.size()) {
      StartMaze(game, maze);
      step = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_StepAndCensus)->Arg(1)->Arg(12)->Arg(22);

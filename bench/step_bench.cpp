// Speed of one snake step with the pill census that follows it, as the game cycle runs them,
// on a built-in maze played along the solver's plan again and again.
#include <benchmark/benchmark.h>

#include <vector>

#include "levels.h"
#include "movement.h"
#include "playfield.h"
#include "solver.h"

namespace {

void StartMaze(int32_t maze) {
  LoadMaze(maze);
  PrepareSnake();
}

void BM_StepAndCensus(benchmark::State& state) {
  const int32_t maze = static_cast<int32_t>(state.range(0));
  const std::vector<int32_t> plan = SolveMaze(maze);
  if (plan.empty()) {
    state.SkipWithError("no plan for this maze");
    return;
  }
  ResetModel();
  StartMaze(maze);
  std::size_t step = 0;
  for (auto _ : state) {
    StepSnake(plan[step]);
    benchmark::DoNotOptimize(CountPills());
    // The plan ends as the last pill goes; start the maze again (counted in, spread over the plan).
    if (++step == plan.size()) {
      StartMaze(maze);
      step = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_StepAndCensus)->Arg(1)->Arg(12)->Arg(22);

// The solver on the built-in maze table.
#include "levels.h"
#include "solver.h"

std::vector<int32_t> SolveMaze(int32_t maze, const TSolveOptions& options) {
  return SolveRecord(LevelTable + (maze - 1) * LevelRecordSize, options);
}

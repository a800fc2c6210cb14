// Finding a way to clear a maze with the game's own movement rules: the per-step requests
// (-1 for no key, or a direction) that eat every pill before the snake shuts itself in.
#pragma once

#include <cstdint>
#include <vector>

struct TSolveOptions {
  // States kept per step count; wider finds shorter plans and takes longer. When no plan turns
  // up, the search runs again four times as wide, up to WidestBeam.
  int32_t BeamWidth = 32;
  int32_t WidestBeam = 2048;
  int32_t MaxSteps = 290;
};

// One request per snake step from the start of the maze, as short as the search finds; empty when
// no plan within MaxSteps turned up. Uses the model's globals and puts them back afterwards.
std::vector<int32_t> SolveRecord(const uint8_t* record, const TSolveOptions& options = {});
// The same for built-in maze n (1..LevelCount); lives in mazetool_solver, which links the maze table.
std::vector<int32_t> SolveMaze(int32_t maze, const TSolveOptions& options = {});

// Plays the plan from the start of the record with the real rules, as the game cycle would:
// the number of steps after which the last pill was eaten, or -1 when the snake got trapped
// first or pills were left. Puts the model's globals back afterwards.
int32_t ReplayPlan(const uint8_t* record, const std::vector<int32_t>& plan);

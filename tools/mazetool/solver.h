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
// no plan within MaxSteps turned up. Plays on a game of its own.
std::vector<int32_t> SolveRecord(const uint8_t* record, const TSolveOptions& options = {});
// The same for built-in maze n (1..LevelCount); lives in mazetool_solver, which links the maze table.
std::vector<int32_t> SolveMaze(int32_t maze, const TSolveOptions& options = {});

struct TBestPlanOptions {
  // Beam searches at widths 64, 256, ... up to this, each ranked two ways, with and without a
  // limit on states that differ only in their bodies.
  int32_t WidestBeam = 16384;
  // States the exact search may keep (about 90 bytes each) before it gives up; 0 skips it.
  int64_t ExactStates = 8'000'000;
  int32_t MaxSteps = 290;
};

struct TBestPlan {
  std::vector<int32_t> Plan;  // empty when nothing within MaxSteps turned up
  // The exact search went through every state that could still lead to a shorter clear.
  bool Shortest = false;
  int64_t ExactStates = 0;  // states the exact search kept
  int32_t AtLeast = 0;      // the exact search ruled out every clear in fewer steps
};

// The shortest plan the beam searches find, then an exact search for anything shorter: best-first
// over whole snake positions, cut by a lower bound on the steps still needed.
TBestPlan BestPlan(const uint8_t* record, const TBestPlanOptions& options = {});

// Plays the plan from the start of the record with the real rules, as the game cycle would:
// the number of steps after which the last pill was eaten, or -1 when the snake got trapped
// first or pills were left.
int32_t ReplayPlan(const uint8_t* record, const std::vector<int32_t>& plan);

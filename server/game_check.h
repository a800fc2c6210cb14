// The hall's check of one game: the same as zumbrax-replay-check, on the game's own code, and the
// digest of the game as it was played, so that the same game cannot be ranked twice.
#pragma once

#include <string>

#include "replay_file.h"

struct TGameCheck {
  std::string Refusal;     // empty: the game reaches its claim
  std::string GameDigest;  // the snake's path, score and lives tick by tick; equal for equal games
};

// Safe to call from any thread.
TGameCheck CheckGame(const TReplay& replay);

// The replay's inputs up to `ticks` (all of them when 0) with the claim the game reaches there:
// games for tests and load runs.
TReplay ReachedClaim(const TReplay& replay, int64_t ticks);

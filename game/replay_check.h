// The headless check: does a replay reach what it claims under this game's rules, with the
// countdown beating as the game's own does?
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "replay_format.h"

class TGame;

inline constexpr std::string_view ReplayMismatchText = "does not match this version of the game";

// The fewest steps in which one life clears maze `maze` (1 to LevelCount).
int64_t ReplayFewestSteps(int32_t maze);
// The pauses and stalls of a replay: each may shift the countdown's beat.
int64_t ReplayHolds(const TReplay& replay);
// At least how many pauses and stalls a game needs to reach `level`; -1 where no file could hold
// enough.
int64_t ReplayHoldsToReach(int32_t level);
// The most ticks a game that ends on `level` with `holds` pauses and stalls can last.
int64_t ReplayLongestGame(int32_t level, int64_t holds);

// What the check could hold the file to, for its report.
std::string_view ReplayCheckKind(const TReplay& replay);

// Plays a replay on `game` headless to its claimed end, with no screen attached meanwhile, and
// stops at the first countdown second missing from the game's beat. Empty when it matches; else
// what went wrong, ending in ReplayMismatchText. Leaves the game as the replay left it.
std::string CheckReplay(TGame& game, const TReplay& replay);

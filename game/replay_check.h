// The headless check: does a replay reach what it claims under this game's rules?
#pragma once

#include <string>
#include <string_view>

#include "replay_format.h"

class TGame;

inline constexpr std::string_view ReplayMismatchText = "does not match this version of the game";

// Plays a replay on `game` headless to its claimed end, with no screen attached meanwhile. Empty
// when it matches; else what went wrong, ending in ReplayMismatchText. Leaves the game as the
// replay left it.
std::string CheckReplay(TGame& game, const TReplay& replay);

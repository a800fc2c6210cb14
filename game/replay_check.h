// The headless check: does a replay reach what it claims under this game's rules?
#pragma once

#include <string>
#include <string_view>

#include "replay_format.h"

inline constexpr std::string_view ReplayMismatchText = "does not match this version of the game";

// Plays a replay headless to its claimed end, with no screen attached meanwhile. Empty when it
// matches; else what went wrong, ending in ReplayMismatchText. Leaves the game's globals as the
// replay left them.
std::string CheckReplay(const TReplay& replay);

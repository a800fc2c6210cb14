// The game's cues heard in the page: the page's sound script plays the effect of each.
#pragma once

#include <cstdint>

#include "cues.h"

// `tick`: the ticks the game clock ran before the one that gave the cue, for the page's record.
void PlayPageCue(TCue cue, int64_t tick);

// The game's cues heard in the page: the page's sound script plays the effect of each.
#pragma once

#include "cues.h"

void PlayPageCue(TCue cue);

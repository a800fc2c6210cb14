// The game's effects, one for each cue, as notes for the voices of synth.h.
#pragma once

#include "cues.h"
#include "synth.h"

TEffect EffectFor(TCue cue);

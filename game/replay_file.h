// The whole replay: the file (format), the recorder the game clock feeds, the run that plays a
// replay back and the headless check.
#pragma once

#include "replay_check.h"
#include "replay_format.h"
#include "replay_recorder.h"
#include "replay_run.h"

// The scripted replay whose log is committed as tests/game/replay_expected.txt.
#pragma once

#include <string>

// The log of the two scripted games; the same every time.
std::string Replay();

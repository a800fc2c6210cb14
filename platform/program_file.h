// Where the running program lives, so the game finds its help and settings files beside it.
#pragma once

#include <string>

// The full path of the running program file, links resolved. Throws std::runtime_error when the
// system cannot tell.
std::string ProgramFilePath();

// Where the running program lives, so the game finds its help and settings files beside it.
// Paths are the file system's bytes, whatever their encoding.
#pragma once

#include <string>

// The full path of the running program file, links resolved. Throws std::runtime_error when the
// system cannot tell.
std::string ProgramFilePath();

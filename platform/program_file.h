// Where the running program lives, so the game finds its help and settings files beside it.
// Paths are the file system's bytes, whatever their encoding.
#pragma once

#include <string>

// The full path of the running program file, links resolved. Empty where the path is too long for
// the system to name (it then cannot be opened by its name either); throws std::runtime_error when
// the system cannot tell for another reason.
std::string ProgramFilePath();

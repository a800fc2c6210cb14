// Where the running program lives, so the game finds its help and settings files beside it, and
// where a user's own settings go when the program's folder cannot keep them. Paths are the file
// system's bytes, whatever their encoding.
#pragma once

#include <string>

// The full path of the running program file, links resolved. Throws std::runtime_error when the
// system cannot tell.
std::string ProgramFilePath();

// The user's folder for settings: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config
// (the home folder from $HOME when absolute, else from the user database). Empty when neither
// is known. No trailing '/'.
std::string UserConfigDir();

// The user's folder for data, the same way: $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataDir();

// The account's full name from the user database, else its login name; empty when unknown.
std::string UserFullName();

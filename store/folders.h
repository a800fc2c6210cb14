// Where the game keeps its files: the settings, the hall of fame and its replays, beside the
// program for a portable copy, else in the user's own folders. Every rule of where, in one place.
// Paths are the file system's bytes, whatever their encoding.
#pragma once

#include <string>

// The user's folder for settings: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config
// (the home folder from $HOME when absolute, else from the user database). Empty when neither
// is known. No trailing '/'.
std::string UserConfigDir();

// The user's folder for data, the same way: $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataDir();

// The account's full name from the user database, else its login name; empty when unknown.
std::string UserFullName();

inline constexpr const char* SettingsFileName = "ZUMBRAX.INI";
inline constexpr const char* HallFileName = "HALLOFFAME.INI";

// Where the settings are written, and the file read in its stead while nothing is there yet.
struct TSettingsFile {
  std::string Path;
  std::string ReadFrom;  // empty: none
};

// ZUMBRAX.INI in `programDir` (with its trailing '/') where it can be kept there: the file
// exists and may be written, or there is none and the folder takes new files. Otherwise, and
// always for an `installed` copy (its folder is a bin/ of a system or of ~/.local, not a folder
// of the player's own), the user's own <config>/zumbrax/ZUMBRAX.INI, read from the file beside
// the program until it exists, so a player's settings move with them from a portable copy to a
// system install. A program folder too long a path for the system to name (or an empty
// `programDir`: the system could not name it) is passed over for the user's file.
TSettingsFile SettingsFileFor(const std::string& programDir, bool installed = false);
// What to tell the player once, at start, where the settings are not where they would be (the
// program folder's path is too long): empty where there is nothing to say.
std::string SettingsFileNote(const std::string& programDir, bool installed = false);

// Where the hall is kept: beside the settings file, and its replays in replays/ there; for an
// installed game under the user's data folder ($XDG_DATA_HOME/zumbrax/replays).
struct THallFiles {
  std::string Path;
  std::string ReplayDir;
};
THallFiles HallFilesFor(const TSettingsFile& settings, bool installed);

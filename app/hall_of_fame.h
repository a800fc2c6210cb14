// The hall of fame: the ten best games by score, each with the player's name, the date, the level
// reached and its replay, kept in HALLOFFAME.INI beside the settings file, the replays in a folder
// of their own. The guarded high score stays where it was, in the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings.h"

inline constexpr int HallPlaces = 10;
inline constexpr const char* HallFileName = "HALLOFFAME.INI";
// A name is shown in the hall's column of this many characters.
inline constexpr size_t HallNameLength = 22;

struct THallEntry {
  std::string Name;
  std::string Date;  // YYYY-MM-DD
  int32_t Level = 1;
  int32_t Score = 0;
  std::string Replay;  // the replay's file name in the hall's replay folder
  friend bool operator==(const THallEntry&, const THallEntry&) = default;
};

struct THall {
  std::vector<THallEntry> Entries;  // best first, at most HallPlaces
  std::string LastName;             // the name last entered
};

// Where the hall is kept: beside the settings file, and its replays in replays/ there; for an
// installed game under the user's data folder ($XDG_DATA_HOME/zumbrax/replays).
struct THallFiles {
  std::string Path;
  std::string ReplayDir;
};
THallFiles HallFilesFor(const TSettingsFile& settings, bool installed);

// Entries with no score or no replay are no entries; the rest best first.
THall ReadHall(const std::string& path);
// Throws EIniFileException as the settings' write does, the old file intact.
void WriteHall(const std::string& path, const THall& hall);

// The place (0 the best) a game of `score` takes, or -1 when it does not enter: a tie goes below
// the games that made the score first, and a full hall takes only a better score than its last.
int HallPlaceFor(const THall& hall, int32_t score);
// Puts the entry in its place; the entry pushed out of a full hall is returned (Replay empty: none).
THallEntry EnterHall(THall& hall, THallEntry entry);

// A name as the hall keeps it: control characters dropped, blanks around it trimmed, at most
// HallNameLength characters (UTF-8 kept whole).
std::string HallName(const std::string& typed);

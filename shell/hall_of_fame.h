// The hall of fame: the ten best games by score, each with the player's name, the date, the level
// reached and its replay. Its rules (ranking, ties, names, the date, the merge of two copies
// entering at once) are the same for both front ends; the desktop keeps it in HALLOFFAME.INI
// beside the settings file and the replays in a folder of their own, the page in the browser's
// storage. The guarded high score stays where it was, in the settings file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "folders.h"

inline constexpr int HallPlaces = 10;
// A name is shown in the hall's column of this many characters (Unicode characters, not bytes
// nor UTF-16 units).
inline constexpr size_t HallNameLength = 22;
// The status panel shows eight digits: a higher score is no game of ours.
inline constexpr int32_t HallMaxScore = 99'999'999;

struct THallEntry {
  std::string Name;
  std::string Date;  // YYYY-MM-DD, the player's local date
  int32_t Level = 1;
  int32_t Score = 0;
  std::string Replay;  // the replay's file name in the hall's replay folder (the page: its text)
  friend bool operator==(const THallEntry&, const THallEntry&) = default;
};

struct THall {
  std::vector<THallEntry> Entries;  // best first, at most HallPlaces
  std::string LastName;             // the name last entered
};

// ---- The rules, on a hall in memory.

// The place (0 the best) a game of `score` takes, or -1 when it does not enter: a tie goes below
// the games that made the score first, and a full hall takes only a better score than its last.
// A negative score or one above HallMaxScore never enters.
int HallPlaceFor(const THall& hall, int32_t score);
// Puts the entry in its place; the entry pushed out of a full hall is returned (Replay empty: none).
THallEntry EnterHall(THall& hall, THallEntry entry);

// A name as the hall keeps it: control, line-separating and text-direction characters dropped,
// invalid UTF-8 dropped, white space (Unicode's, no-break spaces included) trimmed on both sides,
// at most HallNameLength characters.
std::string HallName(const std::string& typed);
// What the name box offers: the name last entered, else the account's full name.
std::string HallSuggestedName(const THall& hall);
// The entry's date: the player's local calendar day of `when`.
std::string HallDate(std::time_t when);

// ---- The desktop's hall: HALLOFFAME.INI and the replays folder.

// Entries with no score, a score that cannot enter, or no plain replay file name are no entries;
// the rest best first (equal scores in the file's order).
THall ReadHall(const std::string& path);
// Throws EStoreException as the settings' write does, the old file intact.
void WriteHall(const std::string& path, const THall& hall);

// The replay file name of a hall entry made at `when` with `score`: "YYYY-MM-DD-HHMMSS-<score>",
// then "-2", "-3"... for the `copy`-th game of the same second and score, ".zumbrax-replay".
std::string HallReplayName(std::time_t when, int32_t score, int copy = 1);
// Whether `name` is a replay name the hall makes (only such a file is ever removed by it).
bool IsHallReplayName(const std::string& name);

// A game over entering the hall, once its name was asked: its replay written as a new file
// under a name no other has, then, under the hall file's lock, the hall read again, the entry put
// in its place and the hall written, so two copies entering together both keep their games; the
// replay pushed out is removed where the hall wrote it itself (its name pattern, in its folder,
// the player's, one name). Place is -1 when the game no longer enters (a better hall written
// meanwhile; its replay goes again); Error says why nothing was entered.
struct THallEntered {
  int Place = -1;
  std::string Error;
};
THallEntered EnterHallOfFame(const THallFiles& files, const std::string& typedName, int32_t score, int32_t level,
                             std::time_t when, const std::string& replayText);

// A game kept as its inputs: every command, key and countdown second with the number of ticks
// that ran before it, and the text file that holds them (docs/replay-format.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The inputs, one letter each as the file writes them. Key downs and ups name the direction the
// key steers (the stack keeps directions, not keys); rcAnyKey is a key that steers nothing, kept
// only where it ends a pause. rcStall is no input: the game clock woke so late that its schedule
// dropped ticks there.
enum TReplayCode : char {
  rcStartGame = 'G',
  rcPause = 'P',
  rcSecond = 'S',
  rcReleaseKeys = 'X',
  rcAnyKey = 'K',
  rcDownLeft = 'L',
  rcDownUp = 'U',
  rcDownRight = 'R',
  rcDownDown = 'D',
  rcUpLeft = 'l',
  rcUpUp = 'u',
  rcUpRight = 'r',
  rcUpDown = 'd',
  rcStall = 'C',
};

// The key letters by direction (dirLeft first).
inline constexpr std::string_view ReplayDownCodes = "LURD";
inline constexpr std::string_view ReplayUpCodes = "lurd";

struct TReplayEvent {
  int64_t Tick;  // game ticks run since Start Game before this event
  char Code;     // a TReplayCode
  // rcPause: the schedule's ticks that fell due while paused; rcStall: the ticks it dropped.
  // Format 2 only; 0 for every other event.
  int64_t Span = 0;
  friend bool operator==(const TReplayEvent&, const TReplayEvent&) = default;
};

// Format 1 kept a countdown second only where it counted, and no pause's length: a check can
// tell a real pause from a forged one only to within a second. Format 2 keeps every second, each
// pause's length and each stall, and the game's version and rules.
inline constexpr int32_t ReplayFormatVersion = 2;
inline constexpr int32_t ReplayOldestFormat = 1;
// Raised whenever the same inputs could play a different game: a checker refuses other rules.
inline constexpr int32_t GameRules = 1;
// The program's version, as the About box shows it.
std::string_view ReplayProgramVersion();
// No game of ours comes near: an hour of play with a key every 50 ms is under 300 kB.
inline constexpr size_t ReplayMaxFileSize = size_t{1} << 20;
// A tick count past this is no game's (over 57 days of play).
inline constexpr int64_t ReplayMaxTicks = 100'000'000;
inline constexpr const char* ReplayFileExtension = ".zumbrax-replay";

// A header line this reader does not know, kept as it stood so that a file written back keeps it.
struct TReplayLine {
  std::string Name;
  std::string Text;
  friend bool operator==(const TReplayLine&, const TReplayLine&) = default;
};

struct TReplay {
  int32_t Format = ReplayFormatVersion;
  std::string Version;        // the program that recorded it (empty: this one); empty in format 1
  int32_t Rules = GameRules;  // format 1 files are all of rules 1
  std::vector<TReplayLine> Unknown;
  uint64_t MazeDigest = 0;
  std::vector<TReplayEvent> Events;  // the first is rcStartGame at tick 0
  // The claim: how the game stood when the recording ended.
  int32_t Score = 0;
  int32_t Level = 0;
  int64_t Ticks = 0;
  bool Over = false;  // ended by game over; else left running (Start Game again, quit, a replay)
  friend bool operator==(const TReplay&, const TReplay&) = default;
};

// FNV-1a over the built-in maze records and their clock times: the data a game was played on.
uint64_t MazeTableDigest();

// The file's text.
std::string FormatReplay(const TReplay& replay);

// Reads a replay file's text; on failure `Error` says what is wrong, naming the line.
struct TReplayParse {
  bool Ok = false;
  std::string Error;
  TReplay Replay;
};
TReplayParse ParseReplay(std::string_view text);

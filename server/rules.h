// The hall's rules that need neither the network nor the database: which names and keys it
// takes, and what a game's own length says about the time between its ticket and its commitment.
#pragma once

#include <cstdint>
#include <string>

#include "config.h"
#include "replay_file.h"

// Empty when the hall takes the name; else why not, in a player's words.
std::string NameRefusal(const std::string& name);
// A key is the client's own random secret: 32 to 128 characters of letters, digits, - and _.
bool KeyLooksRandom(const std::string& key);

// How long the game itself took: its ticks, and its pauses and stalls where the file records them.
struct TGameLength {
  int64_t PlayMs = 0;
  bool PausesKnown = true;  // false: a format 1 file with pauses, whose length it does not say
};
TGameLength GameLength(const TReplay& replay);

struct TTiming {
  bool Timed = false;   // both bounds held: ranked in the hall
  std::string Refusal;  // not empty: the game is refused
};
// `elapsedMs` runs from the ticket's issue to the commitment.
TTiming JudgeTiming(const TGameLength& game, int64_t elapsedMs, const THallConfig& config);

// A replay played back through the game's own handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay_beat.h"
#include "replay_format.h"

class TGame;

// Plays a replay through the game's handlers on a game, tick by tick, and ends at the first
// countdown second missing from the game's beat. The high score is kept as it was before every
// tick: a replay never changes it.
class TReplayRun {
 public:
  // Begins at once: the key stack empty, no pause, the first tick's events applied.
  TReplayRun(TGame& game, TReplay replay);
  const TReplay& Replay() const { return replay_; }
  int64_t Ticks() const { return ticks_; }
  // The claimed end reached (or the game ended early, which Matches tells).
  bool Done() const { return done_; }
  // One game tick, then the events that came before the next one.
  void Tick();
  // Whether the game stands as the replay claims: score, level, tick and game over.
  bool Matches() const;
  // Why the run ended before its claim could be reached: the countdown's beat broken. Empty else.
  const std::string& Refusal() const { return refusal_; }

 private:
  void ApplyDue();

  TGame* game_;
  TReplay replay_;
  TCountdownBeat beat_;
  std::string refusal_;
  size_t next_ = 0;
  int64_t ticks_ = 0;
  bool done_ = false;
};

// The game after a replay was watched, whether it ended or was left: idle, no pause, no key held,
// the board blank and the intro picture up, as after a game over.
void LeaveReplay(TGame& game);

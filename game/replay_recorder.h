// The recorder the game clock hands every input to: it keeps the inputs that change something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "replay_format.h"

class TGame;

// A key's event letter for a down or an up (rcAnyKey for a key that steers nothing).
char ReplayKeyCode(uint16_t key, bool down);

// Keeps the inputs from Start Game until the game is over or left; afterwards Last() is that game.
class TReplayRecorder {
 public:
  // Records the inputs given to `game`.
  explicit TReplayRecorder(const TGame& game) : game_(&game) {}
  bool Recording() const { return recording_; }
  // The game ticks run since Start Game.
  int64_t Ticks() const { return current_.Ticks; }
  // The last game recorded, finished or still running; empty Events when there was none.
  const TReplay& Last() const { return current_; }
  // Last() with the claim as the game stands now, for a game still being recorded.
  TReplay Snapshot() const;
  // Called before the input acts, so each can tell whether it will change anything.
  void StartGame();
  void Pause();
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);
  void ReleaseKeys();
  void Second();
  // `n` ticks ran TM_MainTimerTimer; ends the recording when the game went idle.
  void Ran(int64_t n);
  // `n` ticks of the schedule fell due while the game was paused, and ran nothing.
  void Rested(int64_t n);
  // A late wake: the schedule dropped `n` ticks and runs the next at once.
  void Stalled(int64_t n);
  // Ends the recording with the game left as it stands (quit, a replay taking the screen).
  void Leave();

  // Called with each game as its recording ends.
  std::function<void(const TReplay&)> OnGameRecorded;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  void Add(char code);
  void OpenPause();
  void Finish(bool over);

  const TGame* game_;
  bool recording_ = false;
  size_t openPause_ = kNone;  // the event of the pause that is on
  TReplay current_;
};

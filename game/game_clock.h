// The front ends' one way into the game's time: a command, a key or a countdown second first runs
// the ticks already due by the moment it arrived, then acts, so the desktop and the page hand the
// game the same events at the same ticks whatever their event loops do. Afterwards the owner asks
// NextWake when to call Wake. Times are nanoseconds of the owner's steady clock.
//
// Every input passes here, so here each game is recorded (Recorder), and here a replay takes the
// game's time while it is watched: its ticks run at 1, 2 or 4 times the game's pace, and the
// player's inputs do nothing until it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "replay_file.h"
#include "tick_schedule.h"

class TGameClock {
 public:
  TGameClock() = default;
  // The recorder and a replay being watched hold on to this clock's game.
  TGameClock(const TGameClock&) = delete;
  TGameClock& operator=(const TGameClock&) = delete;

  // The game this clock runs: its state, and its screen to attach.
  TGame& Game() { return game_; }
  const TGame& Game() const { return game_; }

  // Tick 1 falls due one interval after `now`.
  void Start(int64_t now) { ticks_.Start(now); }
  // Runs the ticks due by `now`.
  void Wake(int64_t now) { RunDue(now); }
  // The due ticks, then `act`.
  template <class TAct>
  void At(int64_t now, TAct&& act) {
    RunDue(now);
    act();
  }

  // Start Game also ends a replay being watched.
  void StartGame(int64_t now) {
    At(now, [this] {
      StopWatching();
      recorder_.StartGame();
      game_.Start1Click();
    });
    ticks_.GameStarted(now);
  }
  void Pause(int64_t now) { At(now, [this] { PauseNow(); }); }
  void KeyDown(int64_t now, uint16_t key) { At(now, [this, key] { KeyDownNow(key); }); }
  void KeyUp(int64_t now, uint16_t key) { At(now, [this, key] { KeyUpNow(key); }); }
  void ReleaseKeys(int64_t now) { At(now, [this] { ReleaseKeysNow(); }); }
  void Second(int64_t now) { At(now, [this] { SecondNow(); }); }

  // The same inputs inside At, the due ticks run already. While a replay is watched the
  // player's inputs do nothing.
  void PauseNow() {
    if (Watching()) return;
    recorder_.Pause();
    game_.Pause();
  }
  void KeyDownNow(uint16_t key) {
    if (Watching()) return;
    recorder_.KeyDown(key);
    game_.DirectionKeyDown(key);
  }
  void KeyUpNow(uint16_t key) {
    if (Watching()) return;
    recorder_.KeyUp(key);
    game_.DirectionKeyUp(key);
  }
  void ReleaseKeysNow() {
    if (Watching()) return;
    recorder_.ReleaseKeys();
    game_.ReleaseAllKeys();
  }
  void SecondNow() {
    if (Watching()) return;
    recorder_.Second();
    game_.TM_TimeTimer();
  }

  // When to call Wake next: the due time of the next tick with work, or -1 while none has any.
  int64_t NextWake() const {
    if (!Watching()) return ticks_.NextWake(game_);
    if (watchPaused_ || run_->Done()) return -1;
    return origin_ + ((sinceOrigin_ + 1) * TTickSchedule::TickNs + speed_ - 1) / speed_;
  }
  const TTickSchedule& Schedule() const { return ticks_; }
  TReplayRecorder& Recorder() { return recorder_; }
  const TReplayRecorder& Recorder() const { return recorder_; }

  // Watching: the game running now is left (and its recording ended), the replay starts at once.
  void Watch(int64_t now, TReplay replay, int32_t speed = 1) {
    RunDue(now);
    recorder_.Leave();
    ticks_ = TTickSchedule();
    watchPaused_ = false;
    run_ = std::make_unique<TReplayRun>(game_, std::move(replay));
    // Its first tick one interval from now, not caught up from an earlier replay's pace.
    Rebase(now);
    SetWatchSpeed(now, speed);
  }
  bool Watching() const { return run_ != nullptr; }
  // The replay being watched, or nullptr.
  const TReplayRun* Run() const { return run_.get(); }
  int32_t WatchSpeed() const { return speed_; }
  bool WatchPaused() const { return watchPaused_; }
  void SetWatchSpeed(int64_t now, int32_t speed) {
    RunDue(now);
    speed_ = speed < 1 ? 1 : speed;
    Rebase(now);
  }
  void SetWatchPaused(int64_t now, bool paused) {
    RunDue(now);
    watchPaused_ = paused;
    Rebase(now);
  }
  // Back to the player's game time; the game stands where the replay left it until Start Game.
  void StopWatching() { run_.reset(); }

 private:
  void Rebase(int64_t now) {
    origin_ = now;
    sinceOrigin_ = 0;
  }

  void RunDue(int64_t now) {
    if (Watching()) return RunWatched(now);
    // Paused, the schedule counts its ticks without running them: the game's ticks did not pass.
    const bool resting = game_.Paused && game_.GameState != gsIdle;
    const int64_t before = ticks_.TicksRun();
    ticks_.RunDue(game_, now);
    if (!resting) recorder_.Ran(ticks_.TicksRun() - before);
  }

  void RunWatched(int64_t now) {
    if (watchPaused_ || run_->Done()) return;
    int64_t due = (now - origin_) * speed_ / TTickSchedule::TickNs - sinceOrigin_;
    // As the schedule does after a suspended machine: one tick, then on from there.
    if (due > TTickSchedule::MaxCatchUpTicks * speed_) {
      Rebase(now);
      due = 1;
    }
    for (; due > 0 && !run_->Done(); --due) {
      run_->Tick();
      ++sinceOrigin_;
    }
  }

  TGame game_;
  TTickSchedule ticks_;
  TReplayRecorder recorder_{game_};
  std::unique_ptr<TReplayRun> run_;
  int32_t speed_ = 1;
  bool watchPaused_ = false;
  int64_t origin_ = 0;
  int64_t sinceOrigin_ = 0;
};

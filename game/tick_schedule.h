// The timer owner's side of the 50 ms tick when it wakes only for ticks with work. Tick n falls
// due n intervals after the schedule started; every due tick runs, in order, when the owner wakes
// or before it handles a command or a key, so the game sees the ticks a timer firing every 50 ms
// gave it. As that timer did, the schedule ends on a tick that finds the game idle, and Start Game
// begins a new one unless one runs. A replay being watched runs on a schedule of its own pace: 2
// or 4 ticks to the game's one. Times are nanoseconds of the owner's steady clock; nothing here
// reads one.
#pragma once

#include <cstdint>

#include "cycle.h"
#include "game.h"

class TTickSchedule {
 public:
  static constexpr int64_t TickNs = int64_t{MainTickInterval} * 1'000'000;
  // A wake this many of the game's ticks late (a suspended machine, a stopped process; a second,
  // at any pace) runs one tick and starts the schedule again from there, as a plain repeating
  // timer does, instead of a stretch of game at once.
  static constexpr int64_t MaxCatchUpTicks = 20;

  bool Running() const { return running_; }
  int64_t TicksRun() const { return run_; }
  int32_t Speed() const { return speed_; }
  // The ticks late wakes have dropped since the schedule began.
  int64_t Dropped() const { return dropped_; }
  // The time from one tick to the next at this pace.
  int64_t Interval() const { return TickNs / speed_; }

  // Tick 1 falls due one interval after `now`; `speed` ticks to the game's one (1, 2 or 4).
  void Start(int64_t now, int32_t speed = 1) {
    running_ = true;
    origin_ = now;
    run_ = 0;
    dropped_ = 0;
    speed_ = speed < 1 ? 1 : speed;
  }
  void Stop() { running_ = false; }
  // After Start Game: a schedule that runs keeps its phase.
  void GameStarted(int64_t now) {
    if (!running_) Start(now, speed_);
  }

  // The ticks due by `now` that have not run yet.
  int64_t Due(int64_t now) const { return running_ ? (now - origin_) / Interval() - run_ : 0; }
  // So late that the ticks due would be a stretch of game at once.
  bool Stalled(int64_t now) const { return Due(now) > MaxCatchUpTicks * speed_; }

  // Runs the ticks due by `now` that have not run yet, in order, each through `tick`, which says
  // whether the schedule goes on (false: the game went idle, the replay ended). `resting`: the
  // game is paused, so a tick counts nothing and none ends the pause: they count as run, however
  // many. The one rule for every game a clock runs, the player's and a replay watched.
  template <class TTick>
  void RunDue(int64_t now, bool resting, TTick&& tick) {
    int64_t due = Due(now);
    if (due <= 0) return;
    if (resting) {
      run_ += due;
      return;
    }
    if (Stalled(now)) {
      dropped_ += due - 1;
      origin_ = now - (run_ + 1) * Interval();
      due = 1;
    }
    for (; due > 0; --due) {
      const bool goesOn = tick();
      ++run_;
      if (!goesOn) {
        running_ = false;
        return;
      }
    }
  }
  // The player's game: its cycle's tick.
  void RunDue(TGame& game, int64_t now) {
    RunDue(now, game.Paused && game.GameState != gsIdle, [&game] {
      game.TM_MainTimerTimer();
      return game.GameState != gsIdle;
    });
  }

  // The due time of the tick `ahead` ticks from the last one run (1: the next).
  int64_t DueTime(int64_t ahead) const { return origin_ + (run_ + ahead) * Interval(); }

  // When the owner must wake next: the due time of the next tick with work, or -1 while none
  // has any until a command or a key (no schedule, or paused).
  int64_t NextWake(const TGame& game) const {
    if (!running_) return -1;
    // The tick that finds the game idle ends the schedule.
    if (game.GameState == gsIdle) return DueTime(1);
    const int32_t ahead = game.TicksUntilWork();
    return ahead == 0 ? -1 : DueTime(ahead);
  }

 private:
  bool running_ = false;
  int64_t origin_ = 0;
  int64_t run_ = 0;
  int64_t dropped_ = 0;
  int32_t speed_ = 1;
};

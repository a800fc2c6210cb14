// The timer owner's side of the 50 ms tick when it wakes only for ticks with work. Tick n falls
// due n intervals after the schedule started; every due tick runs, in order, when the owner wakes
// or before it handles a command, a key or the countdown, so the game sees the ticks a timer
// firing every 50 ms gave it. As that timer did, the schedule ends on a tick that finds the game
// idle, and Start Game begins a new one unless one runs. Times are nanoseconds of the owner's
// steady clock; nothing here reads one.
#pragma once

#include <cstdint>

#include "cycle.h"
#include "game.h"

class TTickSchedule {
 public:
  static constexpr int64_t TickNs = int64_t{MainTickInterval} * 1'000'000;
  // A wake this late (a suspended machine, a stopped process) runs one tick and starts the
  // schedule again from there, as a plain repeating timer does, instead of a stretch of game at once.
  static constexpr int64_t MaxCatchUpTicks = 20;

  bool Running() const { return running_; }
  int64_t TicksRun() const { return run_; }

  // Tick 1 falls due one interval after `now`.
  void Start(int64_t now) {
    running_ = true;
    origin_ = now;
    run_ = 0;
  }
  // After Start Game: a schedule that runs keeps its phase.
  void GameStarted(int64_t now) {
    if (!running_) Start(now);
  }

  // Runs the game's ticks due by `now` that have not run yet, in order.
  void RunDue(TGame& game, int64_t now) {
    if (!running_) return;
    int64_t due = (now - origin_) / TickNs - run_;
    if (due <= 0) return;
    // Paused, a tick counts nothing and no tick ends the pause: they count as run, however many.
    if (game.Paused && game.GameState != gsIdle) {
      run_ += due;
      return;
    }
    if (due > MaxCatchUpTicks) {
      origin_ = now - (run_ + 1) * TickNs;
      due = 1;
    }
    for (; due > 0; --due) {
      game.TM_MainTimerTimer();
      ++run_;
      if (game.GameState == gsIdle) {
        running_ = false;
        return;
      }
    }
  }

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
  int64_t DueTime(int64_t ahead) const { return origin_ + (run_ + ahead) * TickNs; }

  bool running_ = false;
  int64_t origin_ = 0;
  int64_t run_ = 0;
};

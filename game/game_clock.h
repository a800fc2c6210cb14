// The front ends' one way into the game's time: a command, a key or a countdown second first runs
// the ticks already due by the moment it arrived, then acts, so the desktop and the page hand the
// game the same events at the same ticks whatever their event loops do. Afterwards the owner asks
// NextWake when to call Wake. Times are nanoseconds of the owner's steady clock.
#pragma once

#include <cstdint>

#include "cycle.h"
#include "direction_input.h"
#include "tick_schedule.h"

class TGameClock {
 public:
  // Tick 1 falls due one interval after `now`.
  void Start(int64_t now) { ticks_.Start(now); }
  // Runs the ticks due by `now`.
  void Wake(int64_t now) { ticks_.RunDue(now); }
  // The due ticks, then `act`.
  template <class TAct>
  void At(int64_t now, TAct&& act) {
    ticks_.RunDue(now);
    act();
  }

  void StartGame(int64_t now) {
    At(now, Start1Click);
    ticks_.GameStarted(now);
  }
  void Pause(int64_t now) { At(now, ::Pause); }
  void KeyDown(int64_t now, uint16_t key) { At(now, [key] { DirectionKeyDown(key); }); }
  void KeyUp(int64_t now, uint16_t key) { At(now, [key] { DirectionKeyUp(key); }); }
  void ReleaseKeys(int64_t now) { At(now, ReleaseAllKeys); }
  void Second(int64_t now) { At(now, TM_TimeTimer); }

  // When to call Wake next: the due time of the next tick with work, or -1 while none has any.
  int64_t NextWake() const { return ticks_.NextWake(); }
  const TTickSchedule& Schedule() const { return ticks_; }

 private:
  TTickSchedule ticks_;
};

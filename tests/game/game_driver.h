// A game driven headless: explicit ticks and countdown seconds, the player's keys as the direction
// input would turn them into the key stack, and the Pause command (the game's own).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "screen_recorder.h"

inline constexpr int32_t TicksPerSecond = CountdownInterval / MainTickInterval;

// The letter keys of the four directions, and one key that steers nothing.
enum : int32_t { keyN = 78, keyQ = 81, keyM = 77, keyA = 65, keyX = 88 };

inline int32_t DirectionKey(int32_t dir) { return SteerKey(dir); }

const char* StateName(int32_t state);

class TGameDriver : public TGame {
 public:
  TScreenRecorder Screen{*this};
  int64_t Tick = 0;  // main ticks run so far, paused ones included
  // The countdown fires after every TicksPerSecond-th tick, offset by this phase.
  bool Countdown = true;
  int32_t CountdownPhase = 0;
  // Called after every tick and every countdown second.
  std::function<void()> AfterEvent;

  TGameDriver() { SetGameScreen(&Screen); }
  TGameDriver(const TGameDriver&) = delete;
  TGameDriver& operator=(const TGameDriver&) = delete;

  void RunTick() {
    TM_MainTimerTimer();
    ++Tick;
    Notify();
    if (Countdown && (Tick + CountdownPhase) % TicksPerSecond == 0) Second();
  }
  void Ticks(int64_t n) {
    for (int64_t i = 0; i < n; ++i) RunTick();
  }
  void Second() {
    TM_TimeTimer();
    Notify();
  }
  // Ticks until the condition holds; the number of ticks run, or -1 when it never did.
  int64_t RunUntil(const std::function<bool()>& done, int64_t maxTicks) {
    for (int64_t i = 1; i <= maxTicks; ++i) {
      RunTick();
      if (done()) return i;
    }
    return -1;
  }
  int64_t RunUntilState(int32_t state, int64_t maxTicks) {
    return RunUntil([this, state] { return GameState == state; }, maxTicks);
  }

  // The direction input: any key press ends a pause; a held direction goes on top once.
  void Press(int32_t key) { DirectionKeyDown(static_cast<uint16_t>(key)); }
  void Release(int32_t key) { DirectionKeyUp(static_cast<uint16_t>(key)); }
  // Holds exactly this direction (-1: no key).
  void Hold(int32_t dir) {
    if (dir == KeyStack[KeyCount] && KeyCount <= 1) return;
    while (KeyCount > 0) Release(DirectionKey(KeyStack[KeyCount]));
    if (dir >= 0) Press(DirectionKey(dir));
  }

  // Plays per-step requests from the first step of a life, each held for its step; ends when
  // the plan runs out or the snake stops playing. The number of steps taken.
  int32_t PlayPlan(const std::vector<int32_t>& plan) {
    size_t next = 0;
    while (GameState == gsPlaying && next < plan.size()) {
      if (StepTicks == TicksPerStep - 1) Hold(plan[next++]);
      RunTick();
    }
    Hold(-1);
    return static_cast<int32_t>(next);
  }

 private:
  void Notify() {
    if (AfterEvent) AfterEvent();
  }
};

inline const char* StateName(int32_t state) {
  static const char* const names[] = {"gsIdle", "gsReady", "gsPlaying", "gsDying", "gsLevelDone", "gsGameOver"};
  return state >= 0 && state <= gsGameOver ? names[state] : "?";
}

// One number for the whole state of the game, so two runs can be compared tick by tick.
#pragma once

#include <cstdint>

#include "cycle.h"
#include "playfield.h"

// Everything the game holds, StepTicks and PhaseTicks only when asked for.
inline uint64_t StateDigest(bool withCounters) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  for (int32_t y = 1; y <= Playfield.Height; ++y)
    for (int32_t x = 1; x <= Playfield.Width; ++x) {
      const TCell& c = Playfield.Cell(x, y);
      for (int64_t v : {int64_t{c.Code}, int64_t{c.DrawnCode}, int64_t{c.Frame}, int64_t{c.LastFrame},
                        int64_t{c.FrameStepX}, int64_t{c.FrameStepY}, int64_t{c.FrameOriginX},
                        int64_t{c.FrameOriginY}, int64_t{c.DelayCount}, int64_t{c.FrameDelay}, int64_t{c.Dir},
                        int64_t{c.Animating}})
        mix(v);
    }
  for (int32_t i = 0; i <= KeyStackCapacity; ++i) mix(KeyStack[i]);
  for (int64_t v : {KeyCount, TimeLimit, TimeLeft, Level, Lives, Score, HiScore, PillsLeft, HeadX, HeadY, HeadDir,
                    TailX, TailY, TailDir, int32_t{GameState}, int32_t{Paused}, SweepInset, int32_t{TailHome},
                    Playfield.Width, Playfield.Height})
    mix(v);
  if (withCounters) {
    mix(StepTicks);
    mix(PhaseTicks);
  }
  return h;
}

// One number for the whole state of the game, so two runs can be compared tick by tick.
#pragma once

#include <cstdint>

#include "cycle.h"
#include "game.h"
#include "playfield.h"

// Everything the game holds, StepTicks and PhaseTicks only when asked for.
inline uint64_t StateDigest(const TGame& game, bool withCounters) {
  uint64_t h = 1469598103934665603ull;
  // Xor first, then multiply with unsigned wraparound, so the order of the values counts as well
  // as the values: both runs must mix the same fields in the same sequence.
  auto mix = [&h](int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  for (int32_t y = 1; y <= game.Playfield.Height; ++y)
    for (int32_t x = 1; x <= game.Playfield.Width; ++x) {
      const TCell& c = game.Playfield.Cell(x, y);
      for (int64_t v : {int64_t{c.Code}, int64_t{c.DrawnCode}, int64_t{c.Frame}, int64_t{c.LastFrame},
                        int64_t{c.FrameStepX}, int64_t{c.FrameStepY}, int64_t{c.FrameOriginX}, int64_t{c.FrameOriginY},
                        int64_t{c.DelayCount}, int64_t{c.FrameDelay}, int64_t{c.Dir}, int64_t{c.Animating}})
        mix(v);
    }
  // Goes through KeyStackCapacity itself and ignores KeyCount, so entries left above the top of
  // the stack also have to agree.
  for (int32_t i = 0; i <= KeyStackCapacity; ++i) mix(game.KeyStack[i]);
  // A braced list in a range-for needs one element type, hence the int32_t casts on the state and
  // the flags.
  for (int64_t v : {game.KeyCount,        game.TimeLimit,       game.TimeLeft,
                    game.Level,           game.Lives,           game.Score,
                    game.HiScore,         game.PillsLeft,       game.HeadX,
                    game.HeadY,           game.HeadDir,         game.TailX,
                    game.TailY,           game.TailDir,         int32_t{game.GameState},
                    int32_t{game.Paused}, game.SweepInset,      int32_t{game.TailHome},
                    game.Playfield.Width, game.Playfield.Height})
    mix(v);
  // A tick that merely counts changes these two, so a caller leaves them out to check that such a
  // tick did nothing else.
  if (withCounters) {
    mix(game.StepTicks);
    mix(game.PhaseTicks);
  }
  return h;
}

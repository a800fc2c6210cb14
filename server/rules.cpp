/*
 * Judges names, keys and game timing by calculation alone, keeping no state. A refusal is a text
 * for the player, and an empty one means no objection. GameLength turns a replay into playing
 * time, which JudgeTiming holds against the time elapsed since the ticket.
 */
#include "rules.h"

#include <cmath>

#include "cycle.h"
#include "hall_of_fame.h"

namespace {

std::string Seconds(int64_t ms) {
  // Rounds to the nearest tenth: 12345 ms gives 123 tenths, "12.3 s", and 12350 ms gives "12.4 s".
  const int64_t tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

std::string NameRefusal(const std::string& name) {
  if (name.empty()) return "Please give a name for the hall of fame.";
  if (HallName(name) != name)
    return "This name cannot be kept as it is: the hall takes at most " + std::to_string(HallNameLength) +
           " characters, no control characters and no blanks at either end.";
  return {};
}

bool KeyLooksRandom(const std::string& key) {
  return key.size() >= 32 && key.size() <= 128 &&
         key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

TGameLength GameLength(const TReplay& replay) {
  TGameLength length;
  // The game's own time: its ticks, and the ticks its pauses and stalls held back.
  int64_t ticks = replay.Ticks;
  for (const TReplayEvent& e : replay.Events) {
    if (e.Code == rcPause || e.Code == rcStall) ticks += e.Span;
    // Format 1 keeps a pause, not how long it lasted.
    if (e.Code == rcPause && replay.Format < 2) length.PausesKnown = false;
  }
  length.PlayMs = ticks * MainTickInterval;
  return length;
}

TTiming JudgeTiming(const TGameLength& game, int64_t elapsedMs, const THallConfig& config) {
  TTiming timing;
  // With a tolerance of 2000 ms, a game of 60000 ms is refused at 57999 ms and passes at 58000.
  if (elapsedMs + config.EarlyToleranceMs < game.PlayMs) {
    timing.Refusal = "This game was finished " + Seconds(elapsedMs) + " after its ticket, but its own clock ran " +
                     Seconds(game.PlayMs) + ": no game of zUMbRAX runs that fast.";
    return timing;
  }
  // Unknown pauses could explain any delay, so such a game is neither refused as late nor marked
  // Timed.
  if (!game.PausesKnown) return timing;
  // For 600000 ms of play, a tolerance of 5000 ms and a ratio of 0.02 allow 17000 ms more.
  const auto late =
      config.LateToleranceMs + static_cast<int64_t>(std::llround(game.PlayMs * config.LateToleranceRatio));
  if (elapsedMs > game.PlayMs + late) {
    timing.Refusal = "This game took " + Seconds(elapsedMs) + " from its ticket to its end, but its own clock ran " +
                     Seconds(game.PlayMs) + ": the game was slowed down.";
    return timing;
  }
  timing.Timed = true;
  return timing;
}

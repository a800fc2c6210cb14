// The headless check.
#include "replay_check.h"

#include <memory>

#include "cycle.h"
#include "game.h"
#include "game_clock.h"
#include "replay_run.h"

std::string CheckReplay(TGame& game, const TReplay& replay) {
  // On a clock of its own, whose game shows nothing but has the screen's size, which the sweep's
  // ticks are read from; afterwards the game stands as the replay left it, on its own screen.
  const auto clock = std::make_unique<TGameClock>();
  clock->Game() = game;
  clock->Watch(0, replay);
  clock->RunWatchedToEnd();
  const TReplayRun& run = *clock->Run();
  game = clock->Game();
  if (run.Matches()) return {};
  std::string what = "reached score " + std::to_string(game.Score) + ", level " + std::to_string(game.Level) +
                     " at tick " + std::to_string(run.Ticks()) + (game.GameState == gsIdle ? " (game over)" : "") +
                     " instead of score " + std::to_string(replay.Score) + ", level " +
                     std::to_string(replay.Level) + " at tick " + std::to_string(replay.Ticks) + ": ";
  return what.append(ReplayMismatchText);
}

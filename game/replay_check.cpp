// The headless check.
#include "replay_check.h"

#include "cycle.h"
#include "game.h"
#include "game_screen.h"
#include "replay_run.h"

std::string CheckReplay(TGame& game, const TReplay& replay) {
  TGameScreen& screen = game.GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  game.SetGameScreen(nullptr);
  TReplayRun run(game, replay);
  while (!run.Done()) run.Tick();
  game.SetGameScreen(&screen);
  if (run.Matches()) return {};
  std::string what = "reached score " + std::to_string(game.Score) + ", level " + std::to_string(game.Level) +
                     " at tick " + std::to_string(run.Ticks()) + (game.GameState == gsIdle ? " (game over)" : "") +
                     " instead of score " + std::to_string(replay.Score) + ", level " +
                     std::to_string(replay.Level) + " at tick " + std::to_string(replay.Ticks) + ": ";
  return what.append(ReplayMismatchText);
}


// The headless check.
#include "replay_check.h"

#include "cycle.h"
#include "game_screen.h"
#include "playfield.h"
#include "replay_run.h"

std::string CheckReplay(const TReplay& replay) {
  TGameScreen& screen = GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  SetGameScreen(nullptr);
  TReplayRun run(replay);
  while (!run.Done()) run.Tick();
  SetGameScreen(&screen);
  if (run.Matches()) return {};
  std::string what = "reached score " + std::to_string(Score) + ", level " + std::to_string(Level) + " at tick " +
                     std::to_string(run.Ticks()) + (GameState == gsIdle ? " (game over)" : "") +
                     " instead of score " + std::to_string(replay.Score) + ", level " +
                     std::to_string(replay.Level) + " at tick " + std::to_string(replay.Ticks) + ": ";
  return what.append(ReplayMismatchText);
}


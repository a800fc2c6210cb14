#include "game_check.h"

#include <array>
#include <vector>

#include "cycle.h"
#include "game.h"
#include "game_screen.h"
#include "tokens.h"

namespace {

// Each worker thread its own game: checks run side by side, one per core.
TGame& WorkerGame() {
  thread_local TGame game;
  return game;
}

// Plays the replay on `game` to its claimed end (or the game's), calling `tick` after each tick.
template <typename F>
int64_t Run(TGame& game, const TReplay& replay, F tick) {
  game.ResetGame();
  TGameScreen& screen = game.GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  game.SetGameScreen(nullptr);
  TReplayRun run(game, replay);
  tick(int64_t{0});
  while (!run.Done()) {
    run.Tick();
    tick(run.Ticks());
  }
  game.SetGameScreen(&screen);
  return run.Ticks();
}

// Inputs that change nothing (a key already on top, a release of a key not held) make another
// file of the same game; the path the snake took does not change with them.
std::string PathDigest(TGame& game, const TReplay& replay) {
  std::vector<int32_t> path;
  path.reserve(4096);
  std::array<int32_t, 6> last{};
  Run(game, replay, [&](int64_t tick) {
    const std::array<int32_t, 6> now = {game.HeadX, game.HeadY, game.Score,
                                        game.Lives, game.Level, static_cast<int32_t>(game.GameState)};
    if (now == last && tick > 0) return;
    last = now;
    path.push_back(static_cast<int32_t>(tick));
    path.insert(path.end(), now.begin(), now.end());
  });
  std::string bytes = std::to_string(replay.MazeDigest) + ":";
  bytes.append(reinterpret_cast<const char*>(path.data()), path.size() * sizeof(int32_t));
  return Sha256Hex(bytes);
}

}  // namespace

TGameCheck CheckGame(const TReplay& replay) {
  TGame& game = WorkerGame();
  TGameCheck result;
  game.ResetGame();
  result.Refusal = CheckReplay(game, replay);
  if (result.Refusal.empty()) result.GameDigest = PathDigest(game, replay);
  return result;
}

TReplay ReachedClaim(const TReplay& replay, int64_t ticks) {
  TGame& game = WorkerGame();
  TReplay claimed = replay;
  if (ticks > 0) claimed.Ticks = ticks;
  const int64_t reached = Run(game, claimed, [](int64_t) {});
  std::erase_if(claimed.Events, [&](const TReplayEvent& e) { return e.Tick > reached; });
  claimed.Ticks = reached;
  claimed.Score = game.Score;
  claimed.Level = game.Level;
  claimed.Over = game.GameState == gsIdle;
  return claimed;
}

#include "game_check.h"

#include <array>
#include <mutex>
#include <vector>

#include "cycle.h"
#include "game_screen.h"
#include "playfield.h"
#include "tokens.h"

namespace {

// The game still lives in globals: one check at a time in a process.
std::mutex GameMutex;

// Inputs that change nothing (a key already on top, a release of a key not held) make another
// file of the same game; the path the snake took does not change with them.
std::string PathDigest(const TReplay& replay) {
  std::vector<int32_t> path;
  path.reserve(4096);
  std::array<int32_t, 6> last{};
  auto note = [&](int64_t tick) {
    const std::array<int32_t, 6> now = {HeadX, HeadY, Score, Lives, Level, static_cast<int32_t>(GameState)};
    if (now == last && tick > 0) return;
    last = now;
    path.push_back(static_cast<int32_t>(tick));
    path.insert(path.end(), now.begin(), now.end());
  };
  ResetGame();
  TGameScreen& screen = GameScreen();
  SetGameScreen(nullptr);
  TReplayRun run(replay);
  note(0);
  while (!run.Done()) {
    run.Tick();
    note(run.Ticks());
  }
  SetGameScreen(&screen);
  const std::string head = std::to_string(replay.MazeDigest) + ":";
  std::string bytes(head);
  bytes.append(reinterpret_cast<const char*>(path.data()), path.size() * sizeof(int32_t));
  return Sha256Hex(bytes);
}

}  // namespace

TGameCheck CheckGame(const TReplay& replay) {
  std::lock_guard lock(GameMutex);
  TGameCheck result;
  ResetGame();
  result.Refusal = CheckReplay(replay);
  if (result.Refusal.empty()) result.GameDigest = PathDigest(replay);
  return result;
}

TReplay ReachedClaim(const TReplay& replay, int64_t ticks) {
  std::lock_guard lock(GameMutex);
  TReplay claimed = replay;
  if (ticks > 0) claimed.Ticks = ticks;
  ResetGame();
  TGameScreen& screen = GameScreen();
  SetGameScreen(nullptr);
  TReplayRun run(claimed);
  while (!run.Done()) run.Tick();
  SetGameScreen(&screen);
  std::erase_if(claimed.Events, [&](const TReplayEvent& e) { return e.Tick > run.Ticks(); });
  claimed.Ticks = run.Ticks();
  claimed.Score = Score;
  claimed.Level = Level;
  claimed.Over = GameState == gsIdle;
  return claimed;
}

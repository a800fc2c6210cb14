// Random games: held keys, Start Game and Pause at random ticks, some lives played by the
// solver's plans so levels get cleared, some games started at far levels. After every tick the
// model must hold together and no state may last longer than its rules allow. The run is the same
// on every machine, however slow: a fixed seed (ZUMBRAX_SOAK_SEED chooses another) and a number
// of ticks (ZUMBRAX_SOAK_TICKS), not of seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cycle.h"
#include "game_driver.h"
#include "levels.h"
#include "solver.h"

namespace {

// The first fault found in the model, or the empty text.
std::string ModelFault(const TGame& game) {
  std::ostringstream why;
  if (game.KeyStack[0] != -1) return "KeyStack[0] is no longer -1";
  if (game.KeyCount < 0 || game.KeyCount > 4) return "KeyCount " + std::to_string(game.KeyCount) + " for four keys";
  for (int32_t i = 1; i <= game.KeyCount; ++i)
    if (game.KeyStack[i] < 0 || game.KeyStack[i] > 3) return "a key stack entry is no direction";
  if (game.StartSnapshot.Count < 0 || game.StartSnapshot.Count > StartSnapshotCapacity)
    return "snapshot count out of range";
  if (game.Playfield.Width < 0 || game.Playfield.Width > MaxMazeWidth || game.Playfield.Height < 0 ||
      game.Playfield.Height > MaxMazeHeight)
    return "grid size out of range";
  int snakeCells = 0;
  for (int32_t y = 1; y <= game.Playfield.Height; ++y)
    for (int32_t x = 1; x <= game.Playfield.Width; ++x) {
      const int32_t code = game.Playfield.Cell(x, y).Code;
      if (code < 0 || code >= tcCodeCount) {
        why << "code " << code << " at " << x << "," << y;
        return why.str();
      }
      snakeCells += IsSnakeCode(code);
    }

  // Whether the snake lies in the grid at all in this state.
  const bool noSnake =
      game.GameState == gsIdle || game.GameState == gsGameOver || (game.GameState == gsLevelDone && game.TailHome);
  if (noSnake) return snakeCells == 0 ? "" : "snake cells left where no snake should be";
  auto inside = [&game](int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= game.Playfield.Width && y <= game.Playfield.Height;
  };
  if (!inside(game.HeadX, game.HeadY) || !inside(game.TailX, game.TailY))
    return "a snake register points outside the maze";
  const TCell& tail = game.Playfield.Cell(game.TailX, game.TailY);
  if (game.TailX == game.HeadX && game.TailY == game.HeadY) {
    // Shrunk into its head: one cell, written as a tail.
    if (tail.Code != tcTail + game.HeadDir || snakeCells != 1)
      return "a snake shrunk into its head is not one tail cell";
    return "";
  }
  if (tail.Code != tcTail + game.TailDir || tail.Dir != game.TailDir) return "the tail cell does not face its Dir";
  int32_t x = game.TailX, y = game.TailY, length = 1;
  while (x != game.HeadX || y != game.HeadY) {
    const int32_t d = game.Playfield.Cell(x, y).Dir;
    if (d > 3) return "a snake cell's Dir is no direction";
    x += DirDX[d];
    y += DirDY[d];
    if (!inside(x, y) || ++length > snakeCells) {
      why << "the chain from the tail leaves the snake at " << x << "," << y;
      return why.str();
    }
    const int32_t code = game.Playfield.Cell(x, y).Code;
    if ((x != game.HeadX || y != game.HeadY) && code != tcBody) {
      why << "the chain meets code " << code << " at " << x << "," << y;
      return why.str();
    }
  }
  const TCell& head = game.Playfield.Cell(game.HeadX, game.HeadY);
  if (head.Code != tcHead + game.HeadDir || head.Dir != game.HeadDir) return "the head cell does not match HeadDir";
  if (length != snakeCells) return "snake cells lie outside the chain";
  return "";
}

class TSoak {
 public:
  explicit TSoak(uint32_t seed) : rng_(seed) {
    game_.Screen.KeepCalls = false;
    game_.AfterEvent = [this] { Check(); };
    // Solving is slow under the sanitizers, so only a few mazes get plans, before the clock starts.
    for (const int32_t maze : {1, Pick(2, LevelCount), Pick(2, LevelCount)}) plans_.emplace(maze, SolveMaze(maze));
  }

  // Runs games for that many ticks; the first fault found, or the empty text.
  std::string Run(int64_t ticks) {
    while (fault_.empty() && game_.Tick < ticks) Tick();
    return fault_;
  }

  int64_t Ticks() const { return game_.Tick; }
  int32_t Games() const { return games_; }
  int32_t LevelsCleared() const { return cleared_; }
  int32_t HighestLevel() const { return highestLevel_; }

 private:
  bool Chance(int32_t oneIn) { return std::uniform_int_distribution<int32_t>(1, oneIn)(rng_) == 1; }
  int32_t Pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

  void StartGame() {
    game_.Start1Click();
    // Now and then a game as if it had got far: other mazes, short clocks, extra lives; often
    // one whose maze has a plan.
    if (Chance(3)) {
      game_.Level = Pick(1, 400);
      if (Chance(2)) {
        auto it = plans_.begin();
        std::advance(it, Pick(0, static_cast<int32_t>(plans_.size()) - 1));
        game_.Level = it->first + LevelCount * Pick(0, 17);
      }
      game_.LoadLevel();
      game_.StartLife();
    }
    ++games_;
    score_ = 0;
    OnCommand();
  }

  void Tick() {
    if (game_.GameState == gsIdle && Chance(60)) StartGame();
    if (Chance(4000)) StartGame();
    if (!game_.Paused && Chance(1500)) {
      game_.Pause();
      ++pausesInStint_;
    }
    if (game_.Paused && Chance(80)) PressKey(Pick(0, 4));
    Steer();
    game_.RunTick();
  }

  // The player: a plan for some lives, random keys the rest of the time.
  void Steer() {
    if (game_.GameState != gsPlaying) return;
    if (following_ && game_.StepTicks == TicksPerStep - 1 && !game_.Paused) {
      const std::vector<int32_t>& plan = *PlanFor(MazeNumberForLevel(game_.Level));
      const int32_t want = planStep_ < plan.size() && !Chance(400) ? plan[planStep_] : Pick(-1, 3);
      ++planStep_;
      for (int32_t d = 0; d < 4; ++d)
        if (held_[d] && d != want) ReleaseKey(d);
      if (want >= 0 && !held_[want]) PressKey(want);
      return;
    }
    if (following_) return;
    if (Chance(12)) PressKey(Pick(0, 4));
    if (Chance(12)) ReleaseKey(Pick(0, 3));
    // The keyboard's auto-repeat of the key pressed last.
    if (lastPressed_ >= 0 && held_[lastPressed_] && Chance(5)) game_.Press(DirectionKey(lastPressed_));
    // Another window takes the keyboard for a moment: the keys stay down, the stack lets go.
    if (Chance(300)) game_.ReleaseAllKeys();
  }

  // key 4 steers nothing. A key already down is not pressed again, as on a real keyboard.
  void PressKey(int32_t key) {
    if (key < 4 && held_[key]) return;
    game_.Press(key < 4 ? DirectionKey(key) : keyX);
    if (key < 4) {
      held_[key] = true;
      lastPressed_ = key;
    }
  }
  void ReleaseKey(int32_t key) {
    if (!held_[key]) return;
    held_[key] = false;
    game_.Release(DirectionKey(key));
  }

  const std::vector<int32_t>* PlanFor(int32_t maze) const {
    const auto it = plans_.find(maze);
    return it == plans_.end() ? nullptr : &it->second;
  }

  void OnCommand() {
    stint_ = 0;
    state_ = game_.GameState;
    EnterState();
  }

  void EnterState() {
    stint_ = 0;
    pausesInStint_ = game_.Paused ? 1 : 0;
    snakeAtEntry_ = 0;
    for (int32_t y = 1; y <= game_.Playfield.Height; ++y)
      for (int32_t x = 1; x <= game_.Playfield.Width; ++x)
        snakeAtEntry_ += IsSnakeCode(game_.Playfield.Cell(x, y).Code);
    if (game_.GameState == gsPlaying) {
      following_ = PlanFor(MazeNumberForLevel(game_.Level)) && Chance(2);
      planStep_ = 0;
    }
    if (game_.GameState == gsLevelDone) ++cleared_;
    if (game_.Level > highestLevel_) highestLevel_ = game_.Level;
  }

  void Fail(const std::string& what) {
    if (fault_.empty())
      fault_ = "tick " + std::to_string(game_.Tick) + " in " + StateName(game_.GameState) + ", level " +
               std::to_string(game_.Level) + ": " + what;
  }

  void Check() {
    if (!fault_.empty()) return;
    if (const std::string why = ModelFault(game_); !why.empty()) return Fail(why);
    const bool ticked = game_.Tick != lastTick_;
    lastTick_ = game_.Tick;
    if (game_.GameState != state_) {
      state_ = game_.GameState;
      EnterState();
    } else if (ticked && !game_.Paused) {
      ++stint_;
    }
    if (game_.Score < score_) return Fail("the score went down");
    score_ = game_.Score;
    if (game_.GameState == gsIdle) return;
    if (game_.TimeLimit < MinTimeLimit || game_.TimeLeft < 0 || game_.TimeLeft > game_.TimeLimit)
      return Fail("the clock is out of range");
    if (game_.Lives < 0 || (game_.Lives == 0 && game_.GameState != gsGameOver))
      return Fail("no lives left outside game over");
    if ((game_.GameState == gsReady || game_.GameState == gsPlaying || game_.GameState == gsDying) &&
        game_.PillsLeft != game_.CountPills())
      return Fail("PillsLeft disagrees with the census");
    if (game_.GameState == gsLevelDone && game_.CountPills() != 0) return Fail("a level is done with pills left");

    // Every state ends in time.
    int64_t limit = 0;
    switch (game_.GameState) {
      case gsReady: limit = 7 * TicksPerReadyRedraw; break;
      // A second of the clock comes every TicksPerSecond ticks; one that falls in a pause is lost.
      case gsPlaying: limit = TicksPerSecond * (game_.TimeLimit + 1 + pausesInStint_); break;
      case gsDying: limit = -StepTicksAfterCrash + 2 + TicksPerShrink * snakeAtEntry_; break;
      case gsLevelDone: limit = TicksPerShrink * (snakeAtEntry_ + 28) + 2; break;
      case gsGameOver: limit = game_.Screen.Width / 2 + 1; break;
      default: break;
    }
    if (stint_ > limit) return Fail("stuck for " + std::to_string(stint_) + " ticks");
  }

  TGameDriver game_;
  std::mt19937 rng_;
  std::map<int32_t, std::vector<int32_t>> plans_;
  std::string fault_;
  bool held_[4] = {};
  int32_t lastPressed_ = -1;
  bool following_ = false;
  size_t planStep_ = 0;
  int32_t state_ = gsIdle;
  int64_t stint_ = 0;
  int64_t lastTick_ = 0;
  int32_t pausesInStint_ = 0;
  int32_t snakeAtEntry_ = 0;
  int32_t score_ = 0;
  int32_t games_ = 0;
  int32_t cleared_ = 0;
  int32_t highestLevel_ = 0;
};

uint32_t SoakSeed() {
  if (const char* s = std::getenv("ZUMBRAX_SOAK_SEED")) return static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  return 20297;
}

// About 170 games; some seconds under the sanitizers.
int64_t SoakTicks() {
  if (const char* s = std::getenv("ZUMBRAX_SOAK_TICKS")) return std::strtoll(s, nullptr, 10);
  return 200000;
}

TEST(Soak, RandomGamesKeepTheModelWholeAndNeverStick) {
  const uint32_t seed = SoakSeed();
  std::cout << "soak seed " << seed << " (ZUMBRAX_SOAK_SEED=" << seed << " replays it)\n";
  RecordProperty("seed", std::to_string(seed));
  TSoak soak(seed);
  const std::string fault = soak.Run(SoakTicks());
  std::cout << "soak: " << soak.Ticks() << " ticks, " << soak.Games() << " games, " << soak.LevelsCleared()
            << " levels cleared, up to level " << soak.HighestLevel() << "\n";
  EXPECT_EQ(fault, "") << "seed " << seed;
  // The run must have reached the states it is meant to shake.
  EXPECT_GT(soak.Games(), 1);
  EXPECT_GT(soak.LevelsCleared(), 0);
}

}  // namespace

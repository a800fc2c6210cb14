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
#include "playfield.h"
#include "solver.h"

namespace {

// The first fault found in the model, or the empty text.
std::string ModelFault() {
  std::ostringstream why;
  if (KeyStack[0] != -1) return "KeyStack[0] is no longer -1";
  if (KeyCount < 0 || KeyCount > 4) return "KeyCount " + std::to_string(KeyCount) + " for four keys";
  for (int32_t i = 1; i <= KeyCount; ++i)
    if (KeyStack[i] < 0 || KeyStack[i] > 3) return "a key stack entry is no direction";
  if (StartSnapshot.Count < 0 || StartSnapshot.Count > StartSnapshotCapacity)
    return "snapshot count out of range";
  if (Playfield.Width < 0 || Playfield.Width > MaxMazeWidth || Playfield.Height < 0 ||
      Playfield.Height > MaxMazeHeight)
    return "grid size out of range";
  int snakeCells = 0;
  for (int32_t y = 1; y <= Playfield.Height; ++y)
    for (int32_t x = 1; x <= Playfield.Width; ++x) {
      const int32_t code = Playfield.Cell(x, y).Code;
      if (code < 0 || code >= tcCodeCount) {
        why << "code " << code << " at " << x << "," << y;
        return why.str();
      }
      snakeCells += IsSnakeCode(code);
    }

  // Whether the snake lies in the grid at all in this state.
  const bool noSnake =
      GameState == gsIdle || GameState == gsGameOver || (GameState == gsLevelDone && TailHome);
  if (noSnake) return snakeCells == 0 ? "" : "snake cells left where no snake should be";
  auto inside = [](int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= Playfield.Width && y <= Playfield.Height;
  };
  if (!inside(HeadX, HeadY) || !inside(TailX, TailY)) return "a snake register points outside the maze";
  const TCell& tail = Playfield.Cell(TailX, TailY);
  if (TailX == HeadX && TailY == HeadY) {
    // Shrunk into its head: one cell, written as a tail.
    if (tail.Code != tcTail + HeadDir || snakeCells != 1)
      return "a snake shrunk into its head is not one tail cell";
    return "";
  }
  if (tail.Code != tcTail + TailDir || tail.Dir != TailDir) return "the tail cell does not face its Dir";
  int32_t x = TailX, y = TailY, length = 1;
  while (x != HeadX || y != HeadY) {
    const int32_t d = Playfield.Cell(x, y).Dir;
    if (d > 3) return "a snake cell's Dir is no direction";
    x += DirDX[d];
    y += DirDY[d];
    if (!inside(x, y) || ++length > snakeCells) {
      why << "the chain from the tail leaves the snake at " << x << "," << y;
      return why.str();
    }
    const int32_t code = Playfield.Cell(x, y).Code;
    if ((x != HeadX || y != HeadY) && code != tcBody) {
      why << "the chain meets code " << code << " at " << x << "," << y;
      return why.str();
    }
  }
  const TCell& head = Playfield.Cell(HeadX, HeadY);
  if (head.Code != tcHead + HeadDir || head.Dir != HeadDir) return "the head cell does not match HeadDir";
  if (length != snakeCells) return "snake cells lie outside the chain";
  return "";
}

class TSoak {
 public:
  explicit TSoak(uint32_t seed) : rng_(seed) {
    game_.Screen.KeepCalls = false;
    game_.AfterEvent = [this] { Check(); };
    // Solving is slow under the sanitizers, so only a few mazes get plans, before the clock starts.
    for (const int32_t maze : {1, Pick(2, LevelCount), Pick(2, LevelCount)})
      plans_.emplace(maze, SolveMaze(maze));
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
    Start1Click();
    // Now and then a game as if it had got far: other mazes, short clocks, extra lives; often
    // one whose maze has a plan.
    if (Chance(3)) {
      Level = Pick(1, 400);
      if (Chance(2)) {
        auto it = plans_.begin();
        std::advance(it, Pick(0, static_cast<int32_t>(plans_.size()) - 1));
        Level = it->first + LevelCount * Pick(0, 17);
      }
      LoadLevel();
      StartLife();
    }
    ++games_;
    score_ = 0;
    OnCommand();
  }

  void Tick() {
    if (GameState == gsIdle && Chance(60)) StartGame();
    if (Chance(4000)) StartGame();
    if (!Paused && Chance(1500)) {
      game_.Pause();
      ++pausesInStint_;
    }
    if (Paused && Chance(80)) PressKey(Pick(0, 4));
    Steer();
    game_.RunTick();
  }

  // The player: a plan for some lives, random keys the rest of the time.
  void Steer() {
    if (GameState != gsPlaying) return;
    if (following_ && StepTicks == TicksPerStep - 1 && !Paused) {
      const std::vector<int32_t>& plan = *PlanFor(MazeNumberForLevel(Level));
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
    if (Chance(300)) ReleaseAllKeys();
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
    state_ = GameState;
    EnterState();
  }

  void EnterState() {
    stint_ = 0;
    pausesInStint_ = Paused ? 1 : 0;
    snakeAtEntry_ = 0;
    for (int32_t y = 1; y <= Playfield.Height; ++y)
      for (int32_t x = 1; x <= Playfield.Width; ++x) snakeAtEntry_ += IsSnakeCode(Playfield.Cell(x, y).Code);
    if (GameState == gsPlaying) {
      following_ = PlanFor(MazeNumberForLevel(Level)) && Chance(2);
      planStep_ = 0;
    }
    if (GameState == gsLevelDone) ++cleared_;
    if (Level > highestLevel_) highestLevel_ = Level;
  }

  void Fail(const std::string& what) {
    if (fault_.empty())
      fault_ = "tick " + std::to_string(game_.Tick) + " in " + StateName(GameState) + ", level " +
               std::to_string(Level) + ": " + what;
  }

  void Check() {
    if (!fault_.empty()) return;
    if (const std::string why = ModelFault(); !why.empty()) return Fail(why);
    const bool ticked = game_.Tick != lastTick_;
    lastTick_ = game_.Tick;
    if (GameState != state_) {
      state_ = GameState;
      EnterState();
    } else if (ticked && !Paused) {
      ++stint_;
    }
    if (Score < score_) return Fail("the score went down");
    score_ = Score;
    if (GameState == gsIdle) return;
    if (TimeLimit < MinTimeLimit || TimeLeft < 0 || TimeLeft > TimeLimit)
      return Fail("the clock is out of range");
    if (Lives < 0 || (Lives == 0 && GameState != gsGameOver)) return Fail("no lives left outside game over");
    if ((GameState == gsReady || GameState == gsPlaying || GameState == gsDying) && PillsLeft != CountPills())
      return Fail("PillsLeft disagrees with the census");
    if (GameState == gsLevelDone && CountPills() != 0) return Fail("a level is done with pills left");

    // Every state ends in time.
    int64_t limit = 0;
    switch (GameState) {
      case gsReady: limit = 7 * TicksPerReadyRedraw; break;
      // A second of the clock comes every TicksPerSecond ticks; one that falls in a pause is lost.
      case gsPlaying: limit = TicksPerSecond * (TimeLimit + 1 + pausesInStint_); break;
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

// Whole games driven tick by tick: starting, clearing, crashing, running out of time, the
// game-over sweep with the high-score check, Start Game in every state and the pause.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cues.h"
#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "game_driver.h"
#include "levels.h"
#include "maze_fixture.h"
#include "playfield.h"
#include "solver.h"

namespace {

using Strings = std::vector<std::string>;

int SnakeCells(const TGame& game) {
  int n = 0;
  for (int32_t y = 1; y <= game.Playfield.Height; ++y)
    for (int32_t x = 1; x <= game.Playfield.Width; ++x) n += IsSnakeCode(game.Playfield.Cell(x, y).Code);
  return n;
}

bool GridIsMaze(const TGame& game, int32_t maze) {
  const uint8_t* record = LevelTable + (maze - 1) * LevelRecordSize;
  if (game.Playfield.Width != record[LowByteOf(RecordWidthAt)] ||
      game.Playfield.Height != record[LowByteOf(RecordHeightAt)])
    return false;
  for (int32_t y = 1; y <= game.Playfield.Height; ++y)
    for (int32_t x = 1; x <= game.Playfield.Width; ++x)
      if (game.Playfield.Cell(x, y).Code != record[LevelTileDataOffset + (y - 1) * game.Playfield.Width + x - 1])
        return false;
  return true;
}

// The snake where a built-in maze starts it.
bool SnakeAtItsStart(const TGame& game) {
  return game.TailX == 8 && game.TailY == 20 && game.HeadX == 11 && game.HeadY == 20 &&
         game.Playfield.Cell(8, 20).Code == 24 && game.Playfield.Cell(9, 20).Code == tcBody &&
         game.Playfield.Cell(10, 20).Code == tcBody && game.Playfield.Cell(11, 20).Code == 20 && SnakeCells(game) == 4;
}

// A four-cell snake whose one step eats the only pill, in a dead end.
void LoadLastPillInADeadEnd(TGame& game) { LoadFixture(game, {"#######", "#T==>o#", "#######"}); }

// The snake eats one pill on its way and runs into a dead end; the walled-in pill keeps the
// level from being cleared.
void LoadDeadEndCorridor(TGame& game) {
  LoadFixture(game, {"##########", "#T==>.o..#", "##########", "#o########", "##########"});
}

// Starts a life in the fixture already in the grid, as the cycle would in a loaded level.
void StartFixtureLife(TGame& game, int32_t level, int32_t lives = StartLives, int32_t score = 0) {
  game.Level = level;
  game.Lives = lives;
  game.Score = score;
  game.ResetKeyStack();
  game.StartLife();
}

TEST(StartGame, ShowsTheLevelsReadyTextAndGoesAfter77Ticks) {
  TGameDriver game;
  game.Start1Click();
  EXPECT_EQ(game.GameState, gsReady);
  EXPECT_EQ(game.Screen.LastMessage, "Level 1, READY ...");
  EXPECT_TRUE(GridIsMaze(game, 1));
  EXPECT_TRUE(SnakeAtItsStart(game));
  EXPECT_EQ(game.PillsLeft, 40);
  EXPECT_EQ(game.Screen.Width, 190);
  EXPECT_EQ(game.Screen.Height, 210);
  EXPECT_EQ(game.Screen.ScoreCaption, "00000000");
  EXPECT_EQ(game.Screen.TimeCaption, "40");
  EXPECT_EQ(game.Screen.LevelCaption, "01");
  EXPECT_EQ(game.Screen.LivesCaption, "02");
  // The maze load paints every cell once.
  EXPECT_EQ(game.Screen.CellsPainted, 19 * 21);

  EXPECT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  EXPECT_EQ(game.Screen.LastMessage, "GO!");
  // The clock stood still while the snake appeared.
  EXPECT_EQ(game.TimeLeft, 40);
  // Ready redraws only every 11th tick: the load's pass and seven more.
  EXPECT_EQ(game.Screen.Passes, 8);
  EXPECT_EQ(game.HeadX, 11);
  game.Ticks(2);
  EXPECT_EQ(game.HeadX, 12);
  // The key pressed last steers: up, where (12, 19) is open, not right.
  game.Press(keyM);
  game.Press(keyQ);
  game.Ticks(2);
  EXPECT_EQ(game.HeadX, 12);
  EXPECT_EQ(game.HeadY, 19);
}

TEST(WholeGame, ClearingLevelOnePaysPillsCellsAndSecondsLeftThenReadiesLevelTwo) {
  const std::vector<int32_t> plan = SolveMaze(1);
  ASSERT_FALSE(plan.empty()) << "the solver found no way through maze 1";

  TGameDriver game;
  game.CountdownPhase = 7;
  game.Start1Click();
  EXPECT_EQ(game.Screen.LastMessage, "Level 1, READY ...");
  ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  game.PlayPlan(plan);
  ASSERT_EQ(game.GameState, gsLevelDone) << "the plan left " << game.CountPills() << " pills";
  EXPECT_EQ(game.Screen.LastMessage, "CONGRATULATIONS");
  EXPECT_EQ(game.Score, 2 * 40);
  EXPECT_EQ(game.Lives, 2);
  const int32_t secondsShown = game.TimeLeft;
  EXPECT_EQ(game.Screen.TimeCaption, PaddedNumber(secondsShown, 2));
  const int snakeLength = SnakeCells(game);
  EXPECT_EQ(snakeLength, 4 + 40);

  // Every cell of the snake fades with the vanish animation, the head's own included.
  std::set<std::pair<int32_t, int32_t>> snake, vanished;
  for (int32_t y = 1; y <= game.Playfield.Height; ++y)
    for (int32_t x = 1; x <= game.Playfield.Width; ++x)
      if (IsSnakeCode(game.Playfield.Cell(x, y).Code)) snake.insert({x, y});
  std::vector<int32_t> scores{game.Score};
  game.AfterEvent = [&] {
    if (game.GameState != gsLevelDone) return;
    if (scores.back() != game.Score) scores.push_back(game.Score);
    EXPECT_EQ(game.TimeLeft, secondsShown) << "the clock ran during the retraction";
    for (int32_t y = 1; y <= game.Playfield.Height; ++y)
      for (int32_t x = 1; x <= game.Playfield.Width; ++x) {
        const TCell& c = game.Playfield.Cell(x, y);
        if (c.Animating && c.LastFrame == 13 && c.FrameOriginY == 97) vanished.insert({x, y});
      }
  };
  const size_t callsBefore = game.Screen.Calls.size();
  const int64_t retraction = game.RunUntilState(gsReady, 1000);
  game.AfterEvent = nullptr;
  ASSERT_GT(retraction, 0);
  EXPECT_EQ(vanished, snake);
  // 3 points per retracted cell, one shrink step every 2nd tick.
  ASSERT_EQ(static_cast<int>(scores.size()), snakeLength);
  for (size_t i = 0; i < scores.size(); ++i) EXPECT_EQ(scores[i], 80 + 3 * static_cast<int32_t>(i));
  EXPECT_EQ(game.Score, 80 + 3 * (snakeLength - 1) + secondsShown);
  EXPECT_EQ(game.Screen.ScoreCaption, PaddedNumber(game.Score, 8));
  EXPECT_EQ(game.Screen.Messages(callsBefore), Strings{"Level 2, READY ..."});
  EXPECT_EQ(game.Level, 2);
  EXPECT_TRUE(GridIsMaze(game, 2));
  EXPECT_TRUE(SnakeAtItsStart(game));
  EXPECT_EQ(game.TimeLeft, 40);
  EXPECT_EQ(game.Screen.LevelCaption, "02");
  EXPECT_FALSE(game.Screen.TimeRed);

  // The level-done tick that loaded maze 2 already redrew it once.
  EXPECT_EQ(game.RunUntilState(gsPlaying, 200), 66);
  EXPECT_EQ(game.Screen.LastMessage, "GO!");
}

TEST(WholeGame, ACrashCostsALifeAndPutsTheSnakeBackKeepingScoreAndEatenPills) {
  TGameDriver game;
  game.Countdown = false;
  LoadDeadEndCorridor(game);
  StartFixtureLife(game, 1);
  ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  ASSERT_GT(game.RunUntilState(gsDying, 20), 0);
  EXPECT_EQ(game.Screen.LastMessage, "OUCH!");
  EXPECT_EQ(game.Score, 2);
  EXPECT_EQ(game.HeadX, 9);
  EXPECT_EQ(SnakeCells(game), 5);

  // Nothing moves for nine ticks, then the tail moves on the 10th and every 2nd after it.
  std::vector<int64_t> shrinkTicks;
  int64_t tick = 0;
  int32_t tailX = game.TailX;
  const size_t callsBefore = game.Screen.Calls.size();
  game.AfterEvent = [&] {
    ++tick;
    if (game.GameState == gsDying && game.TailX != tailX) {
      shrinkTicks.push_back(tick);
      tailX = game.TailX;
    }
  };
  const int64_t dying = game.RunUntilState(gsReady, 100);
  game.AfterEvent = nullptr;
  EXPECT_EQ(shrinkTicks, (std::vector<int64_t>{10, 12, 14}));
  // The fourth shrink step takes the life.
  EXPECT_EQ(dying, 16);

  EXPECT_EQ(game.Lives, 1);
  EXPECT_EQ(game.Screen.LivesCaption, "01");
  EXPECT_EQ(game.Screen.Messages(callsBefore), Strings{"READY ..."});
  EXPECT_EQ(game.Score, 2);
  EXPECT_EQ(game.TimeLeft, game.TimeLimit);
  EXPECT_EQ(game.TimeLeft, 40);
  EXPECT_EQ(DrawnGrid(game), (Strings{"##########", "#T==>....#", "##########", "#o########", "##########"}));
  EXPECT_EQ(game.PillsLeft, 1);
  EXPECT_EQ(game.RunUntilState(gsPlaying, 200), 77);
}

// The countdown comes on whatever tick; StepTicks then holds 0 or 1 from play, so the first
// shrink step comes within two ticks and without the crash's pause.
TEST(WholeGame, ATimeOutShrinksTheSnakeWithinTwoTicks) {
  for (int32_t oddTick : {0, 1}) {
    SCOPED_TRACE(oddTick);
    TGameDriver game;
    game.Countdown = false;
    game.Start1Click();
    ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
    game.Ticks(oddTick);
    for (int32_t s = 1; s <= 40; ++s) {
      ASSERT_EQ(game.GameState, gsPlaying) << "second " << s;
      game.Ticks(TicksPerSecond);
      game.Second();
    }
    EXPECT_EQ(game.GameState, gsDying);
    EXPECT_EQ(game.TimeLeft, 0);
    EXPECT_EQ(game.Screen.TimeCaption, "00");
    // The panel's own cues came on the way: the board cleared after 5 s, the hurry-up at 10 s left.
    EXPECT_EQ(game.Screen.Messages(), (Strings{"Level 1, READY ...", "GO!", "", "HURRY UP!", "TIME IS OVER"}));
    EXPECT_TRUE(game.Screen.TimeRed);
    const int32_t tailX = game.TailX, tailY = game.TailY;
    game.RunTick();
    EXPECT_EQ(game.TailX != tailX || game.TailY != tailY, oddTick == 1);
    game.RunTick();
    EXPECT_TRUE(game.TailX != tailX || game.TailY != tailY);
  }
}

struct HiScoreCase {
  const char* name;
  bool tieTheHighScore;
  const char* text;
};
// By name: gtest would otherwise print the raw bytes, the padding's unset ones among them.
void PrintTo(const HiScoreCase& c, std::ostream* os) { *os << c.name; }

class GameOver : public ::testing::TestWithParam<HiScoreCase> {};

TEST_P(GameOver, SweepsTheMazeThenChecksTheHighScoreAndShowsTheIntro) {
  TGameDriver game;
  game.HiScore = 1;
  game.Start1Click();
  // With no key held the snake laps the outer corridor until the clock runs out, twice.
  ASSERT_GT(game.RunUntilState(gsDying, 2000), 0);
  ASSERT_GT(game.RunUntilState(gsReady, 100), 0);
  EXPECT_EQ(game.Screen.LastMessage, "READY ...");
  EXPECT_EQ(game.Lives, 1);
  ASSERT_GT(game.RunUntilState(gsDying, 2000), 0);
  ASSERT_GT(game.RunUntilState(gsGameOver, 100), 0);
  EXPECT_EQ(game.Screen.LastMessage, "GAME OVER!");
  EXPECT_EQ(game.Lives, 0);
  EXPECT_EQ(game.Screen.LivesCaption, "00");
  EXPECT_TRUE(game.Screen.PenIsButtonFace);
  EXPECT_EQ(SnakeCells(game), 0);
  const int32_t score = game.Score;
  ASSERT_GT(score, 1);
  if (GetParam().tieTheHighScore) game.HiScore = score;
  const std::string hiCaption = game.Screen.HiScoreCaption;

  const size_t from = game.Screen.Calls.size();
  EXPECT_EQ(game.RunUntilState(gsIdle, 200), 96);
  // One outline per tick, moving in a pixel at a time, the last at inset 95.
  const std::vector<TScreenCall>& calls = game.Screen.Calls;
  int32_t inset = 0;
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i].Kind != TCall::MoveTo) continue;
    const int32_t w = 190 - inset, h = 210 - inset;
    ASSERT_LE(i + 4, calls.size());
    EXPECT_EQ(calls[i], (TScreenCall{TCall::MoveTo, {}, inset, inset}));
    EXPECT_EQ(calls[i + 1], (TScreenCall{TCall::LineTo, {}, w, inset}));
    EXPECT_EQ(calls[i + 2], (TScreenCall{TCall::LineTo, {}, w, h}));
    EXPECT_EQ(calls[i + 3], (TScreenCall{TCall::LineTo, {}, inset, h}));
    EXPECT_EQ(calls[i + 4], (TScreenCall{TCall::LineTo, {}, inset, inset}));
    ++inset;
  }
  EXPECT_EQ(inset, 96);
  EXPECT_EQ(game.Screen.Messages(from), (Strings{"", GetParam().text}));
  EXPECT_EQ(calls.back().Kind, TCall::ShowIntroPicture);
  EXPECT_TRUE(game.Screen.IntroShown);
  EXPECT_EQ(game.Score, score);
  if (GetParam().tieTheHighScore) {
    EXPECT_EQ(game.HiScore, score);
    EXPECT_EQ(game.Screen.HiScoreCaption, hiCaption);
    EXPECT_EQ(game.Screen.Count(TCall::CopyScoreToHiScore), 0);
  } else {
    EXPECT_EQ(game.HiScore, score);
    EXPECT_EQ(game.Screen.HiScoreCaption, PaddedNumber(score, 8));
  }

  // Idle: the intro stays and the timers do nothing.
  const size_t idleFrom = game.Screen.Calls.size();
  game.Ticks(100);
  EXPECT_EQ(game.Screen.Calls.size(), idleFrom);
}

INSTANTIATE_TEST_SUITE_P(HighScore, GameOver,
                         ::testing::Values(HiScoreCase{"Beaten", false, "NEW HISCORE!"},
                                           HiScoreCase{"Tied", true, "INSERT COIN ?!?"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClearCase {
  int32_t level;
  const char* text;
  int32_t livesAfter;
  int32_t nextMaze;
  int32_t nextClock;
};

// Each level is cleared in the fixture; the level after it is the built-in maze it selects.
TEST(LevelCleared, GivesAnExtraLifeEveryFifthLevelAndLoadsTheNextMazeWithItsClock) {
  const ClearCase cases[] = {
      {1, "CONGRATULATIONS", 2, 2, 40},  {4, "CONGRATULATIONS", 2, 5, 40},   {5, "!EXTRA LIFE!", 3, 6, 40},
      {10, "!EXTRA LIFE!", 3, 11, 40},   {21, "CONGRATULATIONS", 2, 22, 40}, {22, "CONGRATULATIONS", 2, 1, 35},
      {44, "CONGRATULATIONS", 2, 1, 30}, {175, "!EXTRA LIFE!", 3, 22, 5},    {176, "CONGRATULATIONS", 2, 1, 5},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.level);
    TGameDriver game;
    LoadLastPillInADeadEnd(game);
    StartFixtureLife(game, c.level, 2, 100);
    ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
    game.Ticks(2);
    // The snake is trapped in the dead end, but the clear test comes first.
    ASSERT_EQ(game.GameState, gsLevelDone);
    EXPECT_TRUE(game.IsTrapped());
    EXPECT_EQ(game.Screen.LastMessage, c.text);
    EXPECT_EQ(game.Lives, c.livesAfter);
    EXPECT_EQ(game.Screen.LivesCaption, PaddedNumber(c.livesAfter, 2));
    EXPECT_EQ(game.Score, 102);
    const int32_t secondsLeft = game.TimeLeft;

    ASSERT_GT(game.RunUntilState(gsReady, 200), 0);
    EXPECT_EQ(game.Lives, c.livesAfter);
    EXPECT_EQ(game.Score, 102 + 3 * 4 + secondsLeft);
    EXPECT_EQ(game.Level, c.level + 1);
    EXPECT_EQ(game.Screen.LastMessage, "Level " + std::to_string(c.level + 1) + ", READY ...");
    EXPECT_TRUE(GridIsMaze(game, c.nextMaze));
    EXPECT_EQ(game.TimeLeft, c.nextClock);
    EXPECT_EQ(game.TimeLimit, c.nextClock);
    EXPECT_EQ(game.Screen.TimeCaption, PaddedNumber(c.nextClock, 2));
    for (const std::string& m : game.Screen.Messages()) EXPECT_NE(m, "OUCH!");
  }
}

struct ClockCase {
  int32_t level;
  int32_t maze;
  int32_t seconds;
};

// The plain formula goes to 0 s at level 177 and below after it; such a clock would never
// reach 0, so a life never starts with less than 5 s.
TEST(StartLife, SetsTheClockOfTheLevelNeverBelowFiveSeconds) {
  const ClockCase cases[] = {{1, 1, 40},  {22, 22, 40}, {23, 1, 35}, {44, 22, 35}, {45, 1, 30},  {154, 22, 10},
                             {155, 1, 5}, {176, 22, 5}, {177, 1, 5}, {199, 1, 5},  {1000, 10, 5}};
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.level);
    TGameDriver game;
    game.Level = c.level;
    game.Lives = 2;
    game.LoadLevel();
    game.StartLife();
    EXPECT_TRUE(GridIsMaze(game, c.maze));
    // A 10 s clock brings the panel's hurry-up at once, after the READY text.
    EXPECT_EQ(game.Screen.Messages().front(), "Level " + std::to_string(c.level) + ", READY ...");
    EXPECT_EQ(game.TimeLeft, c.seconds);
    EXPECT_EQ(game.TimeLimit, c.seconds);
    EXPECT_EQ(game.TimeLimitForLife(), c.seconds);
  }
}

TEST(Countdown, RunsOutAtLevel177) {
  TGameDriver game;
  game.Countdown = false;
  game.Level = 177;
  game.Lives = 2;
  game.LoadLevel();
  game.StartLife();
  ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  for (int s = 0; s < 5; ++s) {
    ASSERT_EQ(game.GameState, gsPlaying);
    game.Second();
  }
  EXPECT_EQ(game.GameState, gsDying);
  EXPECT_EQ(game.Screen.LastMessage, "TIME IS OVER");
}

// Every second of a life's clock, counted down from the limit: which cues the cycle gives, in order.
TEST(Countdown, HurriesAtTenLeftAndClearsTheBoardFiveSecondsIntoTheLife) {
  struct TCase {
    int32_t limit;
    Strings expected;  // "<left>: <cue>"
  };
  const TCase cases[] = {
      {40, {"35: clear", "10: HURRY UP!", "10: red", "0: TIME IS OVER"}},
      {20, {"15: clear", "10: HURRY UP!", "10: red", "0: TIME IS OVER"}},
      {15, {"10: HURRY UP!", "10: red", "10: clear", "0: TIME IS OVER"}},  // one second, the clearing last
      {10, {"10: HURRY UP!", "10: red", "5: clear", "0: TIME IS OVER"}},
      {5, {"0: clear", "0: TIME IS OVER"}},
  };
  for (const TCase& c : cases) {
    TGameDriver game;
    game.Start1Click();
    ASSERT_GE(game.RunUntilState(gsPlaying, 200), 0);
    // One second before the limit, so the first second shows the clock as a life starts with it.
    game.TimeLimit = c.limit;
    game.TimeLeft = c.limit + 1;
    const size_t from = game.Screen.Calls.size();
    for (int32_t left = c.limit; left >= 0; --left) game.TM_TimeTimer();
    Strings cues;
    int32_t left = c.limit + 1;
    for (size_t i = from; i < game.Screen.Calls.size(); ++i) {
      const TScreenCall& call = game.Screen.Calls[i];
      if (call.Kind == TCall::ShowTime) --left;
      const std::string at = std::to_string(left) + ": ";
      if (call.Kind == TCall::ShowMessage) cues.push_back(at + (call.Text.empty() ? "clear" : call.Text));
      if (call.Kind == TCall::SetTimeColorRed) cues.push_back(at + "red");
    }
    EXPECT_EQ(cues, c.expected) << c.limit << " s";
  }
}

TEST(Countdown, RunsOnlyWhilePlaying) {
  TGameDriver game;
  game.Countdown = false;
  game.Second();
  EXPECT_EQ(game.TimeLeft, 0);
  game.Start1Click();
  game.Second();
  EXPECT_EQ(game.TimeLeft, 40);
  EXPECT_EQ(game.Screen.Count(TCall::ShowTime), 1);  // StartLife's own
  game.RunUntilState(gsPlaying, 200);
  game.Second();
  EXPECT_EQ(game.TimeLeft, 39);
  EXPECT_EQ(game.Screen.TimeCaption, "39");
}

// Ways into each state and moment of a game, each starting from a fresh driver.
struct Situation {
  const char* name;
  std::function<void(TGameDriver&)> reach;
  int32_t state;
  friend void PrintTo(const Situation& s, std::ostream* os) { *os << s.name; }
};

void ToPlaying(TGameDriver& g) {
  g.Start1Click();
  g.RunUntilState(gsPlaying, 200);
  g.Ticks(30);
}

void ToGameOver(TGameDriver& g) {
  g.Start1Click();
  g.RunUntilState(gsDying, 2000);
  g.RunUntilState(gsReady, 100);
  g.RunUntilState(gsDying, 2000);
  g.RunUntilState(gsGameOver, 100);
}

void ToLevelDone(TGameDriver& g) {
  LoadDeadEndCorridor(g);
  // Without the walled-in pill the corridor's one pill clears it.
  g.Playfield.Cell(2, 4).Code = tcEmpty;
  StartFixtureLife(g, 3);
  g.RunUntilState(gsLevelDone, 200);
}

const Situation kSituations[] = {
    {"IdleAtProgramStart", [](TGameDriver&) {}, gsIdle},
    {"IdleAfterAGame",
     [](TGameDriver& g) {
       ToGameOver(g);
       g.RunUntilState(gsIdle, 200);
     },
     gsIdle},
    {"Ready",
     [](TGameDriver& g) {
       g.Start1Click();
       g.Ticks(40);
     },
     gsReady},
    {"Playing", ToPlaying, gsPlaying},
    {"PlayingTheNextLevel",
     [](TGameDriver& g) {
       ToLevelDone(g);
       g.RunUntilState(gsPlaying, 300);
       g.Ticks(9);
     },
     gsPlaying},
    {"DyingAfterACrash",
     [](TGameDriver& g) {
       LoadDeadEndCorridor(g);
       StartFixtureLife(g, 1, 2, 50);
       g.RunUntilState(gsDying, 200);
       g.Ticks(11);
     },
     gsDying},
    {"Retracting",
     [](TGameDriver& g) {
       ToLevelDone(g);
       g.Ticks(3);
     },
     gsLevelDone},
    {"WaitingForTheHeadToFade",
     [](TGameDriver& g) {
       ToLevelDone(g);
       g.RunUntil([&g] { return g.TailHome; }, 100);
       g.Ticks(4);
     },
     gsLevelDone},
    {"Sweeping",
     [](TGameDriver& g) {
       ToGameOver(g);
       g.Ticks(40);
     },
     gsGameOver},
};

class InEverySituation : public ::testing::TestWithParam<Situation> {};

TEST_P(InEverySituation, StartGameRestartsAtLevelOneWithTwoLivesAndNoScore) {
  TGameDriver game;
  GetParam().reach(game);
  ASSERT_EQ(game.GameState, GetParam().state);
  game.Hold(dirUp);  // a held key stays held across the restart
  game.Start1Click();
  EXPECT_EQ(game.GameState, gsReady);
  EXPECT_EQ(game.Level, 1);
  EXPECT_EQ(game.Lives, 2);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.TimeLeft, 40);
  EXPECT_TRUE(GridIsMaze(game, 1));
  EXPECT_TRUE(SnakeAtItsStart(game));
  EXPECT_EQ(game.PillsLeft, 40);
  EXPECT_EQ(game.Screen.LastMessage, "Level 1, READY ...");
  EXPECT_EQ(game.Screen.ScoreCaption, "00000000");
  EXPECT_EQ(game.Screen.LivesCaption, "02");
  EXPECT_EQ(game.Screen.LevelCaption, "01");
  EXPECT_FALSE(game.Screen.TimeRed);
  EXPECT_EQ(game.KeyStack[game.KeyCount], dirUp);

  // The new game runs on its own: no sweep line, no leftover retraction, GO after 77 ticks.
  const size_t from = game.Screen.Calls.size();
  EXPECT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  EXPECT_EQ(game.Screen.Count(TCall::LineTo, from), 0);
  EXPECT_EQ(game.Screen.Count(TCall::ShowScore, from), 0);
  EXPECT_EQ(game.Score, 0);
}

// A snapshot of everything the timers could change.
struct TModelImage {
  TPlayfield playfield;
  int32_t vars[KeyStackCapacity + 9];
  int32_t registers[6];
  int32_t cycle[4];
  bool tailHome;

  static TModelImage Take(const TGame& game) {
    TModelImage m;
    std::memcpy(&m.playfield, &game.Playfield, sizeof game.Playfield);
    int32_t* vars = m.vars;
    for (const int32_t v : game.KeyStack) *vars++ = v;
    for (const int32_t v : {game.KeyCount, game.TimeLimit, game.TimeLeft, game.Level, game.Lives, game.Score,
                            game.HiScore, game.PillsLeft})
      *vars++ = v;
    const int32_t regs[6] = {game.HeadX, game.HeadY, game.HeadDir, game.TailX, game.TailY, game.TailDir};
    std::memcpy(m.registers, regs, sizeof regs);
    const int32_t cyc[4] = {game.GameState, game.StepTicks, game.PhaseTicks, game.SweepInset};
    std::memcpy(m.cycle, cyc, sizeof cyc);
    m.tailHome = game.TailHome;
    return m;
  }
  bool operator==(const TModelImage& o) const {
    return std::memcmp(&playfield, &o.playfield, sizeof playfield) == 0 &&
           std::memcmp(&vars, &o.vars, sizeof vars) == 0 &&
           std::memcmp(registers, o.registers, sizeof registers) == 0 &&
           std::memcmp(cycle, o.cycle, sizeof cycle) == 0 && tailHome == o.tailHome;
  }
};

TEST_P(InEverySituation, PauseFreezesTheTickAndTheCountdownUntilAKeyIsPressed) {
  TGameDriver game;
  GetParam().reach(game);
  ASSERT_EQ(game.GameState, GetParam().state);
  game.Pause();
  EXPECT_FALSE(game.Screen.PlayfieldVisible);
  EXPECT_EQ(game.Screen.LastMessage, PauseText);
  const TModelImage before = TModelImage::Take(game);
  const size_t from = game.Screen.Calls.size();
  game.Ticks(10 * TicksPerSecond);
  for (int s = 0; s < 10; ++s) game.Second();
  EXPECT_TRUE(TModelImage::Take(game) == before);
  EXPECT_EQ(game.Screen.Calls.size(), from);

  // Any key ends the pause, and the game goes on where it stood.
  game.Press(keyX);
  EXPECT_FALSE(game.Paused);
  EXPECT_TRUE(game.Screen.PlayfieldVisible);
  EXPECT_EQ(game.Screen.LastMessage, "");
  game.Ticks(12);
  EXPECT_EQ(TModelImage::Take(game) == before, GetParam().state == gsIdle);
}

INSTANTIATE_TEST_SUITE_P(Cycle, InEverySituation, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pause, StartGameWhilePausedSetsUpMazeOneButNothingMoves) {
  TGameDriver game;
  ToPlaying(game);
  game.Pause();
  game.Start1Click();
  EXPECT_TRUE(game.Paused);
  EXPECT_EQ(game.Screen.LastMessage, "Level 1, READY ...");
  EXPECT_TRUE(GridIsMaze(game, 1));
  const TModelImage before = TModelImage::Take(game);
  const int32_t passes = game.Screen.Passes;
  game.Ticks(300);
  EXPECT_TRUE(TModelImage::Take(game) == before);
  EXPECT_EQ(game.Screen.Passes, passes);

  game.Press(keyM);
  EXPECT_EQ(game.KeyStack[game.KeyCount], dirRight);
  EXPECT_EQ(game.RunUntilState(gsPlaying, 200), 77);
}

TEST(ResetGame, PutsTheCycleBackToProgramStart) {
  TGameDriver game;
  ToLevelDone(game);
  game.Ticks(3);
  game.Pause();
  game.ResetGame();
  EXPECT_EQ(game.GameState, gsIdle);
  EXPECT_FALSE(game.Paused);
  EXPECT_EQ(game.StepTicks, 0);
  EXPECT_EQ(game.PhaseTicks, 0);
  EXPECT_EQ(game.SweepInset, 0);
  EXPECT_FALSE(game.TailHome);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.Playfield.Width, 0);
  EXPECT_EQ(game.KeyCount, 0);
}

// The cues since call `from`, in order, a run of one cue written once with its length ("pill*40").
std::string Cues(const TScreenRecorder& screen, size_t from = 0) {
  std::vector<std::pair<std::string, int>> runs;
  for (size_t i = from; i < screen.Calls.size(); ++i) {
    if (screen.Calls[i].Kind != TCall::PlayCue) continue;
    const std::string name(CueName(static_cast<TCue>(screen.Calls[i].X)));
    if (!runs.empty() && runs.back().first == name)
      ++runs.back().second;
    else
      runs.push_back({name, 1});
  }
  std::string out;
  for (const auto& [name, n] : runs) out += (out.empty() ? "" : " ") + name + (n > 1 ? "*" + std::to_string(n) : "");
  return out;
}

// Each cue comes in the call that shows what it sounds for: the pill with the score it paid,
// the board's texts with their text.
void ExpectCuesBesideWhatTheyAnnounce(const TScreenRecorder& screen) {
  const std::vector<TScreenCall>& calls = screen.Calls;
  for (size_t i = 1; i < calls.size(); ++i) {
    if (calls[i].Kind != TCall::PlayCue) continue;
    const TCue cue = static_cast<TCue>(calls[i].X);
    const TScreenCall& before = calls[i - 1];
    switch (cue) {
      case cuePill:
      case cueBonus: EXPECT_EQ(before.Kind, TCall::ShowScore) << "call " << i; break;
      // The clock's cues come after the clock shows the second and its texts and colour.
      case cueSecond: EXPECT_EQ(before.Kind, TCall::ShowTime) << "call " << i; break;
      case cueHurry:
        EXPECT_EQ(calls[i - 2], (TScreenCall{TCall::ShowMessage, "HURRY UP!"})) << "call " << i;
        EXPECT_EQ(before.Kind, TCall::SetTimeColorRed) << "call " << i;
        break;
      default: {
        static const char* const texts[CueCount] = {
            "", "GO!", "OUCH!",      "TIME IS OVER", "", "CONGRATULATIONS", "!EXTRA LIFE!",
            "", "",    "GAME OVER!", "NEW HISCORE!"};
        EXPECT_EQ(before, (TScreenCall{TCall::ShowMessage, texts[cue]})) << "call " << i;
      }
    }
  }
}

TEST(Cues, ClearingMazeOneGivesAPillPerPillTheClearAndOneBonusPerRetractedCell) {
  const std::vector<int32_t> plan = SolveMaze(1);
  TGameDriver game;
  game.Start1Click();
  ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  game.PlayPlan(plan);
  ASSERT_EQ(game.GameState, gsLevelDone);
  ASSERT_GT(game.RunUntilState(gsPlaying, 2000), 0);
  // The snake of 44 cells retracts in 43 steps; the time bonus is paid without a cue of its own.
  EXPECT_EQ(Cues(game.Screen), "go pill*40 clear bonus*43 go");
  ExpectCuesBesideWhatTheyAnnounce(game.Screen);
}

struct LastLifeCase {
  int32_t hiScore;
  const char* cues;
};

TEST(Cues, ACrashOnTheLastLifeGivesTheCrashThenGameOverThenANewHighScoreOnlyWhenBeaten) {
  for (const LastLifeCase& c :
       {LastLifeCase{0, "go pill crash gameover hiscore"}, LastLifeCase{2, "go pill crash gameover"}}) {
    SCOPED_TRACE(c.cues);
    TGameDriver game;
    game.Countdown = false;
    LoadDeadEndCorridor(game);
    game.HiScore = c.hiScore;
    StartFixtureLife(game, 1, 1);
    ASSERT_GT(game.RunUntilState(gsIdle, 500), 0);
    EXPECT_EQ(Cues(game.Screen), c.cues);
    ExpectCuesBesideWhatTheyAnnounce(game.Screen);
  }
}

TEST(Cues, TheLastTenSecondsTickFromHurryUpAndTheTimeOutEndsThem) {
  TGameDriver game;
  game.Countdown = false;
  game.Start1Click();
  ASSERT_EQ(game.RunUntilState(gsPlaying, 200), 77);
  size_t lastTen = 0;
  for (int32_t s = 1; s <= 40; ++s) {
    if (game.TimeLeft == HurryAt + 1) lastTen = game.Screen.Calls.size();
    game.Ticks(TicksPerSecond);
    game.Second();
  }
  // The snake laps the outer corridor, eating the pills on it well before the last ten seconds.
  EXPECT_EQ(Cues(game.Screen), "go pill*16 hurry second*9 timeout");
  EXPECT_EQ(Cues(game.Screen, lastTen), "hurry second*9 timeout");
  ExpectCuesBesideWhatTheyAnnounce(game.Screen);
}

TEST(Cues, EveryFifthClearGivesTheExtraLifeInsteadOfTheClear) {
  for (const auto& [level, cues] : {std::pair{4, "go pill clear"}, std::pair{5, "go pill extralife"}}) {
    SCOPED_TRACE(level);
    TGameDriver game;
    LoadLastPillInADeadEnd(game);
    StartFixtureLife(game, level);
    ASSERT_GT(game.RunUntilState(gsLevelDone, 200), 0);
    EXPECT_EQ(Cues(game.Screen), cues);
    ExpectCuesBesideWhatTheyAnnounce(game.Screen);
  }
}

}  // namespace

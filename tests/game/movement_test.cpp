// The movement rules: which way the snake goes, how it grows, how it shrinks.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game.h"
#include "maze_fixture.h"

namespace {

// Walks the chain from the tail along the Dir bytes: it must reach the head, every cell on
// the way must hold the right code, and the tail code must face its own Dir.
int ChainLength(const TGame& game) {
  // The tail and head cells are checked for different codes, so the snake must be at least two
  // cells long. Failures are recorded with EXPECT and ADD_FAILURE because gtest's ASSERT macros
  // work only in functions that return void.
  int32_t x = game.TailX, y = game.TailY;
  int length = 1;
  EXPECT_EQ(game.Playfield.Cell(x, y).Code, tcTail + game.TailDir);
  EXPECT_EQ(game.Playfield.Cell(x, y).Dir, game.TailDir);
  while (x != game.HeadX || y != game.HeadY) {
    // A cell's Dir points to the next cell towards the head, so following it visits the snake in
    // the order in which the tail will move.
    const int32_t d = game.Playfield.Cell(x, y).Dir;
    x += DirDX[d];
    y += DirDY[d];
    ++length;
    // Wrong Dir values could send the walk round in a circle for ever. The mazes here have at most
    // 8 by 5 cells, so no real chain comes near this length.
    if (length > 400) {
      ADD_FAILURE() << "the chain never reaches the head";
      return -1;
    }
    // The head is left out here because it carries its own code, which is checked after the loop.
    if (x != game.HeadX || y != game.HeadY) {
      EXPECT_EQ(game.Playfield.Cell(x, y).Code, tcBody) << x << "," << y;
    }
  }
  EXPECT_EQ(game.Playfield.Cell(game.HeadX, game.HeadY).Code, tcHead + game.HeadDir);
  EXPECT_EQ(game.Playfield.Cell(game.HeadX, game.HeadY).Dir, game.HeadDir);
  return length;
}

struct StepCase {
  // The name also becomes part of the gtest test name, so it must be unique and made of letters,
  // digits and underscores only.
  const char* name;
  std::vector<std::string> maze;
  std::vector<int32_t> requests;  // one per step; -1 is no key
  std::vector<std::string> expected;
  // Names the case in test listings, instead of the struct's bytes.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

const int none = -1;

class StepSnakeTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepSnakeTable, MovesAsTheRulesSay) {
  TGame game;
  const StepCase& c = GetParam();
  LoadFixture(game, c.maze);
  // Besides giving the length, this first walk proves that the fixture itself holds a sound snake
  // before any step is taken.
  const int lengthBefore = ChainLength(game);
  int pillsBefore = game.CountPills();
  // All requests are played before anything is compared, so a case describes only the final grid
  // and not the positions in between.
  for (int32_t r : c.requests) game.StepSnake(r);
  EXPECT_EQ(DrawnGrid(game), c.expected);
  // Every pill eaten makes the snake one cell longer.
  EXPECT_EQ(ChainLength(game), lengthBefore + (pillsBefore - game.CountPills()));
}

// The head starts at (4, 2). One step on, at (5, 2), the wall is ahead and the only way on is
// down.
const std::vector<std::string> kBend = {"######", "#T=>.#", "####.#", "####.#", "######"};
// One step takes the head to (5, 3), with a wall ahead and both up and down open, so the snake has
// no single way to go.
const std::vector<std::string> kFork = {"######", "####.#", "#T=>.#", "####.#", "######"};
// The side openings are at column 5, one cell ahead of the head. A key held from the start
// therefore meets a wall in the first step, which goes straight on, and turns the snake only in
// the second.
const std::vector<std::string> kCross = {"########", "####.###", "#T=>...#", "####.###", "########"};

// In the case of the tail's cell, the two-cell snake eats the pill above it, then the one to the
// left, and fills all four cells. The head at (2, 2) then has only the tail below it, so neither
// the third step without a key nor the request for down moves it. Both grids use the fixture's
// characters, so directions stored in body cells are checked by the chain walk and not by the
// drawing.
INSTANTIATE_TEST_SUITE_P(
    Rules, StepSnakeTable,
    ::testing::Values(
        StepCase{
            "StraightOnWithNoKey", kCross, {none, none}, {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"RunsThroughACrossingWithNoKey",
                 kCross,
                 {none, none, none},
                 {"########", "####.###", "#...T=>#", "####.###", "########"}},
        StepCase{"HeldKeyTurnsAtTheFirstOpenSide",
                 kCross,
                 {dirUp, dirUp},
                 {"########", "####^###", "#..T=..#", "####.###", "########"}},
        StepCase{"HeldKeyIntoAWallActsAsNoKey",
                 kCross,
                 {dirDown},
                 {"########", "####.###", "#.T=>..#", "####.###", "########"}},
        StepCase{"ReverseRequestActsAsNoKey",
                 kCross,
                 {dirLeft, dirLeft},
                 {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"RequestEqualToHeadingActsAsNoKey",
                 kCross,
                 {dirRight, dirRight},
                 {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"TurnsByItselfAtABendWhateverIsHeld",
                 kBend,
                 {none, dirUp},
                 {"######", "#..T=#", "####v#", "####.#", "######"}},
        StepCase{"TurnsByItselfAtABendAgainstAReverseKey",
                 kBend,
                 {none, dirLeft},
                 {"######", "#..T=#", "####v#", "####.#", "######"}},
        StepCase{"WaitsAtAForkWithNoKey",
                 kFork,
                 {none, none, none, none},
                 {"######", "####.#", "#.T=>#", "####.#", "######"}},
        StepCase{"WaitsAtAForkWithAReverseKey",
                 kFork,
                 {none, dirLeft, dirLeft},
                 {"######", "####.#", "#.T=>#", "####.#", "######"}},
        StepCase{
            "LeavesAForkUpWhenAsked", kFork, {none, none, dirUp}, {"######", "####^#", "#..T=#", "####.#", "######"}},
        StepCase{
            "LeavesAForkDownWhenAsked", kFork, {none, dirDown}, {"######", "####.#", "#..T=#", "####v#", "######"}},
        StepCase{"PillStraightOnGrowsTheSnake", {"######", "#T=>o#", "######"}, {none}, {"######", "#T==>#", "######"}},
        StepCase{"PillTakenByAHeldKeyGrowsTheSnake",
                 {"#######", "####o##", "#T=>..#", "#######"},
                 {dirUp, dirUp},
                 {"#######", "####^##", "#.T==.#", "#######"}},
        StepCase{"PillTakenAtABendGrowsTheSnake",
                 {"######", "#T=>.#", "####o#", "####.#", "######"},
                 {none, none},
                 {"######", "#.T==#", "####v#", "####.#", "######"}},
        // The snake fills its room; the tail would leave its cell, but it is occupied now.
        StepCase{"TheHeadNeverEntersTheTailsCell",
                 {"####", "#oo#", "#T>#", "####"},
                 {none, none, none, dirDown},
                 {"####", "#<=#", "#T=#", "####"}},
        StepCase{"NeverEntersItsOwnBody",
                 {"#####", "#...#", "#T=>#", "#####"},
                 {none},
                 {"#####", "#..^#", "#.T=#", "#####"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(StepSnake, AFreeCellEnteredEmptiesTheOldTailAndTurnsTheNewTail) {
  TGame game;
  LoadFixture(game, {"######", "#T=>.#", "####.#", "######"});
  // The head goes from (4, 2) to (5, 2), and the tail leaves (2, 2) for (3, 2).
  game.StepSnake(none);
  game.StepSnake(none);  // the head turns down; the tail follows along the chain
  EXPECT_EQ(game.Playfield.Cell(2, 2).Code, tcEmpty);
  EXPECT_EQ(game.Playfield.Cell(3, 2).Code, tcEmpty);
  EXPECT_EQ(game.TailX, 4);
  EXPECT_EQ(game.Playfield.Cell(4, 2).Code, tcTail + dirRight);
  // The head wrote its turn into the cell it left. The tail reads it when it arrives there, so a
  // wrong value would lead it away from the body.
  EXPECT_EQ(game.Playfield.Cell(5, 2).Dir, dirDown);
  EXPECT_EQ(ChainLength(game), 3);
}

TEST(StepSnake, StaysPutWithNoFreeNeighbour) {
  TGame game;
  LoadFixture(game, {"#####", "#T=>#", "#####"});
  const std::vector<std::string> before = DrawnGrid(game);
  // Both kinds of step are tried, without a key and with a key towards a wall, because the request
  // is handled differently in each.
  game.StepSnake(none);
  game.StepSnake(dirUp);
  EXPECT_EQ(DrawnGrid(game), before);
  EXPECT_EQ(game.HeadX, 4);
}

TEST(IsTrapped, AnswersForEveryPosition) {
  TGame game;
  struct Case {
    std::vector<std::string> maze;
    bool trapped;
  };
  const Case cases[] = {
      {{"#####", "#T=>#", "#####"}, true},            // dead end
      {{"######", "#T=>.#", "######"}, false},        // room ahead
      {{"#####", "###.#", "#T=>#", "#####"}, false},  // a side open
      {{"#####", "#...#", "#T=>#", "#####"}, false},
  };
  for (const Case& c : cases) {
    // Loading a fixture resets the model first, so one game can serve all the cases without
    // carrying anything over.
    LoadFixture(game, c.maze);
    EXPECT_EQ(game.IsTrapped(), c.trapped);
  }
}

TEST(IsTrapped, HoldsAfterRunningIntoADeadEnd) {
  TGame game;
  LoadFixture(game, {"######", "#T=>.#", "######"});
  // The step fills the last free cell, so the answer has to come from the head's new surroundings:
  // walls on three sides and its own body behind.
  game.StepSnake(none);
  EXPECT_EQ(game.HeadX, 5);
  EXPECT_TRUE(game.IsTrapped());
}

TEST(AdvanceHead, ShrinkingAFourCellSnakeEndsWithTheTailOnTheHead) {
  TGame game;
  LoadFixture(game, {"#######", "#T==>.#", "#######"});
  // The tail goes from x = 2 to 3, 4 and 5, so four cells take three calls. The check before each
  // call makes sure that the two ends do not meet sooner, since shrinking loops stop when they do.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(game.TailX == game.HeadX && game.TailY == game.HeadY) << "too early after " << i << " calls";
    game.AdvanceHead(game.HeadX, game.HeadY, game.HeadDir, 0);
  }
  EXPECT_EQ(game.TailX, game.HeadX);
  EXPECT_EQ(game.TailY, game.HeadY);
  EXPECT_EQ(game.HeadX, 5);
  // In the shared cell the tail's code has replaced the head's, so the grid no longer holds a
  // head, although HeadX and HeadY still point there.
  EXPECT_EQ(game.Playfield.Cell(5, 2).Code, tcTail + dirRight);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(game.Playfield.Cell(x, 2).Code, tcEmpty);
}

}  // namespace

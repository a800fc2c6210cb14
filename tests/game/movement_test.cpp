// The movement rules: which way the snake goes, how it grows, how it shrinks.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "maze_fixture.h"
#include "movement.h"

namespace {

// Walks the chain from the tail along the Dir bytes: it must reach the head, every cell on
// the way must hold the right code, and the tail code must face its own Dir.
int ChainLength() {
  int32_t x = TailX, y = TailY;
  // Counts the tail's own cell, so a snake drawn as "T=>" gives 3 after two moves.
  int length = 1;
  EXPECT_EQ(Playfield.Cell(x, y).Code, tcTail + TailDir);
  EXPECT_EQ(Playfield.Cell(x, y).Dir, TailDir);
  while (x != HeadX || y != HeadY) {
    // Each cell's Dir points to the next cell towards the head, so it is read before x and y move
    // on.
    const int32_t d = Playfield.Cell(x, y).Dir;
    x += DirDX[d];
    y += DirDY[d];
    ++length;
    // Wrong Dir bytes could form a ring that misses the head; the limit ends such a walk. It lies
    // just above the 19 * 21 = 399 cells of a built-in maze.
    if (length > 400) {
      ADD_FAILURE() << "the chain never reaches the head";
      return -1;
    }
    // The head has a code of its own, checked after the loop, so it is left out of the body check.
    if (x != HeadX || y != HeadY) {
      EXPECT_EQ(Playfield.Cell(x, y).Code, tcBody) << x << "," << y;
    }
  }
  EXPECT_EQ(Playfield.Cell(HeadX, HeadY).Code, tcHead + HeadDir);
  EXPECT_EQ(Playfield.Cell(HeadX, HeadY).Dir, HeadDir);
  return length;
}

// One row of the rules table: a maze drawn in the fixture's characters, the requests made on it,
// and the drawing that must result.
struct StepCase {
  const char* name;
  std::vector<std::string> maze;
  std::vector<int32_t> requests;  // one per step; -1 is no key
  std::vector<std::string> expected;
  // Names the case in test listings, instead of the struct's bytes.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

const int none = -1;

class StepSnakeTable : public ::testing::TestWithParam<StepCase> {};

// The drawing shows 'T' whichever way the tail faces, so comparing grids is not enough;
// ChainLength, run before and after the steps, also checks directions and the links between cells.
TEST_P(StepSnakeTable, MovesAsTheRulesSay) {
  const StepCase& c = GetParam();
  LoadFixture(c.maze);
  const int lengthBefore = ChainLength();
  int pillsBefore = CountPills();
  for (int32_t r : c.requests) StepSnake(r);
  EXPECT_EQ(DrawnGrid(), c.expected);
  // Every pill eaten makes the snake one cell longer.
  EXPECT_EQ(ChainLength(), lengthBefore + (pillsBefore - CountPills()));
}

// Three corridors that differ at column 5, one cell ahead of the head: kBend opens only downwards
// there, kFork up and down with a wall ahead, and kCross has one opening above, one below and the
// way straight on.
const std::vector<std::string> kBend = {"######", "#T=>.#", "####.#", "####.#", "######"};
const std::vector<std::string> kFork = {"######", "####.#", "#T=>.#", "####.#", "######"};
const std::vector<std::string> kCross = {"########", "####.###", "#T=>...#", "####.###", "########"};

// The cases fix an order of choices: a request for an open side wins, then straight on, then the
// only open side. With two open sides and no usable request the snake waits. In
// HeldKeyTurnsAtTheFirstOpenSide the first dirUp meets a wall, so the head runs on to column 5,
// and the second turns it up. The lambda at the end names each test after its case, so case names
// must be unique and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, StepSnakeTable,
    ::testing::Values(
        StepCase{"StraightOnWithNoKey", kCross, {none, none},
                 {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"RunsThroughACrossingWithNoKey", kCross, {none, none, none},
                 {"########", "####.###", "#...T=>#", "####.###", "########"}},
        StepCase{"HeldKeyTurnsAtTheFirstOpenSide", kCross, {dirUp, dirUp},
                 {"########", "####^###", "#..T=..#", "####.###", "########"}},
        StepCase{"HeldKeyIntoAWallActsAsNoKey", kCross, {dirDown},
                 {"########", "####.###", "#.T=>..#", "####.###", "########"}},
        StepCase{"ReverseRequestActsAsNoKey", kCross, {dirLeft, dirLeft},
                 {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"RequestEqualToHeadingActsAsNoKey", kCross, {dirRight, dirRight},
                 {"########", "####.###", "#..T=>.#", "####.###", "########"}},
        StepCase{"TurnsByItselfAtABendWhateverIsHeld", kBend, {none, dirUp},
                 {"######", "#..T=#", "####v#", "####.#", "######"}},
        StepCase{"TurnsByItselfAtABendAgainstAReverseKey", kBend, {none, dirLeft},
                 {"######", "#..T=#", "####v#", "####.#", "######"}},
        StepCase{"WaitsAtAForkWithNoKey", kFork, {none, none, none, none},
                 {"######", "####.#", "#.T=>#", "####.#", "######"}},
        StepCase{"WaitsAtAForkWithAReverseKey", kFork, {none, dirLeft, dirLeft},
                 {"######", "####.#", "#.T=>#", "####.#", "######"}},
        StepCase{"LeavesAForkUpWhenAsked", kFork, {none, none, dirUp},
                 {"######", "####^#", "#..T=#", "####.#", "######"}},
        StepCase{"LeavesAForkDownWhenAsked", kFork, {none, dirDown},
                 {"######", "####.#", "#..T=#", "####v#", "######"}},
        StepCase{"PillStraightOnGrowsTheSnake",
                 {"######", "#T=>o#", "######"}, {none},
                 {"######", "#T==>#", "######"}},
        StepCase{"PillTakenByAHeldKeyGrowsTheSnake",
                 {"#######", "####o##", "#T=>..#", "#######"}, {dirUp, dirUp},
                 {"#######", "####^##", "#.T==.#", "#######"}},
        StepCase{"PillTakenAtABendGrowsTheSnake",
                 {"######", "#T=>.#", "####o#", "####.#", "######"}, {none, none},
                 {"######", "#.T==#", "####v#", "####.#", "######"}},
        // The snake fills its room; the tail would leave its cell, but it is occupied now.
        StepCase{"TheHeadNeverEntersTheTailsCell",
                 {"####", "#oo#", "#T>#", "####"}, {none, none, none, dirDown},
                 {"####", "#<=#", "#T=#", "####"}},
        StepCase{"NeverEntersItsOwnBody",
                 {"#####", "#...#", "#T=>#", "#####"}, {none},
                 {"#####", "#..^#", "#.T=#", "#####"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(StepSnake, AFreeCellEnteredEmptiesTheOldTailAndTurnsTheNewTail) {
  // The snake covers columns 2 to 4 of row 2. After two steps the head is at (5, 3), the bend at
  // (5, 2) and the tail at (4, 2).
  LoadFixture({"######", "#T=>.#", "####.#", "######"});
  StepSnake(none);
  StepSnake(none);  // the head turns down; the tail follows along the chain
  EXPECT_EQ(Playfield.Cell(2, 2).Code, tcEmpty);
  EXPECT_EQ(Playfield.Cell(3, 2).Code, tcEmpty);
  EXPECT_EQ(TailX, 4);
  EXPECT_EQ(Playfield.Cell(4, 2).Code, tcTail + dirRight);
  // Leaving the bend rewrites its Dir from right to down; the tail reads that byte later to turn
  // at the same place.
  EXPECT_EQ(Playfield.Cell(5, 2).Dir, dirDown);
  EXPECT_EQ(ChainLength(), 3);
}

TEST(StepSnake, StaysPutWithNoFreeNeighbour) {
  LoadFixture({"#####", "#T=>#", "#####"});
  const std::vector<std::string> before = DrawnGrid();
  // Tried without a key and with a request into the wall: neither may change the grid.
  StepSnake(none);
  StepSnake(dirUp);
  EXPECT_EQ(DrawnGrid(), before);
  EXPECT_EQ(HeadX, 4);
}

TEST(IsTrapped, AnswersForEveryPosition) {
  struct Case {
    std::vector<std::string> maze;
    bool trapped;
  };
  // The snake counts as trapped only when no cell beside the head is free; one open side is
  // enough, even with a wall straight ahead.
  const Case cases[] = {
      {{"#####", "#T=>#", "#####"}, true},               // dead end
      {{"######", "#T=>.#", "######"}, false},           // room ahead
      {{"#####", "###.#", "#T=>#", "#####"}, false},     // a side open
      {{"#####", "#...#", "#T=>#", "#####"}, false},
  };
  for (const Case& c : cases) {
    LoadFixture(c.maze);
    EXPECT_EQ(IsTrapped(), c.trapped);
  }
}

TEST(IsTrapped, HoldsAfterRunningIntoADeadEnd) {
  LoadFixture({"######", "#T=>.#", "######"});
  // Moves the head from column 4 to 5, where walls close three sides and the snake's own body the
  // fourth.
  StepSnake(none);
  EXPECT_EQ(HeadX, 5);
  EXPECT_TRUE(IsTrapped());
}

TEST(AdvanceHead, ShrinkingAFourCellSnakeEndsWithTheTailOnTheHead) {
  LoadFixture({"#######", "#T==>.#", "#######"});
  for (int i = 0; i < 3; ++i) {
    // Checked before each call: the tail goes from column 2 to 3, 4 and 5, so it may meet the head
    // only after the third.
    EXPECT_FALSE(TailX == HeadX && TailY == HeadY) << "too early after " << i << " calls";
    // Giving the head its own cell as the target keeps it in place while the tail still moves up,
    // so each call makes the snake one cell shorter.
    AdvanceHead(HeadX, HeadY, HeadDir, 0);
  }
  EXPECT_EQ(TailX, HeadX);
  EXPECT_EQ(TailY, HeadY);
  EXPECT_EQ(HeadX, 5);
  // Head and tail now share this cell, and the tail's code is the one that remains in it.
  EXPECT_EQ(Playfield.Cell(5, 2).Code, tcTail + dirRight);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(Playfield.Cell(x, 2).Code, tcEmpty);
}

}  // namespace

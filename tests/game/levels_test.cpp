// The built-in maze table, the loader and the setup scan.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "levels.h"
#include "maze_one.h"
#include "movement.h"
#include "playfield.h"

namespace {

// Maze numbers start at 1, so maze 1 is at the table's start and maze 3 begins two records in.
// Nothing checks the range.
const uint8_t* Record(int maze) { return LevelTable + (maze - 1) * LevelRecordSize; }

TEST(LoadMaze, MazeOneIsTheShippedLayout) {
  ResetModel();
  LoadMaze(1);
  ASSERT_EQ(Playfield.Width, 19);
  ASSERT_EQ(Playfield.Height, 21);
  for (int y = 1; y <= 21; ++y)
    for (int x = 1; x <= 19; ++x) ASSERT_EQ(Playfield.Cell(x, y).Code, Maze1Codes[y - 1][x - 1]) << x << "," << y;
  EXPECT_EQ(CountPills(), 40);
}

// Overwrites every one of the first 40 bytes except 3, 11 and 15, then expects the same playfield
// byte for byte.
TEST(LoadMaze, IgnoresTheHeaderBytesItDoesNotRead) {
  ResetModel();
  LoadMaze(1);
  TPlayfield expected = Playfield;

  std::array<uint8_t, LevelRecordSize> record;
  std::memcpy(record.data(), Record(1), LevelRecordSize);
  for (int offset : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 32, 33, 34, 35, 36, 37, 38, 39})
    record[offset] = 0xA5;
  for (int offset = 16; offset < 32; ++offset) record[offset] = 'x';
  // Both loads start from a reset because a load leaves directions and animation fields as they
  // were, and leftovers would show up in the whole-playfield comparison.
  ResetModel();
  ASSERT_TRUE(LoadMazeRecord(record.data()));
  EXPECT_EQ(std::memcmp(&Playfield, &expected, sizeof Playfield), 0);
}

TEST(LoadMaze, RefusesARecordThatBreaksTheFormatsLimits) {
  struct Case {
    const char* what;
    uint8_t offset, width, height;
  };
  // The first two cases break one dimension each. The others break the record's length: at one
  // byte a tile, 20 by 20 tiles from offset 40 end at 440, and 20 by 10 from 255 end at 455.
  const Case cases[] = {
      {"wider than the grid", 0, 31, 10},
      {"taller than the grid", 0, 10, 41},
      {"tile bytes past the record", 40, 20, 20},
      {"offset pushing the tiles past the record", 255, 20, 10},
  };
  for (const Case& c : cases) {
    TLevelRecord record{};
    // The record is zeroed and only low bytes are set, so each value must fit in one byte.
    record[LowByteOf(RecordTileDataOffsetAt)] = c.offset;
    record[LowByteOf(RecordWidthAt)] = c.width;
    record[LowByteOf(RecordHeightAt)] = c.height;
    ResetModel();
    // A real maze is loaded first, so a refusal that came after some cells or the size had been
    // written would be noticed.
    LoadMaze(2);
    const TPlayfield before = Playfield;
    EXPECT_FALSE(LoadMazeRecord(record.data())) << c.what;
    EXPECT_EQ(std::memcmp(&Playfield, &before, sizeof Playfield), 0) << c.what;
  }
}

TEST(LoadMaze, KeepsTheOldCellsDirectionsAndAnimations) {
  ResetModel();
  LoadMaze(1);
  // The reference stays good across the second load, since the maze is written into the same
  // Playfield.
  TCell& cell = Playfield.Cell(5, 5);
  cell.Dir = 3;
  cell.Frame = 4;
  cell.Animating = true;
  cell.DrawnCode = 7;
  LoadMaze(2);
  EXPECT_EQ(cell.Dir, 3);
  EXPECT_EQ(cell.Frame, 4);
  EXPECT_TRUE(cell.Animating);
  EXPECT_EQ(cell.DrawnCode, 7);
}

TEST(PrepareSnake, FindsTheSnakeAndStartsItsAppearAnimation) {
  ResetModel();
  LoadMaze(1);
  PrepareSnake();
  EXPECT_EQ(HeadX, 11);
  EXPECT_EQ(HeadY, 20);
  EXPECT_EQ(HeadDir, dirRight);
  EXPECT_EQ(TailX, 8);
  EXPECT_EQ(TailY, 20);
  EXPECT_EQ(TailDir, dirRight);

  struct Expected {
    int x, code, originX, originY;
  };
  const Expected cells[] = {{8, 24, 147, 70}, {9, 26, 96, 0}, {10, 26, 96, 0}, {11, 20, 147, 0}};
  for (const Expected& e : cells) {
    const TCell& c = Playfield.Cell(e.x, 20);
    EXPECT_EQ(c.Dir, dirRight);
    EXPECT_TRUE(c.Animating);
    EXPECT_EQ(c.Frame, 0);
    EXPECT_EQ(c.LastFrame, 6);
    EXPECT_EQ(c.FrameStepX, 0);
    EXPECT_EQ(c.FrameStepY, 10);
    EXPECT_EQ(c.FrameOriginX, e.originX) << e.x;
    EXPECT_EQ(c.FrameOriginY, e.originY) << e.x;
    EXPECT_EQ(c.FrameDelay, 0);
  }
  // Tail before head in the first pass, then the body cells in the second.
  ASSERT_EQ(StartSnapshot.Count, 4);
  // Each entry reads code, x, y.
  const TStartCell order[] = {{24, 8, 20}, {20, 11, 20}, {26, 9, 20}, {26, 10, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(StartSnapshot.Entries[i].Code, order[i].Code);
    EXPECT_EQ(StartSnapshot.Entries[i].X, order[i].X);
    EXPECT_EQ(StartSnapshot.Entries[i].Y, order[i].Y);
  }
}

// The second scan must start its snapshot afresh: appending the same cells again would change
// Count and fail the comparison.
TEST(PrepareSnake, RunningTwiceGivesTheSameAsOnce) {
  ResetModel();
  LoadMaze(3);
  PrepareSnake();
  const TPlayfield once = Playfield;
  const TStartSnapshot snapshotOnce = StartSnapshot;
  PrepareSnake();
  EXPECT_EQ(std::memcmp(&Playfield, &once, sizeof Playfield), 0);
  EXPECT_EQ(std::memcmp(&StartSnapshot, &snapshotOnce, sizeof StartSnapshot), 0);
}

TEST(RestoreSnake, PutsBackOnlyTheStartCellsAfterALostLife) {
  ResetModel();
  LoadMaze(1);
  PrepareSnake();
  const TStartSnapshot snapshot = StartSnapshot;
  const int32_t registers[6] = {HeadX, HeadY, HeadDir, TailX, TailY, TailDir};
  // Play a few steps, then shrink the snake to nothing as a lost life does.
  for (int i = 0; i < 12; ++i) StepSnake(-1);
  while (!(TailX == HeadX && TailY == HeadY)) AdvanceHead(HeadX, HeadY, HeadDir, 0);
  // The loop stops once the tail has caught up with the head, which leaves one snake cell to clear
  // by hand.
  Playfield.Cell(HeadX, HeadY).Code = tcEmpty;
  const TPlayfield before = Playfield;

  RestoreSnake();
  int changed = 0;
  for (int y = 1; y <= 21; ++y)
    for (int x = 1; x <= 19; ++x)
      changed += Playfield.Cell(x, y).Code != before.Cell(x, y).Code;
  // Exactly the four start cells may differ. A pill put back along with them would count as a
  // fifth change.
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(Playfield.Cell(8, 20).Code, 24);
  EXPECT_EQ(Playfield.Cell(9, 20).Code, tcBody);
  EXPECT_EQ(Playfield.Cell(10, 20).Code, tcBody);
  EXPECT_EQ(Playfield.Cell(11, 20).Code, 20);
  // Restoring only reads the snapshot, so the next lost life can use it again.
  EXPECT_EQ(std::memcmp(&StartSnapshot, &snapshot, sizeof snapshot), 0);

  // The setup scan on the restored cells gives the life's start over again.
  PrepareSnake();
  const int32_t again[6] = {HeadX, HeadY, HeadDir, TailX, TailY, TailDir};
  EXPECT_EQ(std::memcmp(again, registers, sizeof registers), 0);
  for (int x = 8; x <= 11; ++x) EXPECT_EQ(Playfield.Cell(x, 20).Dir, dirRight) << x;
  EXPECT_EQ(std::memcmp(&StartSnapshot, &snapshot, sizeof snapshot), 0);
}

TEST(AddStartCell, KeepsTheFirstEightAndWritesNothingBeyond) {
  ResetModel();
  // PillsLeft lies outside the snapshot and serves as a sentinel: a stray write landing on it
  // would change 12345.
  const int32_t guard = PillsLeft = 12345;
  for (int i = 0; i < 12; ++i) AddStartCell(i + 1, 2, tcBody);
  EXPECT_EQ(StartSnapshot.Count, 8);
  // The calls pass X from 1 to 12, so 8 in the last slot shows that the later four were dropped
  // and pushed nothing out, unlike the key stack, which drops its oldest.
  EXPECT_EQ(StartSnapshot.Entries[7].X, 8);
  EXPECT_EQ(PillsLeft, guard);
}

TEST(LevelSelection, MazeAndTimeForAnyLevel) {
  struct Case {
    int level, maze, seconds;
  };
  // Mazes repeat every 22 levels, and each full round takes 5 seconds off the 40. Level 100 has 99
  // levels before it, which is 4 rounds and 11 over: maze 12, and 40 - 4 * 5 = 20 seconds.
  const Case cases[] = {{1, 1, 40}, {22, 22, 40}, {23, 1, 35}, {44, 22, 35}, {45, 1, 30}, {100, 12, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(MazeNumberForLevel(c.level), c.maze) << c.level;
    EXPECT_EQ(TimeLimitForLevel(c.level), c.seconds) << c.level;
  }
}

TEST(Model, StartsEmptyAndAnswersTheCellTest) {
  ResetModel();
  EXPECT_EQ(CountPills(), 0);
  LoadMaze(1);
  EXPECT_EQ(IsFreeCell(4, 2).Free, true);
  EXPECT_EQ(IsFreeCell(4, 2).Code, tcPill);
  EXPECT_EQ(IsFreeCell(2, 2).Free, true);
  EXPECT_EQ(IsFreeCell(2, 2).Code, tcEmpty);
  // Of the codes 1 to 26 only the pill leaves a cell free, so the snake's own cells block as well.
  for (int code = 1; code <= 26; ++code) {
    if (code == tcPill) continue;
    Playfield.Cell(2, 2).Code = code;
    EXPECT_FALSE(IsFreeCell(2, 2).Free) << code;
    EXPECT_EQ(IsFreeCell(2, 2).Code, code);
  }
  // Outside the maze counts as blocked.
  EXPECT_FALSE(IsFreeCell(0, 5).Free);
  // Maze 1 is 19 wide and counted from 1, so columns 0 and 20 are the nearest ones outside it.
  EXPECT_FALSE(IsFreeCell(20, 5).Free);
}

}  // namespace

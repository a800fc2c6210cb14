// The built-in maze table, the loader and the setup scan.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game.h"
#include "levels.h"
#include "maze_one.h"
#include "playfield.h"

namespace {

// Mazes are numbered from 1 while the records lie back to back from the table's start, so maze 1
// is at byte 0 and maze 2 one record further. The number is not checked here, so it must name a
// record in the table.
const uint8_t* Record(int maze) { return LevelTable + (maze - 1) * LevelRecordSize; }

TEST(LoadMaze, MazeOneIsTheShippedLayout) {
  TGame game;
  game.LoadMaze(1);
  ASSERT_EQ(game.Playfield.Width, 19);
  ASSERT_EQ(game.Playfield.Height, 21);
  // Playfield cells are counted from 1 and the reference array from 0, hence the -1 on both
  // indexes.
  for (int y = 1; y <= 21; ++y)
    for (int x = 1; x <= 19; ++x) ASSERT_EQ(game.Playfield.Cell(x, y).Code, Maze1Codes[y - 1][x - 1]) << x << "," << y;
  EXPECT_EQ(game.CountPills(), 40);
}

TEST(LoadMaze, IgnoresTheHeaderBytesItDoesNotRead) {
  TGame game;
  game.LoadMaze(1);
  // This is a whole copy of the playfield from a fresh game's first load, used below as the
  // byte-for-byte reference.
  TPlayfield expected = game.Playfield;

  std::array<uint8_t, LevelRecordSize> record;
  std::memcpy(record.data(), Record(1), LevelRecordSize);
  // Together with the loop below this overwrites every byte before the tiles except 3, 11 and 15.
  // Those stay intact because the loaded maze may depend on them.
  for (int offset : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 32, 33, 34, 35, 36, 37, 38, 39}) record[offset] = 0xA5;
  for (int offset = 16; offset < 32; ++offset) record[offset] = 'x';
  // Without the reset the playfield would still hold the first load's cells, and the comparison
  // would pass even if the second load wrote nothing.
  game.ResetModel();
  ASSERT_TRUE(game.LoadMazeRecord(record.data()));
  EXPECT_EQ(std::memcmp(&game.Playfield, &expected, sizeof game.Playfield), 0);
}

TEST(LoadMaze, RefusesARecordThatBreaksTheFormatsLimits) {
  TGame game;
  struct Case {
    const char* what;
    uint8_t offset, width, height;
  };
  // Each case breaks one limit. The first two use offset 0 so that their tiles still fit a record
  // (31 * 10 = 310 and 41 * 10 = 410 of 439 bytes) and only the grid size can be refused. The
  // third ends at 40 + 20 * 20 = 440, one byte too far, and the fourth at 255 + 200 = 455.
  const Case cases[] = {
      {"wider than the grid", 0, 31, 10},
      {"taller than the grid", 0, 10, 41},
      {"tile bytes past the record", 40, 20, 20},
      {"offset pushing the tiles past the record", 255, 20, 10},
  };
  for (const Case& c : cases) {
    TLevelRecord record{};
    record[LowByteOf(RecordTileDataOffsetAt)] = c.offset;
    record[LowByteOf(RecordWidthAt)] = c.width;
    record[LowByteOf(RecordHeightAt)] = c.height;
    game.ResetModel();
    // Loading a real maze first gives the playfield known contents, so a refused load that had
    // already written part of its data would show up in the comparison.
    game.LoadMaze(2);
    const TPlayfield before = game.Playfield;
    EXPECT_FALSE(game.LoadMazeRecord(record.data())) << c.what;
    EXPECT_EQ(std::memcmp(&game.Playfield, &before, sizeof game.Playfield), 0) << c.what;
  }
}

TEST(LoadMaze, KeepsTheOldCellsDirectionsAndAnimations) {
  TGame game;
  game.LoadMaze(1);
  // This is a reference into the playfield, not a copy, so the checks at the end read what the
  // second load left in the cell.
  TCell& cell = game.Playfield.Cell(5, 5);
  cell.Dir = 3;
  cell.Frame = 4;
  cell.Animating = true;
  cell.DrawnCode = 7;
  game.LoadMaze(2);
  EXPECT_EQ(cell.Dir, 3);
  EXPECT_EQ(cell.Frame, 4);
  EXPECT_TRUE(cell.Animating);
  EXPECT_EQ(cell.DrawnCode, 7);
}

TEST(PrepareSnake, FindsTheSnakeAndStartsItsAppearAnimation) {
  TGame game;
  game.LoadMaze(1);
  game.PrepareSnake();
  EXPECT_EQ(game.HeadX, 11);
  EXPECT_EQ(game.HeadY, 20);
  EXPECT_EQ(game.HeadDir, dirRight);
  EXPECT_EQ(game.TailX, 8);
  EXPECT_EQ(game.TailY, 20);
  EXPECT_EQ(game.TailDir, dirRight);

  struct Expected {
    int x, code, originX, originY;
  };
  // The snake lies on row 20 from x = 8 to 11. With dirRight as 2, the codes are the tail base 22
  // + 2 = 24, body 26 twice, and the head base 18 + 2 = 20.
  const Expected cells[] = {{8, 24, 147, 70}, {9, 26, 96, 0}, {10, 26, 96, 0}, {11, 20, 147, 0}};
  for (const Expected& e : cells) {
    const TCell& c = game.Playfield.Cell(e.x, 20);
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
  ASSERT_EQ(game.StartSnapshot.Count, 4);
  const TStartCell order[] = {{24, 8, 20}, {20, 11, 20}, {26, 9, 20}, {26, 10, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(game.StartSnapshot.Entries[i].Code, order[i].Code);
    EXPECT_EQ(game.StartSnapshot.Entries[i].X, order[i].X);
    EXPECT_EQ(game.StartSnapshot.Entries[i].Y, order[i].Y);
  }
}

TEST(PrepareSnake, RunningTwiceGivesTheSameAsOnce) {
  TGame game;
  game.LoadMaze(3);
  game.PrepareSnake();
  const TPlayfield once = game.Playfield;
  // The snapshot is compared as well because it is a list: a second run that added to it instead
  // of starting over would leave 8 entries in place of 4.
  const TStartSnapshot snapshotOnce = game.StartSnapshot;
  game.PrepareSnake();
  EXPECT_EQ(std::memcmp(&game.Playfield, &once, sizeof game.Playfield), 0);
  EXPECT_EQ(std::memcmp(&game.StartSnapshot, &snapshotOnce, sizeof game.StartSnapshot), 0);
}

TEST(RestoreSnake, PutsBackOnlyTheStartCellsAfterALostLife) {
  TGame game;
  game.LoadMaze(1);
  game.PrepareSnake();
  const TStartSnapshot snapshot = game.StartSnapshot;
  const int32_t registers[6] = {game.HeadX, game.HeadY, game.HeadDir, game.TailX, game.TailY, game.TailDir};
  // Play a few steps, then shrink the snake to nothing as a lost life does.
  for (int i = 0; i < 12; ++i) game.StepSnake(-1);
  // Advancing the head onto its own cell with 0 as the last argument leaves it in place and draws
  // the tail one cell closer, so a snake of n cells needs n - 1 calls.
  while (!(game.TailX == game.HeadX && game.TailY == game.HeadY))
    game.AdvanceHead(game.HeadX, game.HeadY, game.HeadDir, 0);
  // After shrinking, the shared cell still holds a tail code. Clearing it removes the last trace
  // of the snake from the grid.
  game.Playfield.Cell(game.HeadX, game.HeadY).Code = tcEmpty;
  const TPlayfield before = game.Playfield;

  game.RestoreSnake();
  int changed = 0;
  for (int y = 1; y <= 21; ++y)
    for (int x = 1; x <= 19; ++x) changed += game.Playfield.Cell(x, y).Code != before.Cell(x, y).Code;
  // The snake has left its four start cells by now, so exactly these change back. A pill that
  // returned, or a cell cleared elsewhere, would raise the count.
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(game.Playfield.Cell(8, 20).Code, 24);
  EXPECT_EQ(game.Playfield.Cell(9, 20).Code, tcBody);
  EXPECT_EQ(game.Playfield.Cell(10, 20).Code, tcBody);
  EXPECT_EQ(game.Playfield.Cell(11, 20).Code, 20);
  // Restoring must not use up the snapshot, since the next lost life needs it again.
  EXPECT_EQ(std::memcmp(&game.StartSnapshot, &snapshot, sizeof snapshot), 0);

  // The setup scan on the restored cells gives the life's start over again.
  game.PrepareSnake();
  const int32_t again[6] = {game.HeadX, game.HeadY, game.HeadDir, game.TailX, game.TailY, game.TailDir};
  EXPECT_EQ(std::memcmp(again, registers, sizeof registers), 0);
  for (int x = 8; x <= 11; ++x) EXPECT_EQ(game.Playfield.Cell(x, 20).Dir, dirRight) << x;
  EXPECT_EQ(std::memcmp(&game.StartSnapshot, &snapshot, sizeof snapshot), 0);
}

TEST(AddStartCell, KeepsTheFirstEightAndWritesNothingBeyond) {
  TGame game;
  const int32_t guard = game.PillsLeft = 12345;
  // Twelve calls with x from 1 to 12 offer four more cells than the list holds. The eighth entry
  // must keep x = 8, and PillsLeft, set to a known value above, reveals a stray write that lands
  // on it.
  for (int i = 0; i < 12; ++i) game.AddStartCell(i + 1, 2, tcBody);
  EXPECT_EQ(game.StartSnapshot.Count, 8);
  EXPECT_EQ(game.StartSnapshot.Entries[7].X, 8);
  EXPECT_EQ(game.PillsLeft, guard);
}

TEST(LevelSelection, MazeAndTimeForAnyLevel) {
  struct Case {
    int level, maze, seconds;
  };
  // The mazes repeat after 22 levels and each full round takes 5 seconds off. Level 100 gives 99 /
  // 22 = 4 rounds with 11 left over, so maze 12 and 40 - 4 * 5 = 20 seconds.
  const Case cases[] = {{1, 1, 40}, {22, 22, 40}, {23, 1, 35}, {44, 22, 35}, {45, 1, 30}, {100, 12, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(MazeNumberForLevel(c.level), c.maze) << c.level;
    EXPECT_EQ(TimeLimitForLevel(c.level), c.seconds) << c.level;
  }
}

TEST(Model, StartsEmptyAndAnswersTheCellTest) {
  TGame game;
  EXPECT_EQ(game.CountPills(), 0);
  game.LoadMaze(1);
  EXPECT_EQ(game.IsFreeCell(4, 2).Free, true);
  EXPECT_EQ(game.IsFreeCell(4, 2).Code, tcPill);
  EXPECT_EQ(game.IsFreeCell(2, 2).Free, true);
  EXPECT_EQ(game.IsFreeCell(2, 2).Code, tcEmpty);
  // Only empty floor and pills may be entered. All other codes block, the snake's own included,
  // and the answer still reports which code was found.
  for (int code = 1; code <= 26; ++code) {
    if (code == tcPill) continue;
    game.Playfield.Cell(2, 2).Code = code;
    EXPECT_FALSE(game.IsFreeCell(2, 2).Free) << code;
    EXPECT_EQ(game.IsFreeCell(2, 2).Code, code);
  }
  // Outside the maze counts as blocked.
  EXPECT_FALSE(game.IsFreeCell(0, 5).Free);
  EXPECT_FALSE(game.IsFreeCell(20, 5).Free);
}

}  // namespace

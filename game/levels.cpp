// Loading a maze record and preparing the snake.
#include "levels.h"

#include "game.h"

// Turns a maze record's bytes into playfield tile codes, then scans those codes for the snake, so
// loading must come first. The scan sets the head, tail, start snapshot and appear animations.
// Level numbers wrap round the mazes while the time limit shrinks.
const int32_t LevelTimes[LevelCount] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
                                        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};

bool TGame::LoadMazeRecord(const uint8_t* record) {
  const int32_t offset = record[LowByteOf(RecordTileDataOffsetAt)];
  const int32_t height = record[LowByteOf(RecordHeightAt)];
  const int32_t width = record[LowByteOf(RecordWidthAt)];
  // Tested before any write, so a refused record leaves the playfield as it was.
  if (width > MaxMazeWidth || height > MaxMazeHeight || offset + width * height > LevelRecordSize) return false;
  Playfield.Height = height;
  Playfield.Width = width;
  for (int32_t x = 1; x <= width; ++x)
    for (int32_t y = 1; y <= height; ++y) Playfield.Cell(x, y).Code = record[offset + (y - 1) * width + (x - 1)];
  return true;
}

void TGame::PrepareSnake() {
  ClearStartSnapshot();
  const int32_t w = Playfield.Width;
  const int32_t h = Playfield.Height;
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) {
      TCell& cell = Playfield.Cell(x, y);
      const int32_t code = cell.Code;
      if (code >= tcHead && code < tcHead + 4) {
        HeadDir = code - tcHead;
        HeadX = x;
        HeadY = y;
        AddStartCell(x, y, code);
        StartAppear(cell, SheetAppearX(HeadDir), SheetAppearHeadY);
      } else if (code >= tcTail && code < tcTail + 4) {
        TailDir = code - tcTail;
        TailX = x;
        TailY = y;
        AddStartCell(x, y, code);
        StartAppear(cell, SheetAppearX(TailDir), SheetAppearTailY);
      }
    }
  // A second scan, because a body cell can precede the head in row order and HeadDir must be
  // known.
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) {
      TCell& cell = Playfield.Cell(x, y);
      if (!IsSnakeCode(cell.Code)) continue;
      // AdvanceTail steers by Dir; one shared direction suits a snake that starts out straight.
      cell.Dir = static_cast<uint8_t>(HeadDir);
      if (cell.Code == tcBody) {
        AddStartCell(x, y, tcBody);
        StartAppear(cell, SheetAppearBodyX, SheetAppearBodyY);
      }
    }
}

// Levels count from 1: level 22 gives maze 22, level 23 maze 1.
int32_t MazeNumberForLevel(int32_t level) { return (level - 1) % LevelCount + 1; }

// Level 23 is in round 1: 40 - 5 * 1 = 35.
int32_t TimeLimitForLevel(int32_t level) {
  return LevelTimes[(level - 1) % LevelCount] - 5 * ((level - 1) / LevelCount);
}

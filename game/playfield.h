// The model's parts: the maze grid and its cells, the start snapshot, the playfield pass, and the
// tile sheet's places the animations name. TGame (game.h) holds them.
#pragma once

#include <cstdint>

// Tile codes held by a cell.
inline constexpr int32_t tcEmpty = 0;
inline constexpr int32_t tcWallFirst = 1;
inline constexpr int32_t tcWallLast = 16;
inline constexpr int32_t tcWallPost = tcWallFirst + 14;  // the piece with no arms; also all beyond the maze
inline constexpr int32_t tcPill = 17;
inline constexpr int32_t tcHead = 18;  // 18 + direction
inline constexpr int32_t tcTail = 22;  // 22 + direction
inline constexpr int32_t tcBody = 26;
inline constexpr int32_t tcCodeCount = 27;

// Directions run clockwise from left; (d + 2) % 4 is the reverse.
inline constexpr int32_t dirLeft = 0;
inline constexpr int32_t dirUp = 1;
inline constexpr int32_t dirRight = 2;
inline constexpr int32_t dirDown = 3;

inline constexpr int32_t DirDX[4] = {-1, 0, 1, 0};
inline constexpr int32_t DirDY[4] = {0, -1, 0, 1};

inline constexpr bool IsSnakeCode(int32_t code) { return code >= tcHead && code <= tcBody; }

struct TCell {
  int32_t Code;
  int32_t DrawnCode;  // code whose picture the cell shows now; -1 forces a repaint
  uint8_t Frame;
  uint8_t LastFrame;
  uint8_t FrameStepX;
  uint8_t FrameStepY;
  int32_t FrameOriginX;
  int32_t FrameOriginY;
  int32_t DelayCount;
  int32_t FrameDelay;
  uint8_t Dir;  // snake cells: direction toward the next cell on the way to the head
  bool Animating;
};

inline constexpr int32_t MaxMazeWidth = 30;
inline constexpr int32_t MaxMazeHeight = 40;

struct TPlayfield {
  int32_t Width;
  int32_t Height;
  // 1-based in use: Cell(x, y) is Cells[y - 1][x - 1].
  // Rows start on a cache line wherever the game lies, so a step's time does not hang on where
  // an allocation happened to fall (it did, by a sixth).
  alignas(64) TCell Cells[MaxMazeHeight][MaxMazeWidth];

  TCell& Cell(int32_t x, int32_t y) { return Cells[y - 1][x - 1]; }
  const TCell& Cell(int32_t x, int32_t y) const { return Cells[y - 1][x - 1]; }
};

// The key stack's entries past KeyStack[0], which holds -1 from the window's creation on.
inline constexpr int32_t KeyStackCapacity = 8;

// The snake as it lay when the life started, put back after a lost life.
inline constexpr int32_t StartSnapshotCapacity = 8;
struct TStartCell {
  int32_t Code;
  int32_t X;
  int32_t Y;
};
struct TStartSnapshot {
  TStartCell Entries[StartSnapshotCapacity];
  int32_t Count;
};

struct TFreeCell {
  bool Free;
  int32_t Code;
};

// The tile sheet's places that the model's animations name: each strip is a column of 10 x 10
// frames, one under the other. The head strips lie 17 pixels apart, one per direction; the
// vanish strip starts at y = 97, off the 10-pixel grid.
inline constexpr int32_t SheetFrameSize = 10;
inline constexpr int32_t SheetSnakeColumnX = 32;  // the static tiles of codes 18 to 26
inline constexpr int32_t SheetAppearHeadX = 113;  // for dirLeft; + SheetAppearStepX per direction
inline constexpr int32_t SheetAppearStepX = 17;
inline constexpr int32_t SheetAppearHeadY = 0;
inline constexpr int32_t SheetAppearTailY = 70;
inline constexpr int32_t SheetAppearBodyX = 96;
inline constexpr int32_t SheetAppearBodyY = 0;
inline constexpr int32_t SheetVanishX = 32;
inline constexpr int32_t SheetVanishY = 97;
inline constexpr int32_t AppearLastFrame = 6;
inline constexpr int32_t VanishLastFrame = 13;
inline constexpr int32_t VanishFrameDelay = 1;  // each vanish frame shows for two passes

constexpr int32_t SheetAppearX(int32_t dir) { return SheetAppearHeadX + SheetAppearStepX * dir; }
// A code's static tile: the snake codes one under the other in their own column, every other code
// in the sheet's first column at code frames down.
constexpr int32_t SheetStaticX(int32_t code) { return IsSnakeCode(code) ? SheetSnakeColumnX : 0; }
constexpr int32_t SheetStaticY(int32_t code) { return (IsSnakeCode(code) ? code - tcHead : code) * SheetFrameSize; }

// Cell animations: the start values live in the cell; view/ paints them. The vanish is TGame's.
void StartAppear(TCell& cell, int32_t originX, int32_t originY);

// A cell whose picture changes in a pass, with the tile-sheet square it shows from then on.
struct TCellPaint {
  int32_t X;
  int32_t Y;
  int32_t SheetX;
  int32_t SheetY;
};
struct TPlayfieldPass {
  TCellPaint Paints[MaxMazeWidth * MaxMazeHeight];
  int32_t Count;
};

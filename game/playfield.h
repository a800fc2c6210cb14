// The shared model of the one running game: the maze grid, the snake's registers,
// the game variables and the start snapshot. Fixed-capacity globals; nothing here allocates.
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
  TCell Cells[MaxMazeHeight][MaxMazeWidth];

  TCell& Cell(int32_t x, int32_t y) { return Cells[y - 1][x - 1]; }
  const TCell& Cell(int32_t x, int32_t y) const { return Cells[y - 1][x - 1]; }
};

extern TPlayfield Playfield;

// Snake registers.
extern int32_t HeadX, HeadY, HeadDir;
extern int32_t TailX, TailY, TailDir;

// Game variables. KeyStack[0] holds -1 from the window's creation on (ResetKeyStack);
// KeyStack[KeyCount] is the player's current request.
inline constexpr int32_t KeyStackCapacity = 8;
struct TGameVariables {
  int32_t KeyStack[KeyStackCapacity + 1];
  int32_t KeyCount;
  int32_t TimeLimit;
  int32_t TimeLeft;
  int32_t Level;
  int32_t Lives;
  int32_t Score;
  int32_t HiScore;
  int32_t PillsLeft;
};
extern TGameVariables GameVars;

// The variables under their own names; they live in one block so the stack sits right before its count.
inline int32_t (&KeyStack)[KeyStackCapacity + 1] = GameVars.KeyStack;
inline int32_t& KeyCount = GameVars.KeyCount;
inline int32_t& TimeLimit = GameVars.TimeLimit;
inline int32_t& TimeLeft = GameVars.TimeLeft;
inline int32_t& Level = GameVars.Level;
inline int32_t& Lives = GameVars.Lives;
inline int32_t& Score = GameVars.Score;
inline int32_t& HiScore = GameVars.HiScore;
inline int32_t& PillsLeft = GameVars.PillsLeft;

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
extern TStartSnapshot StartSnapshot;

struct TFreeCell {
  bool Free;
  int32_t Code;
};

// Free means the snake may enter: floor or pill.
TFreeCell IsFreeCell(int32_t x, int32_t y);
int32_t CountPills();
// Past the snapshot's capacity the surplus cells are dropped.
void AddStartCell(int32_t x, int32_t y, int32_t code);
void ClearStartSnapshot();
void RestoreSnake();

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

// Cell animations: the start values live in the cell; view/ paints them.
void StartAppear(TCell& cell, int32_t originX, int32_t originY);
void StartVanish(int32_t x, int32_t y);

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
// The cells the last pass changed, rows top to bottom, each row left to right.
extern TPlayfieldPass PlayfieldPass;

// One pass over the maze, made each time the game draws the playfield: every running animation
// moves on one frame and each cell whose picture changes is listed in PlayfieldPass. The game
// moves on so with or without a screen; the renderer only paints the list.
void PassPlayfield();

// Puts every global of the model back to its program-start state, all zero, with the key stack
// empty as the window's creation leaves it (KeyStack[0] = -1). For tests and benchmarks.
void ResetModel();

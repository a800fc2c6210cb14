// The tile sheet: every static tile of the maze and the frames of the snake's appear
// and vanish animations, at the places where the renderer looks for them.
#pragma once

#include "picture.h"
#include "playfield.h"

constexpr int kTileSize = SheetFrameSize;

TPicture DrawTileSheet();  // 320 x 256, 27 colours
// The ghost's snake pieces in the sheet's snake column order, 10 x 90; magenta shows through.
TPicture DrawGhostTiles();

// Top-left corner in the sheet of the static tile of a code 0..26.
struct TPoint {
  int X = 0, Y = 0;
};
TPoint StaticTileOrigin(int code);

// A maze of tile codes, rows from the top, painted from the sheet's static tiles.
TPicture ComposeMaze(const TPicture& sheet, const std::vector<std::vector<int>>& codes);

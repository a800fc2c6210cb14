// The tile renderer: paints the maze cell by cell from the tile sheet, only where the picture
// changes, and moves the appear and vanish animations on by one frame per pass.
#pragma once

#include "graphics.h"
#include "playfield.h"

// Every cell of the playfield's Width x Height, rows top to bottom, each row left to right.
void DrawPlayfield(TCanvas& destination, const TCanvas& source);

// Paints one cell into `dest` if its picture changes, and advances its animation.
void DrawCell(TCell& cell, TCanvas& destination, const TCanvas& source, const TRect& dest);

// The title card over the playfield, from (0, 0) at the picture's own size. Leaves the cells'
// DrawnCode alone: the next maze load marks every cell for repainting anyway.
void DrawIntroPicture(TCanvas& destination, const TBitmap& picture);

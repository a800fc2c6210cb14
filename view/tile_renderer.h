// The tile renderer: paints the cells the game's last playfield pass changed, each from its square
// of the tile sheet. The game moves the animations on; the renderer only reads the model.
#pragma once

#include "graphics.h"
#include "playfield.h"

// The cells of a game's last pass, each a 10 x 10 square copied from `source`.
void DrawPlayfield(TCanvas& destination, const TCanvas& source, const TPlayfieldPass& pass);

// The title card over the playfield, from (0, 0) at the picture's own size. Leaves the cells'
// DrawnCode alone: the next maze load marks every cell for repainting anyway.
void DrawIntroPicture(TCanvas& destination, const TBitmap& picture);

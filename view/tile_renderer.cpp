// The tile renderer keeps no state of its own: what a cell shows is decided by the game's pass,
// and what it showed before is in the pixels of the playfield image.
#include "tile_renderer.h"

void DrawPlayfield(TCanvas& destination, const TCanvas& source, const TPlayfieldPass& pass) {
  constexpr int32_t size = SheetFrameSize;
  for (int32_t i = 0; i < pass.Count; ++i) {
    const TCellPaint& p = pass.Paints[i];
    const int32_t left = (p.X - 1) * size, top = (p.Y - 1) * size;
    destination.CopyRect(Rect(left, top, left + size, top + size), source,
                         Rect(p.SheetX, p.SheetY, p.SheetX + size, p.SheetY + size));
  }
}

void DrawIntroPicture(TCanvas& destination, const TBitmap& picture) {
  const TRect whole = Rect(0, 0, picture.Width(), picture.Height());
  destination.CopyRect(whole, picture.Canvas(), whole);
}

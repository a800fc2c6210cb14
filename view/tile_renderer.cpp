// The tile renderer keeps no state of its own: what a cell shows is in its DrawnCode and
// animation fields, and in the pixels of the playfield image.
#include "tile_renderer.h"

namespace {
constexpr int kCellSize = SheetFrameSize;

void CopySquare(TCanvas& destination, const TCanvas& source, const TRect& dest, int sx, int sy) {
  destination.CopyRect(dest, source, Rect(sx, sy, sx + kCellSize, sy + kCellSize));
}
}  // namespace

void DrawCell(TCell& cell, TCanvas& destination, const TCanvas& source, const TRect& dest) {
  if (cell.Animating) {
    // The frame to show is the one before the count moves on, so the last pass shows LastFrame.
    const uint8_t frame = cell.Frame;
    const int sx = frame * cell.FrameStepX + cell.FrameOriginX;
    const int sy = frame * cell.FrameStepY + cell.FrameOriginY;
    if (cell.FrameDelay > 0) {
      if (++cell.DelayCount <= cell.FrameDelay) return;
      cell.DelayCount = 0;
    }
    ++cell.Frame;
    if (cell.Frame > cell.LastFrame) {
      // Differs from Code on purpose, so the next pass paints the static tile.
      cell.DrawnCode = cell.Code - 1;
      cell.Animating = false;
    }
    CopySquare(destination, source, dest, sx, sy);
    return;
  }

  if (cell.Code == cell.DrawnCode) return;
  cell.DrawnCode = cell.Code;
  // Snake tiles (18 to 26) sit in their own column of the sheet.
  const uint32_t snakeIndex = static_cast<uint32_t>(cell.Code) - tcHead;
  if (snakeIndex < tcCodeCount - tcHead)
    CopySquare(destination, source, dest, SheetSnakeColumnX, static_cast<int>(snakeIndex) * kCellSize);
  else
    CopySquare(destination, source, dest, 0, cell.Code * kCellSize);
}

void DrawPlayfield(TCanvas& destination, const TCanvas& source) {
  const int32_t width = Playfield.Width, height = Playfield.Height;
  for (int32_t y = 1; y <= height; ++y) {
    TCell* row = &Playfield.Cell(1, y);
    for (int32_t x = 1; x <= width; ++x) {
      TCell& cell = row[x - 1];
      // Most cells, most passes: nothing to do, decided here without a call.
      if (((cell.Code ^ cell.DrawnCode) | static_cast<int32_t>(cell.Animating)) == 0) continue;
      DrawCell(cell, destination, source, Rect((x - 1) * kCellSize, (y - 1) * kCellSize, x * kCellSize, y * kCellSize));
    }
  }
}

void DrawIntroPicture(TCanvas& destination, const TBitmap& picture) {
  const TRect whole = Rect(0, 0, picture.Width(), picture.Height());
  destination.CopyRect(whole, picture.Canvas(), whole);
}

// The model's storage and its small operations.
#include "playfield.h"

#include "game.h"

TFreeCell TGame::IsFreeCell(int32_t x, int32_t y) const {
  // Beyond the maze counts as wall, so no test can ever look outside the storage.
  if (x < 1 || y < 1 || x > Playfield.Width || y > Playfield.Height) return {false, tcWallPost};
  const int32_t code = Playfield.Cell(x, y).Code;
  return {code == tcEmpty || code == tcPill, code};
}

int32_t TGame::CountPills() const {
  int32_t n = 0;
  for (int32_t y = 1; y <= Playfield.Height; ++y)
    for (int32_t x = 1; x <= Playfield.Width; ++x) n += Playfield.Cell(x, y).Code == tcPill;
  return n;
}

void TGame::AddStartCell(int32_t x, int32_t y, int32_t code) {
  if (StartSnapshot.Count >= StartSnapshotCapacity) return;
  StartSnapshot.Entries[StartSnapshot.Count++] = {code, x, y};
}

void TGame::ClearStartSnapshot() { StartSnapshot.Count = 0; }

void TGame::RestoreSnake() {
  for (int32_t i = 0; i < StartSnapshot.Count; ++i) {
    const TStartCell& e = StartSnapshot.Entries[i];
    Playfield.Cell(e.X, e.Y).Code = e.Code;
  }
}

void StartAppear(TCell& cell, int32_t originX, int32_t originY) {
  cell.Frame = 0;
  cell.LastFrame = AppearLastFrame;
  cell.FrameStepX = 0;
  cell.FrameStepY = SheetFrameSize;
  cell.FrameOriginX = originX;
  cell.FrameOriginY = originY;
  cell.FrameDelay = 0;
  cell.Animating = true;
}

void TGame::StartVanish(int32_t x, int32_t y) {
  TCell& cell = Playfield.Cell(x, y);
  cell.Code = tcEmpty;
  cell.Frame = 0;
  cell.LastFrame = VanishLastFrame;
  cell.FrameStepX = 0;
  cell.FrameStepY = SheetFrameSize;
  cell.FrameOriginX = SheetVanishX;
  cell.FrameOriginY = SheetVanishY;
  cell.FrameDelay = VanishFrameDelay;
  cell.DelayCount = VanishFrameDelay;  // so the first frame shows in the first pass
  cell.Animating = true;
}

namespace {

// Whether the cell's picture changes in this pass, and to which square of the sheet.
bool PassCell(TCell& cell, int32_t& sheetX, int32_t& sheetY) {
  if (cell.Animating) {
    // The frame to show is the one before the count moves on, so the last pass shows LastFrame.
    const int32_t frame = cell.Frame;
    if (cell.FrameDelay > 0) {
      if (++cell.DelayCount <= cell.FrameDelay) return false;
      cell.DelayCount = 0;
    }
    ++cell.Frame;
    if (cell.Frame > cell.LastFrame) {
      // Differs from Code on purpose, so the next pass paints the static tile.
      cell.DrawnCode = cell.Code - 1;
      cell.Animating = false;
    }
    sheetX = frame * cell.FrameStepX + cell.FrameOriginX;
    sheetY = frame * cell.FrameStepY + cell.FrameOriginY;
    return true;
  }
  if (cell.Code == cell.DrawnCode) return false;
  cell.DrawnCode = cell.Code;
  sheetX = SheetStaticX(cell.Code);
  sheetY = SheetStaticY(cell.Code);
  return true;
}

}  // namespace

void TGame::PassPlayfield() {
  int32_t n = 0;
  const int32_t width = Playfield.Width, height = Playfield.Height;
  for (int32_t y = 1; y <= height; ++y) {
    TCell* row = &Playfield.Cell(1, y);
    for (int32_t x = 1; x <= width; ++x) {
      TCell& cell = row[x - 1];
      // Most cells, most passes: nothing to do, decided here without a call.
      if (((cell.Code ^ cell.DrawnCode) | static_cast<int32_t>(cell.Animating)) == 0) continue;
      TCellPaint& paint = PlayfieldPass.Paints[n];
      if (!PassCell(cell, paint.SheetX, paint.SheetY)) continue;
      paint.X = x;
      paint.Y = y;
      ++n;
    }
  }
  PlayfieldPass.Count = n;
}

void TGame::ResetModel() {
  Playfield = {};
  HeadX = HeadY = HeadDir = 0;
  TailX = TailY = TailDir = 0;
  for (int32_t& entry : KeyStack) entry = 0;
  KeyStack[0] = -1;  // the empty stack, as the window's creation leaves it: no request
  KeyCount = TimeLimit = TimeLeft = Level = Lives = Score = HiScore = PillsLeft = 0;
  StartSnapshot = {};
  PlayfieldPass.Count = 0;
}

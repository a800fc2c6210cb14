// The movement rules. The order of the tests is the game's feel: request, straight on,
// clockwise side, counter-clockwise side, else wait.
#include "game.h"

TFreeCell TGame::Neighbour(int32_t dir) const { return IsFreeCell(HeadX + DirDX[dir], HeadY + DirDY[dir]); }

void TGame::EnterNeighbour(int32_t dir, int32_t code) {
  AdvanceHead(HeadX + DirDX[dir], HeadY + DirDY[dir], dir, code);
}

void TGame::StepSnake(int32_t request) {
  int32_t r = request;
  if (r < 0 || r > 3 || r == (HeadDir + 2) % 4) r = HeadDir;

  if (const TFreeCell c = Neighbour(r); c.Free) return EnterNeighbour(r, c.Code);
  if (const TFreeCell c = Neighbour(HeadDir); c.Free) return EnterNeighbour(HeadDir, c.Code);

  const int32_t right = (HeadDir + 1) % 4;
  const int32_t left = (HeadDir + 3) % 4;
  const TFreeCell cr = Neighbour(right);
  const TFreeCell cl = Neighbour(left);
  if (!cr.Free) {
    // Never happens in play (the cycle stops a trapped snake); with nowhere to go the head stays.
    if (cl.Free) EnterNeighbour(left, cl.Code);
    return;
  }
  if (cl.Free) return;  // a fork: wait for the player
  EnterNeighbour(right, cr.Code);
}

void TGame::AdvanceHead(int32_t x, int32_t y, int32_t dir, int32_t enteredCode) {
  TCell& old = Playfield.Cell(HeadX, HeadY);
  old.Code = tcBody;
  old.Dir = static_cast<uint8_t>(dir);
  HeadX = x;
  HeadY = y;
  HeadDir = dir;
  TCell& head = Playfield.Cell(x, y);
  head.Code = tcHead + dir;
  head.Dir = static_cast<uint8_t>(dir);
  if (enteredCode != tcPill) AdvanceTail();
}

void TGame::AdvanceTail() {
  Playfield.Cell(TailX, TailY).Code = tcEmpty;
  TailX += DirDX[TailDir];
  TailY += DirDY[TailDir];
  TCell& tail = Playfield.Cell(TailX, TailY);
  TailDir = tail.Dir;
  tail.Code = tcTail + TailDir;
}

bool TGame::IsTrapped() const {
  for (int32_t d = dirLeft; d <= dirDown; ++d)
    if (Neighbour(d).Free) return false;
  return true;
}

// The board draws what it is told and keeps no text of its own; the message logic that skips
// repeats lives with the board's owner.
#include "led_display.h"

#include <stdexcept>

namespace {
// The 96 codes from 32 to 127 take six rows of 16 cells in the font picture.
constexpr unsigned kFirstCode = 32;
constexpr unsigned kLastCode = 127;
constexpr int32_t kCellsPerRow = 16;
}  // namespace

TLedDisplay::TLedDisplay() = default;
TLedDisplay::~TLedDisplay() = default;

void TLedDisplay::LoadLetters(const std::string& name, TPictureLoader load) { load(LetterBitmap, name); }

void TLedDisplay::LoadBrush(const std::string& name, TPictureLoader load) { load(BrushBitmap, name); }

void TLedDisplay::SetGeometry(int32_t left, int32_t top, int32_t width, int32_t height, int32_t charStep,
                              int32_t lineStep, int32_t glyphWidth, int32_t glyphHeight) {
  BoardLeft = left;
  BoardTop = top;
  BoardWidth = width;
  BoardHeight = height;
  CharStep = charStep;
  LineStep = lineStep;
  GlyphWidth = glyphWidth;
  GlyphHeight = glyphHeight;
}

void TLedDisplay::ClearBoard(TCanvas& surface) {
  surface.Brush.Bitmap = &BrushBitmap;
  surface.FillRect(Rect(BoardLeft, BoardTop, BoardLeft + BoardWidth, BoardTop + BoardHeight));
}

// Sets no brush itself, so ClearBoard has to run first on the same surface. Nothing is wrapped or
// cut to the board here: a centred text that is too long starts left of the board.
void TLedDisplay::PutText(TCanvas& surface, std::string_view text, int32_t column, int32_t line, int32_t alignment,
                          int32_t offsetX, int32_t offsetY) {
  // Bytes, not characters: the loop below also advances one cell per byte, so the width used for
  // centring matches what is drawn.
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t y = line * LineStep + BoardTop + offsetY;
  int32_t x;
  // Centring ignores the column and brings the margin to an even number: 19 characters at a step
  // of 14 on a board 309 wide leave 43, which goes to 21, 10 and then 20 before the offset is
  // added.
  if (alignment == 0)
    x = column * CharStep + BoardLeft + offsetX;
  else if (alignment == 1)
    // C++ division truncates toward zero, as the centring wants for a text wider than the board.
    x = ((BoardWidth - n * CharStep) / 2 / 2) * 2 + BoardLeft + offsetX;
  else
    throw std::invalid_argument("PutText: alignment " + std::to_string(alignment) + " is neither 0 nor 1");

  for (const char c : text) {
    const unsigned code = static_cast<unsigned char>(c);
    const TPoint g = GlyphOrigin(code >= kFirstCode && code <= kLastCode ? c : ' ');
    surface.BrushCopy(Rect(x, y, x + GlyphWidth, y + GlyphHeight), LetterBitmap,
                      Rect(g.X, g.Y, g.X + GlyphWidth, g.Y + GlyphHeight), KeyColor);
    x += CharStep;
  }
}

// For 'A', code 65, t is 33: column 1 of row 2, so with 14 x 18 cells the corner is (14, 36).
TPoint TLedDisplay::GlyphOrigin(char c) const {
  const int32_t t = static_cast<int32_t>(static_cast<unsigned char>(c)) - static_cast<int32_t>(kFirstCode);
  return {(t % kCellsPerRow) * GlyphWidth, (t / kCellsPerRow) * GlyphHeight};
}

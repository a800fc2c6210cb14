// Every even (x, y) of the font picture is a dot, dark unless a glyph lights it; a lit
// dot glows into its eight neighbours, which are never dots themselves.
#include "led_pictures.h"

#include "dot_font.h"

namespace {

constexpr int kCellWidth = 14;
constexpr int kCellHeight = 18;
constexpr int kCellsPerRow = 16;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 127;
constexpr int kGlyphLeft = 2;  // cell-relative position of the glyph's top-left dot
constexpr int kGlyphTop = 4;

}  // namespace

std::vector<TRgb> StandardPalette16() {
  return {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
          {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
          {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
}

TPicture DrawLetters() {
  const int rows = (kLastCode - kFirstCode + 1) / kCellsPerRow;
  // One extra black column and row that belong to no cell.
  TPicture letters(kCellsPerRow * kCellWidth + 1, rows * kCellHeight + 1, StandardPalette16(), kVgaBlack);
  for (int y = 0; y < letters.Height - 1; y += 2)
    for (int x = 0; x < letters.Width - 1; x += 2) letters.Set(x, y, kVgaDarkGreen);

  for (int code = kFirstCode; code <= kLastCode; ++code) {
    const int cellX = ((code - kFirstCode) % kCellsPerRow) * kCellWidth;
    const int cellY = ((code - kFirstCode) / kCellsPerRow) * kCellHeight;
    const TGlyph glyph = DotGlyph(code);  // empty for 127
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column) {
        if (!GlyphDot(glyph, column, row)) continue;
        const int x = cellX + kGlyphLeft + 2 * column;
        const int y = cellY + kGlyphTop + 2 * row;
        // The halo stays off the neighbouring dots two pixels away, so the order is free.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) letters.Set(x + dx, y + dy, kVgaDarkGreen);
        letters.Set(x, y, kVgaGreen);
      }
  }
  return letters;
}

TPicture DrawBrush() {
  TPicture brush(8, 8, StandardPalette16(), kVgaBlack);
  for (int y = 0; y < 8; y += 2)
    for (int x = 0; x < 8; x += 2) brush.Set(x, y, kVgaDarkGreen);
  return brush;
}

TPicture DrawBoard(const TPicture& letters, const TPicture& brush, const std::string& text, int left, int top) {
  TPicture board(309, 29, letters.Palette);
  for (int y = 0; y < board.Height; ++y)
    for (int x = 0; x < board.Width; ++x) board.Set(x, y, brush.At(x % brush.Width, y % brush.Height));
  int x = left;
  for (unsigned char c : text) {
    const int t = int(c) - kFirstCode;
    if (t >= 0 && c <= kLastCode)
      board.Blit(letters, (t % kCellsPerRow) * kCellWidth, (t / kCellsPerRow) * kCellHeight, kCellWidth, kCellHeight, x,
                 top);
    x += kCellWidth;
  }
  return board;
}

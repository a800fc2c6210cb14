// At 24 pixels the four cells inside the frame are the game's own tiles, pixel for pixel; at 16
// they are redrawn six pixels square, since a tile shrunk by a fraction would blur. The large
// sizes repeat each pixel of the 16 or the 24 as a solid block.
#include "icons.h"

#include <stdexcept>
#include <string>

#include "tile_sheet.h"

namespace {

// Cell art for the 16: one letter per pixel, named after the sheet colour it takes.
const char* const kPill6[6] = {"ffffff", "ffffff", "ffyUff", "ffUuff", "ffffff", "ffffff"};
const char* const kHead6[6] = {"fLLLsf", "rpwLso", "pqLsbo", "sssbbo", "rpsbbo", "pqbbof"};
const char* const kTail6[6] = {"ffffff", "ffLLsf", "fLLssb", "fsssbb", "ffsbbf", "ffffff"};
const char* const kBody6[6] = {"fLLsof", "LwwLso", "LwLsbo", "sLssbo", "sssbbo", "fobbof"};

TRgb LetterColour(char letter) {
  switch (letter) {
    case 'f': return {41, 41, 41};     // floor
    case 'l': return {112, 208, 96};   // wall, lit side
    case 'm': return {24, 152, 56};    // wall
    case 'd': return {0, 104, 40};     // wall, shaded side
    case 'o': return {72, 72, 80};     // ball edge
    case 'b': return {128, 128, 136};  // ball, dark
    case 's': return {172, 172, 180};  // ball
    case 'L': return {214, 214, 220};  // ball, light
    case 'w': return {255, 255, 255};  // ball, shine
    case 'p': return {150, 70, 210};   // eye rim
    case 'q': return {96, 36, 148};    // eye rim, dark
    case 'r': return {240, 64, 16};    // eye
    case 'u': return {40, 112, 200};   // pill, dark
    case 'U': return {110, 186, 255};  // pill
    case 'y': return {210, 240, 255};  // pill, light
  }
  throw std::logic_error(std::string("no icon colour for '") + letter + "'");
}

uint8_t IndexOf(const TPicture& sheet, TRgb colour) {
  for (size_t i = 1; i < sheet.Palette.size(); ++i)
    if (sheet.Palette[i] == colour) return uint8_t(i);
  throw std::logic_error("an icon colour is not in the tile sheet's palette");
}

// A rounded square of floor inside a one-pixel wall, lit from the top left like the maze's walls;
// the cells sit one pixel in from the wall.
TPicture Frame(const TPicture& sheet, int size) {
  TPicture icon(size, size, sheet.Palette, 0);
  const uint8_t floor = IndexOf(sheet, LetterColour('f'));
  const uint8_t lit = IndexOf(sheet, LetterColour('l'));
  const uint8_t mid = IndexOf(sheet, LetterColour('m'));
  const uint8_t dark = IndexOf(sheet, LetterColour('d'));
  const int last = size - 1;
  icon.Fill(1, 1, size - 2, size - 2, floor);
  icon.Fill(2, 0, size - 4, 1, lit);
  icon.Fill(0, 2, 1, size - 4, lit);
  icon.Fill(2, last, size - 4, 1, dark);
  icon.Fill(last, 2, 1, size - 4, dark);
  icon.Set(1, 1, lit);
  icon.Set(last - 1, last - 1, dark);
  icon.Set(last - 1, 1, mid);
  icon.Set(1, last - 1, mid);
  return icon;
}

void PutCell(TPicture& icon, const TPicture& sheet, const char* const (&art)[6], int left, int top) {
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) icon.Set(left + x, top + y, IndexOf(sheet, LetterColour(art[y][x])));
}

constexpr int kHeadLeft = 18, kTailRight = 24, kPill = 17, kBody = 26;

TPicture DrawSixteen(const TPicture& sheet) {
  TPicture icon = Frame(sheet, 16);
  PutCell(icon, sheet, kPill6, 2, 2);
  PutCell(icon, sheet, kHead6, 8, 2);
  PutCell(icon, sheet, kTail6, 2, 8);
  PutCell(icon, sheet, kBody6, 8, 8);
  return icon;
}

// The tail points away from the body beside it, the head looks at the pill.
TPicture DrawTwentyFour(const TPicture& sheet) {
  TPicture icon = Frame(sheet, 24);
  const int codes[2][2] = {{kPill, kHeadLeft}, {kTailRight, kBody}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      const TPoint from = StaticTileOrigin(codes[row][column]);
      icon.Blit(sheet, from.X, from.Y, kTileSize, kTileSize, 2 + column * kTileSize, 2 + row * kTileSize);
    }
  return icon;
}

TPicture Enlarge(const TPicture& small, int factor) {
  TPicture large(small.Width * factor, small.Height * factor, small.Palette, 0);
  for (int y = 0; y < large.Height; ++y)
    for (int x = 0; x < large.Width; ++x) large.Set(x, y, small.At(x / factor, y / factor));
  return large;
}

}  // namespace

namespace {

// Which design each size enlarges and by how much; what the enlargement leaves over is an even
// see-through margin.
struct TIconPlan {
  int Size, Design, Factor;
};
constexpr TIconPlan kPlans[] = {{16, 16, 1},  {24, 24, 1},  {32, 16, 2},   {48, 24, 2},  {64, 16, 4},
                                {128, 24, 5}, {192, 24, 8}, {256, 24, 10}, {512, 24, 21}};

}  // namespace

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = [] {
    std::vector<int> all;
    for (const TIconPlan& plan : kPlans) all.push_back(plan.Size);
    return all;
  }();
  return sizes;
}

TPicture DrawIcon(int size) {
  const TPicture sheet = DrawTileSheet();
  for (const TIconPlan& plan : kPlans) {
    if (plan.Size != size) continue;
    const TPicture design = plan.Design == 16 ? DrawSixteen(sheet) : DrawTwentyFour(sheet);
    const TPicture large = Enlarge(design, plan.Factor);
    TPicture icon(size, size, sheet.Palette, 0);
    const int margin = (size - large.Width) / 2;
    icon.Blit(large, 0, 0, large.Width, large.Height, margin, margin);
    return icon;
  }
  throw std::invalid_argument("no icon is drawn at " + std::to_string(size) + " pixels");
}

// The title card sits where the maze will be, so its frame is the maze's own outer
// wall, painted from the tile sheet; inside it a field of orange dots carries the
// blue lettering, the green snake and the blue pill it is after.
#include "intro_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dot_font.h"
#include "tile_sheet.h"

namespace {

constexpr int kWidth = 190;
constexpr int kHeight = 210;

// The intro's own colours follow the tile sheet's palette, whose walls and pill it shares.
enum TIntroColour : uint8_t {
  cField = 27,
  cDotDim,
  cDot,
  cDotLight,
  cShadow,
  cInkOutline,
  cInkDark,
  cInk,
  cInkLight,
  cInkShine,
  cScaleOutline,
  cScaleDark,
  cScale,
  cScaleLight,
  cScaleShine,
  cSpot,
  cSpotRim,
  cBelly,
  cBellyDark,
  cEyeYellow,
  cEyeBlack,
  cTongue,
  cGemOutline,
  cGemDark,
  cGem,
  cGemLight,
  cGemShine,
};

std::vector<TRgb> IntroPalette(std::vector<TRgb> palette) {
  palette.resize(cField);
  const std::vector<TRgb> own = {
      {26, 16, 10},     // cField
      {120, 56, 8},     // cDotDim
      {220, 116, 20},   // cDot
      {255, 184, 88},   // cDotLight
      {8, 6, 4},        // cShadow
      {6, 10, 56},      // cInkOutline
      {24, 56, 176},    // cInkDark
      {44, 108, 240},   // cInk
      {120, 180, 255},  // cInkLight
      {214, 236, 255},  // cInkShine
      {4, 40, 12},      // cScaleOutline
      {22, 104, 34},    // cScaleDark
      {52, 160, 44},    // cScale
      {118, 208, 72},   // cScaleLight
      {196, 240, 128},  // cScaleShine
      {10, 64, 22},     // cSpot
      {30, 88, 28},     // cSpotRim
      {212, 210, 104},  // cBelly
      {156, 150, 60},   // cBellyDark
      {250, 222, 40},   // cEyeYellow
      {0, 0, 0},        // cEyeBlack
      {224, 32, 40},    // cTongue
      {10, 30, 110},    // cGemOutline
      {30, 80, 200},    // cGemDark
      {70, 150, 250},   // cGem
      {150, 206, 255},  // cGemLight
      {240, 250, 255},  // cGemShine
  };
  palette.insert(palette.end(), own.begin(), own.end());
  return palette;
}

// ---- lettering ---------------------------------------------------------------

// The title's own letters, drawn at half size and doubled: '#' is ink.
struct TTitleLetter {
  char Name;
  const char* Rows[12];
};

// clang-format off
constexpr TTitleLetter kTitleLetters[] = {
    {'z', {".........", ".........", ".........", ".........",
           "#########", "#########", "....####.", "...####..",
           "..####...", ".####....", "#########", "#########"}},
    {'U', {"###...###", "###...###", "###...###", "###...###",
           "###...###", "###...###", "###...###", "###...###",
           "###...###", "####.####", ".#######.", "..#####.."}},
    {'M', {"###...###", "####.####", "#########", "#########",
           "###.#.###", "###...###", "###...###", "###...###",
           "###...###", "###...###", "###...###", "###...###"}},
    {'b', {"###......", "###......", "###......", "###......",
           "###.###..", "########.", "####.####", "###...###",
           "###...###", "####.####", "########.", "###.###.."}},
    {'R', {"#######..", "########.", "###..####", "###...###",
           "###..####", "########.", "#######..", "###.####.",
           "###..####", "###...###", "###...###", "###...###"}},
    {'A', {"..#####..", ".#######.", "####.####", "###...###",
           "###...###", "###...###", "#########", "#########",
           "###...###", "###...###", "###...###", "###...###"}},
    {'X', {"###...###", "###...###", ".###.###.", ".#######.",
           "..#####..", "...###...", "..#####..", ".#######.",
           ".###.###.", "###...###", "###...###", "###...###"}},
};
// clang-format on

using TMask = std::vector<std::vector<bool>>;

TMask EmptyMask() { return TMask(kHeight, std::vector<bool>(kWidth, false)); }

bool InMask(const TMask& mask, int x, int y) {
  return x >= 0 && y >= 0 && x < kWidth && y < kHeight && mask[size_t(y)][size_t(x)];
}

void Mark(TMask& mask, int x, int y) {
  if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) mask[size_t(y)][size_t(x)] = true;
}

void MarkTitle(TMask& mask, const std::string& title, int left, int top) {
  int x = left;
  for (char c : title) {
    for (const TTitleLetter& letter : kTitleLetters) {
      if (letter.Name != c) continue;
      for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 9; ++column)
          if (letter.Rows[row][column] == '#')
            for (int k = 0; k < 4; ++k) Mark(mask, x + 2 * column + k % 2, top + 2 * row + k / 2);
    }
    x += 22;
  }
}

// The game's dot font at twice its size, for the smaller lines.
void MarkLine(TMask& mask, const std::string& text, int centreX, int top) {
  const int step = 12;
  int x = centreX - (int(text.size()) * step - 2) / 2;
  for (char c : text) {
    const TGlyph glyph = DotGlyph(c);
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column)
        if (GlyphDot(glyph, column, row))
          for (int k = 0; k < 4; ++k) Mark(mask, x + 2 * column + k % 2, top + 2 * row + k / 2);
    x += step;
  }
}

// Ink lit from the top left: brighter above the row `middle`, a shine along the top
// and left edges, a dark lower edge, a one-pixel outline and a shadow cast down and right.
void PaintInk(TPicture& picture, const TMask& mask, int middle, int shadow) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (InMask(mask, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || InMask(mask, x + dx, y + dy);
      if (near)
        picture.Set(x, y, cInkOutline);
      else if (InMask(mask, x - shadow, y - shadow) || InMask(mask, x - shadow + 1, y - shadow + 1))
        picture.Set(x, y, cShadow);
    }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!InMask(mask, x, y)) continue;
      const bool edgeTop = !InMask(mask, x, y - 1), edgeLeft = !InMask(mask, x - 1, y);
      const bool edgeBottom = !InMask(mask, x, y + 1), edgeRight = !InMask(mask, x + 1, y);
      const bool upper = y < middle;
      uint8_t c = upper ? cInkLight : cInk;
      if (edgeBottom || edgeRight) c = cInkDark;
      if (edgeTop || edgeLeft) c = upper ? cInkShine : cInkLight;
      picture.Set(x, y, c);
    }
}

// ---- snake and pill ----------------------------------------------------------

struct TSample {
  double X, Y, Radius, Along;  // centre, half thickness, distance from the tail tip
};

// The snake's centre line, tail tip first: an S that swings across the card and
// rises toward the pill.
std::vector<TSample> SnakeLine() {
  std::vector<TSample> line;
  double along = 0;
  const int n = 600;
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n;
    const double x = 22 + 112 * t;
    const double y = 132 - 20 * std::sin(t * 2 * std::numbers::pi * 1.2 + 0.5) - 6 * t;
    const double radius = 1.2 + 7.3 * std::min(1.0, std::pow(t / 0.75, 0.8));
    if (!line.empty()) along += std::hypot(x - line.back().X, y - line.back().Y);
    line.push_back({x, y, radius, along});
  }
  return line;
}

void PaintSnake(TPicture& picture) {
  const std::vector<TSample> line = SnakeLine();
  const TSample& neck = line.back();
  const TSample& beforeNeck = line[line.size() - 20];
  const double hx = neck.X - beforeNeck.X, hy = neck.Y - beforeNeck.Y;
  const double hl = std::hypot(hx, hy);
  const double fx = hx / hl, fy = hy / hl;  // the way the head looks
  const double headX = neck.X + fx * 5, headY = neck.Y + fy * 5;

  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The head: an egg, wider at the back.
      const double u = (px - headX) * fx + (py - headY) * fy;
      const double v = -(px - headX) * fy + (py - headY) * fx;
      const double headHalf = 8.2 - std::max(0.0, u) * 0.35;
      const double headR = std::hypot(u / 10.0, v / headHalf);
      if (headR <= 1) {
        const double nv = v / headHalf;
        const double nu = u / 10.0;
        const double light = -0.55 * (nu * fx - nv * fy) - 0.65 * (nu * fy + nv * fx) +
                             0.55 * std::sqrt(std::max(0.0, 1 - headR * headR));
        uint8_t c = light > 0.72 ? cScaleShine : light > 0.5 ? cScaleLight : light > 0.2 ? cScale : cScaleDark;
        if (headR > 0.86) c = light > 0.45 ? cScaleDark : cScaleOutline;
        // A yellow eye with a slit pupil, high on the head; a nostril near the snout.
        const double eu = u - 1.5, ev = v + 3.6;
        if (std::hypot(eu / 2.4, ev / 2.0) <= 1)
          c = std::abs(eu) < 0.6 ? cEyeBlack : cEyeYellow;
        else if (std::hypot(eu / 3.3, ev / 2.9) <= 1)
          c = cScaleOutline;
        if (std::hypot(u - 7.2, v + 1.8) < 0.8) c = cScaleOutline;
        // The mouth line.
        if (std::abs(v - 1.8 - (u - 4) * 0.1) < 0.5 && u > 3 && u < 9.6) c = cScaleOutline;
        picture.Set(x, y, c);
        continue;
      }
      // The body: the nearest point of the centre line decides.
      double best = 1e9;
      const TSample* at = nullptr;
      for (const TSample& s : line) {
        const double d = std::hypot(px - s.X, py - s.Y) - s.Radius;
        if (d < best) {
          best = d;
          at = &s;
        }
      }
      if (best > 0) continue;
      const size_t i = size_t(at - line.data());
      const TSample& next = line[std::min(i + 1, line.size() - 1)];
      const TSample& prev = line[i > 0 ? i - 1 : 0];
      const double tx = next.X - prev.X, ty = next.Y - prev.Y, tl = std::hypot(tx, ty);
      // Across the body: -1 on the back (the upper side), +1 on the belly.
      const double across = ((px - at->X) * (-ty / tl) + (py - at->Y) * (tx / tl)) / at->Radius;
      const double a = std::clamp(across, -1.0, 1.0);
      uint8_t c = a < -0.55 ? cScaleLight : a < -0.1 ? cScale : a < 0.35 ? cScaleDark : cBelly;
      if (a < -0.6 && a > -0.85) c = cScaleShine;
      if (a > 0.65) c = cBellyDark;
      // Spots along the back, every nine pixels, skipping the thin end.
      const double phase = std::fmod(at->Along + 4.5, 9.0) - 4.5;
      if (at->Radius > 2.5 && std::hypot(phase / 3.0, (a + 0.15) / 0.42) <= 1)
        c = std::hypot(phase / 3.0, (a + 0.15) / 0.42) > 0.7 ? cSpotRim : cSpot;
      if (std::abs(a) > 0.82) c = cScaleOutline;
      picture.Set(x, y, c);
    }

  // A forked tongue flicking out of the mouth toward the pill.
  const double nx = -fy, ny = fx;  // toward the lower jaw
  const double mouthX = headX + fx * 9.2 + nx * 1.8, mouthY = headY + fy * 9.2 + ny * 1.8;
  auto stroke = [&](double x0, double y0, double x1, double y1) {
    for (double k = 0; k <= 1; k += 0.05)
      picture.Set(int(std::floor(x0 + (x1 - x0) * k)), int(std::floor(y0 + (y1 - y0) * k)), cTongue);
  };
  const double forkX = mouthX + fx * 5, forkY = mouthY + fy * 5;
  stroke(mouthX, mouthY, forkX, forkY);
  stroke(forkX, forkY, forkX + fx * 2.5 - nx * 2, forkY + fy * 2.5 - ny * 2);
  stroke(forkX, forkY, forkX + fx * 2.5 + nx * 2, forkY + fy * 2.5 + ny * 2);
}

// The pill as a cut gem: four facets lit from the top left, a glint, an outline.
void PaintPill(TPicture& picture, int cx, int cy, int r) {
  for (int y = cy - r - 1; y <= cy + r + 1; ++y)
    for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
      const int dx = x - cx, dy = y - cy;
      const int m = std::abs(dx) + std::abs(dy);
      if (m > r + 1) continue;
      uint8_t c;
      if (m == r + 1)
        c = cGemOutline;
      else if (dx <= 0 && dy <= 0)
        c = cGemLight;
      else if (dx > 0 && dy <= 0)
        c = cGem;
      else if (dx <= 0)
        c = cGem;
      else
        c = cGemDark;
      if (m <= r / 3) c = dx + dy < 0 ? cGemLight : cGem;  // the table facet
      picture.Set(x, y, c);
    }
  picture.Set(cx - r / 2, cy - r / 2, cGemShine);
  picture.Set(cx - r / 2 + 1, cy - r / 2, cGemShine);
  picture.Set(cx - r / 2, cy - r / 2 + 1, cGemShine);
}

}  // namespace

TPicture DrawIntroPicture() {
  // The frame: the outer ring of a 19 x 21 maze.
  std::vector<std::vector<int>> ring(21, std::vector<int>(19, 0));
  for (int x = 1; x < 18; ++x) ring[0][size_t(x)] = ring[20][size_t(x)] = 4;
  for (int y = 1; y < 20; ++y) ring[size_t(y)][0] = ring[size_t(y)][18] = 2;
  ring[0][0] = 1;
  ring[0][18] = 9;
  ring[20][0] = 3;
  ring[20][18] = 11;
  const TPicture sheet = DrawTileSheet();
  TPicture intro = ComposeMaze(sheet, ring);
  intro.Palette = IntroPalette(sheet.Palette);

  // The field of dots, each a small bead lit from the top left.
  intro.Fill(10, 10, kWidth - 20, kHeight - 20, cField);
  for (int y = 13; y < kHeight - 13; y += 6)
    for (int x = 13; x < kWidth - 13; x += 6) {
      intro.Set(x, y, cDotLight);
      intro.Set(x + 1, y, cDot);
      intro.Set(x, y + 1, cDot);
      intro.Set(x + 1, y + 1, cDotDim);
    }

  TMask title = EmptyMask();
  MarkTitle(title, "zUMbRAX", 20, 20);
  PaintInk(intro, title, 32, 2);

  TMask kind = EmptyMask();
  MarkLine(kind, "A MAZE GAME", kWidth / 2, 56);
  PaintInk(intro, kind, 63, 1);
  TMask version = EmptyMask();
  MarkLine(version, "VERSION 1.1", kWidth / 2, 176);
  PaintInk(intro, version, 183, 1);

  PaintSnake(intro);
  PaintPill(intro, 164, 100, 7);
  return intro;
}

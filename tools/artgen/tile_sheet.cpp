// The tiles are drawn from shapes rather than stored pixel by pixel: a pipe is every
// pixel within four of its centre line, a ball a disc, and each is lit from the top
// left. The same shapes scaled down give the frames of the appear animation, so the
// last frame is the static tile by construction.
#include "tile_sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

enum TSheetColour : uint8_t {
  cBlack,  // the parts of the sheet that the game never shows
  cFloor,
  cAppearBorder,
  cAppearFill,
  cPipeEdge,
  cPipeDark,
  cPipeMid,
  cPipeLight,
  cPipeShine,
  cCoreDark,
  cCore,
  cCoreLight,
  cPillDark,
  cPill,
  cPillLight,
  cBallEdge,
  cBallDark,
  cBallMid,
  cBallLight,
  cBallWhite,
  cEyeRim,
  cEyeRimDark,
  cEyeRed,
  cSparkDeep,
  cSparkBlue,
  cSparkLight,
  cSparkPale,
  cColourCount
};

const std::vector<TRgb>& SheetPalette() {
  static const std::vector<TRgb> palette = {
      {0, 0, 0},        // cBlack
      {41, 41, 41},     // cFloor
      {0, 200, 0},      // cAppearBorder
      {0, 136, 0},      // cAppearFill
      {0, 52, 20},      // cPipeEdge
      {0, 104, 40},     // cPipeDark
      {24, 152, 56},    // cPipeMid
      {112, 208, 96},   // cPipeLight
      {196, 244, 168},  // cPipeShine
      {168, 140, 92},   // cCoreDark
      {214, 190, 140},  // cCore
      {244, 228, 188},  // cCoreLight
      {40, 112, 200},   // cPillDark
      {110, 186, 255},  // cPill
      {210, 240, 255},  // cPillLight
      {72, 72, 80},     // cBallEdge
      {128, 128, 136},  // cBallDark
      {172, 172, 180},  // cBallMid
      {214, 214, 220},  // cBallLight
      {255, 255, 255},  // cBallWhite
      {150, 70, 210},   // cEyeRim
      {96, 36, 148},    // cEyeRimDark
      {240, 64, 16},    // cEyeRed
      {20, 36, 150},    // cSparkDeep
      {48, 96, 240},    // cSparkBlue
      {120, 170, 255},  // cSparkLight
      {200, 225, 255},  // cSparkPale
  };
  return palette;
}

struct TVec {
  double X = 0, Y = 0;
};
TVec operator-(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y}; }
TVec operator+(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y}; }
TVec operator*(TVec a, double k) { return {a.X * k, a.Y * k}; }
double Length(TVec a) { return std::hypot(a.X, a.Y); }

constexpr TVec kCentre{5, 5};
// Screen-space unit vectors of the four directions, left, up, right, down.
constexpr TVec kDirVec[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// Brightness of a surface point with the given normal, light from the top left.
double Light(double nx, double ny) {
  const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
  const double lx = -0.5, ly = -0.6, lz = 0.62;
  return nx * lx + ny * ly + nz * lz;
}

// ---- walls -------------------------------------------------------------------

struct TArms {
  bool Side[4];  // left, up, right, down
};

TArms WallArms(int code) {
  switch (code) {
    case 1: return {{false, false, true, true}};
    case 2: return {{false, true, false, true}};
    case 3: return {{false, true, true, false}};
    case 4: return {{true, false, true, false}};
    case 5: return {{true, true, true, false}};
    case 6: return {{true, false, true, true}};
    case 7: return {{true, true, true, true}};
    case 8: return {{false, true, true, true}};
    case 9: return {{true, false, false, true}};
    case 10: return {{false, false, true, false}};
    case 11: return {{true, true, false, false}};
    case 12: return {{false, true, false, false}};
    case 13: return {{true, true, false, true}};
    case 14: return {{true, false, false, false}};
    case 15: return {{false, false, false, false}};
    case 16: return {{false, false, false, true}};
  }
  throw std::logic_error("not a wall code");
}

constexpr double kPipeRadius = 4;  // eight pixels thick
constexpr double kCoreRadius = 1.0;

// The pipe's centre line is the cell's middle plus one segment to the middle of each
// side with an arm; along an arm every cross-section is the same, which is what makes
// neighbouring pieces meet without a seam.
uint8_t WallPixel(const TArms& arms, int x, int y) {
  const TVec p{x + 0.5, y + 0.5};
  TVec v = p - kCentre;
  for (int d = 0; d < 4; ++d) {
    if (!arms.Side[d]) continue;
    const TVec end = kCentre + kDirVec[d] * 5;
    const TVec seg = end - kCentre;
    double t = ((p.X - kCentre.X) * seg.X + (p.Y - kCentre.Y) * seg.Y) / 25.0;
    t = std::clamp(t, 0.0, 1.0);
    const TVec w = p - (kCentre + seg * t);
    if (Length(w) < Length(v)) v = w;
  }
  const double d = Length(v);
  if (d > kPipeRadius) return cFloor;
  const double s = d / kPipeRadius;
  const double light = d > 0 ? Light(v.X / d * s, v.Y / d * s) : Light(0, 0);
  // Outline, green, green, beige core and back again; the light picks the shade.
  if (d < kCoreRadius) return light > 0.62 ? cCoreLight : light > 0.5 ? cCore : cCoreDark;
  if (d < 2) return light > 0.85 ? cPipeLight : light > 0.2 ? cPipeMid : cPipeDark;
  // Only the rounded outer bends face the light squarely enough to shine.
  if (d < 3) {
    if (light > 0.92) return cPipeShine;
    return light > 0.6 ? cPipeLight : light > 0.3 ? cPipeMid : cPipeDark;
  }
  return light > 0.45 ? cPipeDark : cPipeEdge;
}

// ---- snake -------------------------------------------------------------------

enum class TPiece { Head, Tail, Body };

// The snake's pieces at a scale of the full tile (1 = the static tile), about the
// tile's middle; kNone where the piece leaves the pixel uncovered.
constexpr int kNone = -1;

int BallColour(TVec q) {  // q: offset from the ball's middle, ball radius 1
  const double r = Length(q);
  const double light = Light(q.X, q.Y);
  if (r > 0.82 && light < 0.25) return cBallEdge;
  if (light > 0.93) return cBallWhite;
  if (light > 0.75) return cBallLight;
  if (light > 0.45) return cBallMid;
  return cBallDark;
}

int HeadPixel(int dir, double scale, int x, int y) {
  const TVec p{x + 0.5, y + 0.5};
  const TVec q = (p - kCentre) * (1 / scale);  // in full-size tile units
  if (Length(q) > 5) return kNone;
  // Eyes: an orange-red pupil in a violet rim, two of them on the forward side. They
  // are placed in whole pixels, so a growing head shows its pupils from half size on
  // and the rims only when nearly grown.
  if (scale < 0.45) return BallColour(q * (1.0 / 5));
  const TVec fwd = kDirVec[dir];
  const TVec side{-fwd.Y, fwd.X};
  for (int e = -1; e <= 1; e += 2) {
    const TVec eye = kCentre + (fwd * 2.5 + side * (2.5 * e)) * scale;
    const int dx = x - int(std::floor(eye.X)), dy = y - int(std::floor(eye.Y));
    if (dx == 0 && dy == 0) return cEyeRed;
    if (scale < 0.8 || std::max(std::abs(dx), std::abs(dy)) > 1) continue;
    // Full grown: a three-by-three rim with its outermost corner rounded off; just
    // before, only its two inner sides.
    const int ahead = dx * int(fwd.X) + dy * int(fwd.Y);
    const int outward = (dx * int(side.X) + dy * int(side.Y)) * e;
    if (ahead == 1 && outward == 1) continue;
    if (scale < 1 && (std::abs(dx) + std::abs(dy) != 1 || ahead == 1 || outward == 1)) continue;
    return dx + dy > 0 ? cEyeRimDark : cEyeRim;
  }
  return BallColour(q * (1.0 / 5));
}

int BodyPixel(double scale, int x, int y) {
  const TVec p{x + 0.5, y + 0.5};
  const TVec q = (p - kCentre) * (1 / scale);
  if (Length(q) > 5) return kNone;
  return BallColour(q * (1.0 / 5));
}

// A drop lying along its direction: a round end against the side where the body goes
// on, narrowing to a point at the other side.
int TailPixel(int dir, double scale, int x, int y) {
  const TVec p{x + 0.5, y + 0.5};
  const TVec q = (p - kCentre) * (1 / scale);
  const TVec fwdAxis = kDirVec[dir];
  const TVec sideAxis{-fwdAxis.Y, fwdAxis.X};
  const double f = q.X * fwdAxis.X + q.Y * fwdAxis.Y;
  const double s = q.X * sideAxis.X + q.Y * sideAxis.Y;
  // The round end touches the forward edge; the cone from the point meets it at a tangent.
  const double roundR = 3.6, roundX = 5 - roundR, tipX = -5.5;
  const double tanHalfAngle = std::tan(std::asin(roundR / (roundX - tipX)));
  double nf = 0, ns = 0;
  if (f >= roundX) {  // the round end, a half ball
    if (std::hypot(f - roundX, s) > roundR) return kNone;
    nf = (f - roundX) / roundR;
    ns = s / roundR;
  } else {  // the taper, shaded like a cone so it runs smoothly into the round end
    const double cone = (f - tipX) * tanHalfAngle;
    const double chord = std::sqrt(std::max(0.0, roundR * roundR - (f - roundX) * (f - roundX)));
    const double halfWidth = std::max(cone, chord);
    if (f < tipX || std::abs(s) > halfWidth) return kNone;
    ns = s / halfWidth * 0.9;
    nf = -0.3;
  }
  // Back to screen space for the light.
  const TVec n = fwdAxis * nf + sideAxis * ns;
  const double light = Light(n.X, n.Y);
  const double r = std::hypot(nf, ns);
  if (r > 0.8 && light < 0.3) return cBallEdge;
  if (light > 0.85) return cBallLight;
  if (light > 0.45) return cBallMid;
  return cBallDark;
}

int PiecePixel(TPiece piece, int dir, double scale, int x, int y) {
  switch (piece) {
    case TPiece::Head: return HeadPixel(dir, scale, x, y);
    case TPiece::Tail: return TailPixel(dir, scale, x, y);
    case TPiece::Body: return BodyPixel(scale, x, y);
  }
  return kNone;
}

void DrawGreenSquare(TPicture& sheet, int left, int top) {
  sheet.Fill(left, top, kTileSize, kTileSize, cAppearBorder);
  sheet.Fill(left + 1, top + 1, kTileSize - 2, kTileSize - 2, cAppearFill);
}

// The piece over whatever the square already holds.
void DrawPiece(TPicture& sheet, int left, int top, TPiece piece, int dir, double scale) {
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x) {
      const int c = PiecePixel(piece, dir, scale, x, y);
      if (c != kNone) sheet.Set(left + x, top + y, uint8_t(c));
    }
}

void DrawStaticPiece(TPicture& sheet, int left, int top, TPiece piece, int dir) {
  sheet.Fill(left, top, kTileSize, kTileSize, cFloor);
  DrawPiece(sheet, left, top, piece, dir, 1.0);
}

// Frame 0 is the bare green square, the frames up to the last grow the piece on it, and the
// last is the static tile on the floor.
void DrawAppearStrip(TPicture& sheet, int left, int top, TPiece piece, int dir) {
  for (int frame = 0; frame < AppearLastFrame; ++frame) {
    DrawGreenSquare(sheet, left, top + frame * kTileSize);
    if (frame > 0) DrawPiece(sheet, left, top + frame * kTileSize, piece, dir, frame / double(AppearLastFrame));
  }
  DrawStaticPiece(sheet, left, top + AppearLastFrame * kTileSize, piece, dir);
}

// ---- pill and sparkle ----------------------------------------------------------

void DrawPill(TPicture& sheet, int left, int top) {
  sheet.Fill(left, top, kTileSize, kTileSize, cFloor);
  // Five across needs a middle pixel: (4, 4), half a pixel up and left of the
  // cell's middle, toward the light.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (std::abs(dx) + std::abs(dy) > 2) continue;
      uint8_t c = cPill;
      if (dx + dy <= -2 || (dx == -1 && dy == 0) || (dx == 0 && dy == -1)) c = cPillLight;
      if (dx + dy >= 2 || (dx == 1 && dy == 1)) c = cPillDark;
      if (dx == 0 && dy == 0) c = cPill;
      sheet.Set(left + 4 + dx, top + 4 + dy, c);
    }
}

// Columns that the sparkle covers in each vanish frame (inclusive); the last frame is
// plain floor.
constexpr int kSparkSpan[VanishLastFrame + 1][2] = {{4, 4}, {3, 5}, {2, 6}, {1, 8}, {0, 9}, {1, 8}, {2, 6},
                                                    {3, 5}, {4, 4}, {3, 5}, {2, 6}, {1, 8}, {0, 9}, {1, 0}};

void DrawSparkle(TPicture& sheet, int left, int top, int frame) {
  sheet.Fill(left, top, kTileSize, kTileSize, cFloor);
  const int from = kSparkSpan[frame][0], to = kSparkSpan[frame][1];
  if (from > to) return;
  // A four-pointed star on a dithered blue glow: the vertical ray always spans the
  // square, the horizontal one as much of the band as there is.
  const double mid = (from + to + 1) / 2.0;
  const double half = (to - from + 1) / 2.0;
  for (int y = 0; y < kTileSize; ++y)
    for (int x = from; x <= to; ++x) {
      const double ax = std::abs(x + 0.5 - mid);
      const double ay = std::abs(y + 0.5 - 5);
      uint8_t c = (x + y + frame) % 2 != 0 && ax < half - 1 ? cSparkBlue : cSparkDeep;
      if (ax < 1) {
        c = ay < 1.5 ? cBallWhite : ay < 2.5 ? cSparkPale : ay < 3.5 ? cSparkLight : cSparkBlue;
      } else if (ay < 1) {
        const double t = ax / half;
        c = t < 0.35 ? cBallWhite : t < 0.6 ? cSparkPale : t < 0.85 ? cSparkLight : cSparkBlue;
      } else if (std::abs(ax - ay) < 0.6 && ax < 2.6 && ax < half - 1) {
        c = cSparkLight;
      } else if ((x * 7 + y * 3 + frame * 5) % 11 == 0) {
        c = cSparkPale;  // glints that hop about from frame to frame
      }
      sheet.Set(left + x, top + y, c);
    }
}

}  // namespace

TPoint StaticTileOrigin(int code) { return {SheetStaticX(code), SheetStaticY(code)}; }

TPicture DrawTileSheet() {
  TPicture sheet(320, 256, SheetPalette(), cBlack);

  sheet.Fill(0, 0, kTileSize, kTileSize, cFloor);
  for (int code = tcWallFirst; code <= tcWallLast; ++code) {
    const TArms arms = WallArms(code);
    for (int y = 0; y < kTileSize; ++y)
      for (int x = 0; x < kTileSize; ++x) sheet.Set(x, code * kTileSize + y, WallPixel(arms, x, y));
  }
  const TPoint pill = StaticTileOrigin(tcPill);
  DrawPill(sheet, pill.X, pill.Y);

  for (int d = dirLeft; d <= dirDown; ++d) {
    const TPoint head = StaticTileOrigin(tcHead + d), tail = StaticTileOrigin(tcTail + d);
    DrawStaticPiece(sheet, head.X, head.Y, TPiece::Head, d);
    DrawStaticPiece(sheet, tail.X, tail.Y, TPiece::Tail, d);
    DrawAppearStrip(sheet, SheetAppearX(d), SheetAppearHeadY, TPiece::Head, d);
    DrawAppearStrip(sheet, SheetAppearX(d), SheetAppearTailY, TPiece::Tail, d);
  }
  const TPoint body = StaticTileOrigin(tcBody);
  DrawStaticPiece(sheet, body.X, body.Y, TPiece::Body, 0);
  DrawAppearStrip(sheet, SheetAppearBodyX, SheetAppearBodyY, TPiece::Body, 0);

  for (int frame = 0; frame <= VanishLastFrame; ++frame)
    DrawSparkle(sheet, SheetVanishX, SheetVanishY + frame * kTileSize, frame);

  if (CountUsedColours(sheet) != cColourCount)
    throw std::logic_error("the tile sheet must use exactly " + std::to_string(cColourCount) + " colours, it uses " +
                           std::to_string(CountUsedColours(sheet)));
  return sheet;
}

TPicture ComposeMaze(const TPicture& sheet, const std::vector<std::vector<int>>& codes) {
  const int rows = int(codes.size());
  const int columns = rows > 0 ? int(codes[0].size()) : 0;
  TPicture maze(columns * kTileSize, rows * kTileSize, sheet.Palette);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const TPoint from = StaticTileOrigin(codes[size_t(y)][size_t(x)]);
      maze.Blit(sheet, from.X, from.Y, kTileSize, kTileSize, x * kTileSize, y * kTileSize);
    }
  return maze;
}

// ---- the ghost ---------------------------------------------------------------

// A ghost piece is the outline of the snake's own piece: a light ring outside, a dark one inside
// it (on the thin tail one ring of both by turns), so it reads on the dark floor and over the light
// balls alike, and the middle left open for whatever lies beneath. Its eyes stay, dark, so the
// ghost shows where it heads.
TPicture DrawGhostTiles() {
  enum : uint8_t { gKey, gLight, gDark, gCount };
  TPicture ghost(kTileSize, kTileSize * (tcCodeCount - tcHead), {{255, 0, 255}, {224, 224, 255}, {64, 40, 136}}, gKey);
  auto piece = [](int code) { return code == tcBody ? TPiece::Body : code < tcTail ? TPiece::Head : TPiece::Tail; };
  for (int code = tcHead; code < tcCodeCount; ++code) {
    const int dir = code == tcBody ? 0 : (code - tcHead) % 4;
    const TPiece p = piece(code);
    auto covered = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < kTileSize && y < kTileSize && PiecePixel(p, dir, 1.0, x, y) != kNone;
    };
    auto edge = [&](int x, int y) {
      return covered(x, y) && (!covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1));
    };
    const int top = (code - tcHead) * kTileSize;
    for (int y = 0; y < kTileSize; ++y)
      for (int x = 0; x < kTileSize; ++x) {
        const int c = PiecePixel(p, dir, 1.0, x, y);
        if (c == kNone) continue;
        if (c == cEyeRed || c == cEyeRim || c == cEyeRimDark)
          ghost.Set(x, top + y, gDark);
        else if (edge(x, y))
          ghost.Set(x, top + y, p == TPiece::Tail && (x + y) % 2 != 0 ? gDark : gLight);
        else if (p != TPiece::Tail && (edge(x - 1, y) || edge(x + 1, y) || edge(x, y - 1) || edge(x, y + 1)))
          ghost.Set(x, top + y, gDark);
      }
  }
  if (CountUsedColours(ghost) != gCount)
    throw std::logic_error("the ghost tiles must use exactly " + std::to_string(int(gCount)) + " colours");
  return ghost;
}

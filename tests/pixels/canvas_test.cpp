// Pixel-exact checks of the drawing operations on small bitmaps, including every clipping edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "graphics.h"

// Draws on small bitmaps whose pixels carry their own coordinates as colours, then compares the
// target pixel by pixel with what plain coordinate arithmetic predicts. The drawing goes through a
// bitmap's canvas, and where the reported area matters a change log is attached after the painting
// and before the operation, so it holds that operation's reports alone. Tables of cases move the
// rectangles and lines across the edges, with right and bottom exclusive throughout. The rectangle
// printer stays outside the unnamed namespace, where the test library finds it by argument lookup
// and can show a failed comparison as coordinates.
static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

namespace {

// A colour that tells which picture and which pixel it came from.
TColor Tag(int x, int y, int picture) {
  // The 1 added keeps red and green above zero, so on these small bitmaps no tag equals black or
  // the key colour: pixel (2, 1) of picture 9 becomes (3, 2, 9).
  return RGBColor(static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 1), static_cast<uint8_t>(picture));
}

void PaintTags(TBitmap& b, int picture) {
  // Overwrites the whole bitmap, so key pixels have to be set after it.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, Tag(x, y, picture));
}

// Goes row by row, so pixel (x, y) lands at index y * width + x. The result is a copy that later
// drawing on the bitmap leaves alone.
std::vector<TColor> Snapshot(const TBitmap& b) {
  std::vector<TColor> pixels;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y));
  return pixels;
}

// Records what a canvas reports as changed.
struct TChangeLog {
  std::vector<TRect> Rects;
  void Attach(TCanvas& canvas) {
    // The handler keeps the log's address, so the log must neither move nor go away while its
    // canvas is still being drawn on.
    canvas.OnChange = [this](const TRect& r) { Rects.push_back(r); };
  }
};

bool Inside(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }

// One copy with the area it should report. Changed is in target coordinates and is what remains of
// Dest after both surfaces have cut it.
struct TCopyCase {
  const char* Name;
  TRect Dest;
  TRect Src;
  TRect Changed;  // empty: nothing changes and nothing is reported
};

// The source is 6 x 5 and the target 7 x 6. In "cut by both surfaces" target x reads source x + 4
// and target y reads source y - 5, so the source ends the columns after x = 1, and only row 5 lies
// in both: (0, 5)-(2, 6).
const TCopyCase kCopyCases[] = {
    {"inside both", Rect(1, 2, 4, 4), Rect(2, 1, 5, 3), Rect(1, 2, 4, 4)},
    {"whole source", Rect(0, 0, 6, 5), Rect(0, 0, 6, 5), Rect(0, 0, 6, 5)},
    {"target cut left and top", Rect(-2, -1, 2, 2), Rect(0, 0, 4, 3), Rect(0, 0, 2, 2)},
    {"target cut right and bottom", Rect(5, 4, 9, 7), Rect(0, 0, 4, 3), Rect(5, 4, 7, 6)},
    {"source cut left and top", Rect(2, 2, 5, 5), Rect(-1, -2, 2, 1), Rect(3, 4, 5, 5)},
    {"source cut right and bottom", Rect(0, 0, 4, 4), Rect(4, 3, 8, 7), Rect(0, 0, 2, 2)},
    {"cut by both surfaces", Rect(-1, 4, 6, 8), Rect(3, -1, 10, 3), Rect(0, 5, 2, 6)},
    {"target wholly outside", Rect(7, 0, 9, 2), Rect(0, 0, 2, 2), {}},
    {"source wholly outside", Rect(0, 0, 2, 2), Rect(-2, 0, 0, 2), {}},
    {"empty rectangles", Rect(2, 2, 2, 5), Rect(0, 0, 0, 3), {}},
};

TEST(CopyRect, CopiesExactlyTheOverlapOfBothSurfaces) {
  for (const TCopyCase& c : kCopyCases) {
    SCOPED_TRACE(c.Name);
    TBitmap source(6, 5), target(7, 6);
    PaintTags(source, 1);
    PaintTags(target, 2);
    TChangeLog log;
    log.Attach(target.Canvas());

    target.Canvas().CopyRect(c.Dest, source.Canvas(), c.Src);

    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        // Maps a target pixel back to its source pixel using the uncut rectangles, so clipping
        // must not shift the picture. In "source cut left and top" target (3, 4) maps to source
        // (0, 0), the first pixel copied.
        const int sx = x - c.Dest.Left + c.Src.Left, sy = y - c.Dest.Top + c.Src.Top;
        const bool copied = x >= c.Dest.Left && x < c.Dest.Right && y >= c.Dest.Top && y < c.Dest.Bottom &&
                            Inside(sx, sy, source.Width(), source.Height());
        ASSERT_EQ(target.Pixel(x, y), copied ? Tag(sx, sy, 1) : Tag(x, y, 2)) << "at " << x << ", " << y;
      }
    // A copy with no overlap must stay silent; any other reports once, with the clipped rectangle
    // and not the one asked for.
    if (c.Changed.IsEmpty()) {
      EXPECT_TRUE(log.Rects.empty());
    } else {
      ASSERT_EQ(log.Rects.size(), 1u);
      EXPECT_EQ(log.Rects[0], c.Changed);
    }
  }
}

TEST(CopyRect, RefusesRectanglesOfDifferentSizes) {
  TBitmap source(6, 5), target(7, 6);
  PaintTags(target, 2);
  // Compared after both throws, this shows that the sizes are checked before any pixel is written.
  // The first call differs in height alone, the second in width alone.
  const auto before = Snapshot(target);
  EXPECT_THROW(target.Canvas().CopyRect(Rect(0, 0, 3, 3), source.Canvas(), Rect(0, 0, 3, 4)), std::invalid_argument);
  EXPECT_THROW(target.Canvas().CopyRect(Rect(0, 0, 2, 3), source.Canvas(), Rect(0, 0, 3, 3)), std::invalid_argument);
  EXPECT_EQ(Snapshot(target), before);
}

// Scrolling within one surface must read every pixel before it is overwritten.
TEST(CopyRect, OverlappingCopyWithinOneSurfaceUsesTheOldPixels) {
  // The shifts are (2, 1), (-2, -1) and (-1, 2), so no single fixed order of rows and columns
  // would pass all three by copying in place. Each rectangle fits the 8 x 6 bitmap, which keeps
  // clipping out of it.
  const struct {
    TRect Dest, Src;
  } cases[] = {
      {Rect(2, 1, 8, 5), Rect(0, 0, 6, 4)},  // down and right
      {Rect(0, 0, 6, 4), Rect(2, 1, 8, 5)},  // up and left
      {Rect(1, 2, 7, 6), Rect(2, 0, 8, 4)},  // down and left
  };
  for (const auto& c : cases) {
    TBitmap b(8, 6);
    PaintTags(b, 3);
    b.Canvas().CopyRect(c.Dest, b.Canvas(), c.Src);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const bool copied = x >= c.Dest.Left && x < c.Dest.Right && y >= c.Dest.Top && y < c.Dest.Bottom;
        // The expected colour is worked out from the tags, since the bitmap's own source pixels
        // may already be overwritten.
        const TColor want = copied ? Tag(x - c.Dest.Left + c.Src.Left, y - c.Dest.Top + c.Src.Top, 3) : Tag(x, y, 3);
        ASSERT_EQ(b.Pixel(x, y), want) << "at " << x << ", " << y;
      }
  }
}

constexpr TColor kKey = RGBColor(128, 0, 128);

// A 4 x 3 picture with the key colour at a few pixels.
void PaintKeyedSource(TBitmap& source) {
  // The order matters: resizing first gives the tags their full area, and the key pixels go in
  // last because tagging would paint over them.
  source.SetSize(4, 3);
  PaintTags(source, 1);
  for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {1, 1}, {2, 2}, {3, 2}}) source.SetPixel(x, y, kKey);
}

TEST(BrushCopy, KeyPixelsShowThePatternLaidFromTheTargetsOrigin) {
  const TCopyCase cases[] = {
      // (5, 3) is odd against the 3 x 2 pattern, so a pattern laid from the rectangle would differ.
      {"odd offset", Rect(5, 3, 9, 6), Rect(0, 0, 4, 3), Rect(5, 3, 9, 6)},
      {"cut by the target", Rect(8, 6, 12, 9), Rect(0, 0, 4, 3), Rect(8, 6, 10, 8)},
      {"cut by the source", Rect(1, 1, 4, 3), Rect(2, 1, 5, 3), Rect(1, 1, 3, 3)},
  };
  TBitmap source, pattern(3, 2);
  PaintKeyedSource(source);
  PaintTags(pattern, 9);
  for (const TCopyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap target(10, 8);
    PaintTags(target, 2);
    target.Canvas().Brush.Bitmap = &pattern;
    TChangeLog log;
    log.Attach(target.Canvas());

    target.Canvas().BrushCopy(c.Dest, source, c.Src, kKey);

    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        // A key pixel takes the pattern at its target position: source (0, 0) lands on (5, 3) in
        // the first case and shows pattern pixel (5 % 3, 3 % 2) = (2, 1), where a pattern laid
        // from the rectangle would give (0, 0).
        const int sx = x - c.Dest.Left + c.Src.Left, sy = y - c.Dest.Top + c.Src.Top;
        TColor want = Tag(x, y, 2);
        if (x >= c.Dest.Left && x < c.Dest.Right && y >= c.Dest.Top && y < c.Dest.Bottom &&
            Inside(sx, sy, source.Width(), source.Height()))
          want = source.Pixel(sx, sy) == kKey ? Tag(x % 3, y % 2, 9) : Tag(sx, sy, 1);
        ASSERT_EQ(target.Pixel(x, y), want) << "at " << x << ", " << y;
      }
    ASSERT_EQ(log.Rects.size(), 1u);
    EXPECT_EQ(log.Rects[0], c.Changed);
  }
}

TEST(BrushCopy, WithoutPatternKeyPixelsTakeTheBrushColour) {
  TBitmap source, target(6, 5);
  PaintKeyedSource(source);
  PaintTags(target, 2);
  target.Canvas().Brush.Color = clTeal;
  target.Canvas().BrushCopy(Rect(1, 1, 5, 4), source, Rect(0, 0, 4, 3), kKey);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.Pixel(x + 1, y + 1), source.Pixel(x, y) == kKey ? clTeal : Tag(x, y, 1));
  // These two pixels touch the rectangle's corners from outside. (5, 4) is its exclusive right and
  // bottom, so painting one column or row too many would show here.
  EXPECT_EQ(target.Pixel(0, 0), Tag(0, 0, 2));
  EXPECT_EQ(target.Pixel(5, 4), Tag(5, 4, 2));
}

TEST(BrushCopy, WithinOneSurfaceReadsTheOldPixels) {
  TBitmap b(6, 4);
  PaintTags(b, 1);
  // Key pixels sit where the shift by (1, 1) writes over them. Old (2, 1) is key, so (3, 2) must
  // turn white; copying in place from the top would first put the tag of (1, 0) there and lose the
  // key.
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 2}}) b.SetPixel(x, y, kKey);
  const std::vector<TColor> before = Snapshot(b);
  b.Canvas().Brush.Color = clWhite;

  b.Canvas().BrushCopy(Rect(1, 1, 5, 4), b, Rect(0, 0, 4, 3), kKey);

  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // The snapshot is indexed with the bitmap's width of 6, so (3, 2) is entry 15.
      const TColor old = before[static_cast<size_t>(y) * 6 + x];
      EXPECT_EQ(b.Pixel(x + 1, y + 1), old == kKey ? clWhite : old) << "at " << x + 1 << ", " << y + 1;
    }
}

TEST(BrushCopy, RefusesRectanglesOfDifferentSizes) {
  TBitmap source(4, 3), target(6, 5);
  EXPECT_THROW(target.Canvas().BrushCopy(Rect(0, 0, 3, 3), source, Rect(0, 0, 3, 2), kKey), std::invalid_argument);
}

TEST(FillRect, TilesThePatternFromTheTargetsOrigin) {
  const struct {
    const char* Name;
    TRect Fill, Changed;
  } cases[] = {
      {"inside", Rect(1, 1, 8, 5), Rect(1, 1, 8, 5)},
      {"cut left and top", Rect(-2, -2, 4, 3), Rect(0, 0, 4, 3)},
      {"cut right and bottom", Rect(5, 4, 20, 20), Rect(5, 4, 9, 6)},
      {"wholly outside", Rect(9, 0, 12, 3), {}},
      {"empty", Rect(3, 3, 3, 4), {}},
  };
  TBitmap pattern(3, 2);
  PaintTags(pattern, 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap target(9, 6);
    PaintTags(target, 2);
    target.Canvas().Brush.Bitmap = &pattern;
    TChangeLog log;
    log.Attach(target.Canvas());

    target.Canvas().FillRect(c.Fill);

    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        // The pattern does not start at the fill's corner. In "cut left and top" pixel (0, 0)
        // shows pattern (0, 0); counted from (-2, -2) it would be (2, 0).
        const bool filled = x >= c.Fill.Left && x < c.Fill.Right && y >= c.Fill.Top && y < c.Fill.Bottom;
        ASSERT_EQ(target.Pixel(x, y), filled ? Tag(x % 3, y % 2, 9) : Tag(x, y, 2)) << "at " << x << ", " << y;
      }
    if (c.Changed.IsEmpty()) {
      EXPECT_TRUE(log.Rects.empty());
    } else {
      ASSERT_EQ(log.Rects.size(), 1u);
      EXPECT_EQ(log.Rects[0], c.Changed);
    }
  }
}

TEST(FillRect, WithoutPatternFillsWithTheBrushColour) {
  TBitmap target(5, 4);
  PaintTags(target, 2);
  target.Canvas().Brush.Color = clNavy;
  target.Canvas().FillRect(Rect(1, 1, 4, 3));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(target.Pixel(x, y), (x >= 1 && x < 4 && y >= 1 && y < 3) ? clNavy : Tag(x, y, 2));
}

// Painted lists the pixels left after clipping, and Changed is the box around them. Going left
// from (5, 2) to (1, 2) paints x = 5 down to 2, which gives (2, 2)-(6, 3).
struct TLineCase {
  const char* Name;
  TPoint From, To;
  std::vector<TPoint> Painted;
  TRect Changed;
};

TEST(LineTo, PaintsOnePixelLinesWithoutTheEndPoint) {
  // For "shallow" the true y is x / 3: 0.33 at x = 1 rounds to 0, 0.67 at x = 2 to 1, and 1.67 at
  // x = 5 to 2. "steep" swaps the axes.
  const TLineCase cases[] = {
      {"right", {1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}, Rect(1, 2, 5, 3)},
      {"left", {5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}, Rect(2, 2, 6, 3)},
      {"down", {3, 0}, {3, 4}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}, Rect(3, 0, 4, 4)},
      {"up", {3, 4}, {3, 0}, {{3, 4}, {3, 3}, {3, 2}, {3, 1}}, Rect(3, 1, 4, 5)},
      {"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, Rect(0, 0, 4, 4)},
      {"other diagonal", {4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}, Rect(1, 0, 5, 4)},
      // No ties on these slopes: each pixel is the one nearest the true line.
      {"shallow", {0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}, Rect(0, 0, 6, 3)},
      {"steep", {0, 0}, {2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}, Rect(0, 0, 3, 6)},
      {"no length", {2, 2}, {2, 2}, {}, {}},
      {"partly outside", {-2, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 1}}, Rect(0, 1, 3, 2)},
      {"wholly outside", {-5, -1}, {9, -1}, {}, {}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap target(7, 7);
    TCanvas& canvas = target.Canvas();
    canvas.Pen.Color = clRed;
    TChangeLog log;
    log.Attach(canvas);

    canvas.MoveTo(c.From.X, c.From.Y);
    canvas.LineTo(c.To.X, c.To.Y);

    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool painted =
            std::any_of(c.Painted.begin(), c.Painted.end(), [&](TPoint p) { return p.X == x && p.Y == y; });
        ASSERT_EQ(target.Pixel(x, y), painted ? clRed : clBlack) << "at " << x << ", " << y;
      }
    // The pen ends at the line's end point even when that point is unpainted or nothing was
    // painted at all, so the next line can start from there.
    EXPECT_EQ(canvas.PenPos.X, c.To.X);
    EXPECT_EQ(canvas.PenPos.Y, c.To.Y);
    if (c.Changed.IsEmpty()) {
      EXPECT_TRUE(log.Rects.empty());
    } else {
      ASSERT_EQ(log.Rects.size(), 1u);
      EXPECT_EQ(log.Rects[0], c.Changed);
    }
  }
}

// The game-over sweep draws outlines as four joined lines; each corner is painted exactly once.
TEST(LineTo, JoinedLinesCloseAnOutline) {
  TBitmap target(7, 6);
  TCanvas& canvas = target.Canvas();
  canvas.Pen.Color = clYellow;
  // Each line leaves its end to the next one: (5, 1) is painted by the second line, and (1, 1),
  // left out by the fourth, was painted by the first.
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 1);
  canvas.LineTo(5, 4);
  canvas.LineTo(1, 4);
  canvas.LineTo(1, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool onOutline = (x >= 1 && x <= 5 && (y == 1 || y == 4)) || (y >= 1 && y <= 4 && (x == 1 || x == 5));
      ASSERT_EQ(target.Pixel(x, y), onOutline ? clYellow : clBlack) << "at " << x << ", " << y;
    }
}

TEST(SetSize, KeepsThePixelsThatStillFitAndBlackensTheRest) {
  // A negative width counts as zero, while the height asked for is kept. {6, 2} grows one way and
  // shrinks the other, so it both adds black columns and drops a row.
  const struct {
    int W, H, WantW, WantH;
  } cases[] = {{6, 2, 6, 2}, {2, 5, 2, 5}, {4, 3, 4, 3}, {0, 3, 0, 3}, {-3, 2, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    TBitmap b(4, 3);
    PaintTags(b, 5);
    TChangeLog log;
    log.Attach(b.Canvas());

    b.SetSize(c.W, c.H);

    ASSERT_EQ(b.Width(), c.WantW);
    ASSERT_EQ(b.Height(), c.WantH);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        EXPECT_EQ(b.Pixel(x, y), (x < 4 && y < 3) ? Tag(x, y, 5) : clBlack) << "at " << x << ", " << y;
        // Reads the raw pixels, rows packed without padding, to see that the top byte is set in
        // added pixels as well as kept ones.
        EXPECT_EQ(b.Bits()[y * b.Width() + x] >> 24, 0xFFu) << "pixels stay opaque";
      }
    // A new size is reported as the whole picture, so a control showing it can follow.
    if (c.WantW == 4 && c.WantH == 3) {
      // Asking for the size it already has reports nothing. Shrinking to zero width still does,
      // with an empty rectangle such as (0, 0)-(0, 3).
      EXPECT_TRUE(log.Rects.empty());
    } else {
      ASSERT_EQ(log.Rects.size(), 1u);
      EXPECT_EQ(log.Rects[0], Rect(0, 0, c.WantW, c.WantH));
    }
  }
}

}  // namespace

// The drawing operations on a bitmap's surface. Every one is exact: no blending, no smoothing,
// and nothing is read or written outside either buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// A copy of w x h pixels from (srcX, srcY) to (destX, destY), cut down to what lies inside
// both surfaces. Computed in 64 bits so far-off rectangles cannot overflow.
struct TSpan {
  int SrcX, SrcY, DestX, DestY, W, H;
  bool Empty() const { return W <= 0 || H <= 0; }
};

// The four edges are offsets from the rectangles' own corners, so one cut serves both sides. With
// dest.Left -3, src.Left 2, width 10, a target 5 wide and a source 20 wide, left is 3 and right is
// min(10, 18, 8) = 8: five columns go from SrcX 5 to DestX 0.
TSpan ClipCopy(const TRect& dest, int destW, int destH, const TRect& src, int srcW, int srcH) {
  // The size is taken from dest alone; callers run RequireEqualSizes first, so it holds for src
  // too.
  const int64_t w = int64_t{dest.Right} - dest.Left;
  const int64_t h = int64_t{dest.Bottom} - dest.Top;
  const int64_t left = std::max({int64_t{0}, -int64_t{src.Left}, -int64_t{dest.Left}});
  const int64_t top = std::max({int64_t{0}, -int64_t{src.Top}, -int64_t{dest.Top}});
  const int64_t right = std::min({w, int64_t{srcW} - src.Left, int64_t{destW} - dest.Left});
  const int64_t bottom = std::min({h, int64_t{srcH} - src.Top, int64_t{destH} - dest.Top});
  // Inverted rectangles end here as well. Past this test every result lies within a surface, so
  // the casts to int lose nothing.
  if (right <= left || bottom <= top) return {0, 0, 0, 0, 0, 0};
  return {static_cast<int>(src.Left + left), static_cast<int>(src.Top + top), static_cast<int>(dest.Left + left),
          static_cast<int>(dest.Top + top),  static_cast<int>(right - left),  static_cast<int>(bottom - top)};
}

// Runs before clipping, so a mismatch throws even where nothing would be painted.
void RequireEqualSizes(const TRect& dest, const TRect& src, const char* what) {
  if (int64_t{dest.Right} - dest.Left != int64_t{src.Right} - src.Left ||
      int64_t{dest.Bottom} - dest.Top != int64_t{src.Bottom} - src.Top)
    throw std::invalid_argument(std::string(what) + ": the two rectangles differ in size");
}

// A rectangle wholly outside comes back inverted, not zeroed: Left 12 on a surface 10 wide gives
// Right 10. Callers must test IsEmpty before using it.
TRect ClipToSurface(const TRect& r, int width, int height) {
  return Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height));
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src) {
  RequireEqualSizes(dest, src, "CopyRect");
  const TBitmap& from = source.Target();
  TBitmap& to = *target_;
  const TSpan s = ClipCopy(dest, to.Width(), to.Height(), src, from.Width(), from.Height());
  if (s.Empty()) return;
  const size_t rowBytes = static_cast<size_t>(s.W) * sizeof(uint32_t);
  const uint32_t* in = from.Bits() + static_cast<size_t>(s.SrcY) * from.Width() + s.SrcX;
  uint32_t* out = to.Bits() + static_cast<size_t>(s.DestY) * to.Width() + s.DestX;
  const size_t inStride = static_cast<size_t>(from.Width()), outStride = static_cast<size_t>(to.Width());
  // The bitmaps are compared, not the canvases. Two bitmaps own separate buffers, so memcpy is
  // allowed here.
  if (&from != &to) {
    for (int y = 0; y < s.H; ++y) std::memcpy(out + y * outStride, in + y * inStride, rowBytes);
  } else if (s.DestY > s.SrcY) {
    // Within one surface, moving down: go bottom-up so no row is overwritten before it is read.
    for (int y = s.H - 1; y >= 0; --y) std::memmove(out + y * outStride, in + y * inStride, rowBytes);
  } else {
    // Moving up, the rows still to be read lie below the one written. Moving sideways, a row may
    // overlap itself, which memmove allows.
    for (int y = 0; y < s.H; ++y) std::memmove(out + y * outStride, in + y * inStride, rowBytes);
  }
  if (OnChange) OnChange(Rect(s.DestX, s.DestY, s.DestX + s.W, s.DestY + s.H));
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& src, TColor color) {
  RequireEqualSizes(dest, src, "BrushCopy");
  TBitmap& to = *target_;
  const TSpan s = ClipCopy(dest, to.Width(), to.Height(), src, source.Width(), source.Height());
  if (s.Empty()) return;

  // A copy within one surface reads from a snapshot, so the order of writing cannot matter.
  std::vector<uint32_t> snapshot;
  const uint32_t* in = source.Bits() + static_cast<size_t>(s.SrcY) * source.Width() + s.SrcX;
  size_t inStride = static_cast<size_t>(source.Width());
  if (&source == &to) {
    // Holds just the clipped rectangle, packed without gaps, which is why the stride below shrinks
    // to its width.
    snapshot.resize(static_cast<size_t>(s.W) * s.H);
    for (int y = 0; y < s.H; ++y)
      std::memcpy(&snapshot[static_cast<size_t>(y) * s.W], in + y * inStride,
                  static_cast<size_t>(s.W) * sizeof(uint32_t));
    in = snapshot.data();
    inStride = static_cast<size_t>(s.W);
  }

  const TBitmap* pattern = Brush.Bitmap;
  // An empty pattern counts as none, which also keeps the remainders below from dividing by zero.
  const bool patterned = pattern && pattern->Width() > 0 && pattern->Height() > 0;
  // The top byte is dropped from key and pixel alike, so a stored 0xFF00FF00 matches the colour
  // 0x0000FF00.
  const uint32_t key = color & kRgbMask;
  const uint32_t solid = kOpaque | (Brush.Color & kRgbMask);
  for (int y = 0; y < s.H; ++y) {
    const uint32_t* row = in + y * inStride;
    // The pattern row follows the target's y, not the copy's: at DestY 10 a pattern 8 high starts
    // with its row 2. Neighbouring copies thus join without a seam.
    const int ty = s.DestY + y;
    uint32_t* out = to.Bits() + static_cast<size_t>(ty) * to.Width() + s.DestX;
    const uint32_t* patRow =
        patterned ? pattern->Bits() + static_cast<size_t>(ty % pattern->Height()) * pattern->Width() : nullptr;
    for (int x = 0; x < s.W; ++x) {
      const uint32_t p = row[x] & kRgbMask;
      if (p != key)
        out[x] = kOpaque | p;
      else
        out[x] = patterned ? kOpaque | (patRow[(s.DestX + x) % pattern->Width()] & kRgbMask) : solid;
    }
  }
  if (OnChange) OnChange(Rect(s.DestX, s.DestY, s.DestX + s.W, s.DestY + s.H));
}

void TCanvas::FillRect(const TRect& r) {
  TBitmap& to = *target_;
  const TRect c = ClipToSurface(r, to.Width(), to.Height());
  if (c.IsEmpty()) return;
  const TBitmap* pattern = Brush.Bitmap;
  const bool patterned = pattern && pattern->Width() > 0 && pattern->Height() > 0;
  const uint32_t solid = kOpaque | (Brush.Color & kRgbMask);
  const uint32_t* patBits = patterned ? pattern->Bits() : nullptr;
  // The 1s are mere fillers; the solid path never reads them.
  const int patW = patterned ? pattern->Width() : 1, patH = patterned ? pattern->Height() : 1;
  for (int y = c.Top; y < c.Bottom; ++y) {
    uint32_t* out = to.Bits() + static_cast<size_t>(y) * to.Width();
    if (!patterned) {
      std::fill(out + c.Left, out + c.Right, solid);
      continue;
    }
    // A row one pattern height up holds the same pixels; only the first patH rows are built,
    // their pattern column walking along with x so no pixel needs a division.
    if (y - c.Top >= patH) {
      // The row copied from was written earlier in this call. With Top 5 and patH 8, rows 5 to 12
      // are built and row 13 repeats row 5.
      std::memcpy(out + c.Left, out - static_cast<size_t>(patH) * to.Width() + c.Left,
                  static_cast<size_t>(c.Right - c.Left) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* patRow = patBits + static_cast<size_t>(y % patH) * patW;
    int px = c.Left % patW;
    for (int x = c.Left; x < c.Right; ++x) {
      out[x] = kOpaque | (patRow[px] & kRgbMask);
      if (++px == patW) px = 0;
    }
  }
  if (OnChange) OnChange(c);
}

void TCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

// From (0, 0) to (3, 1), dx is 3, dy is -1 and err starts at 2; the pixels painted are (0, 0), (1,
// 0) and (2, 1). In a chain of lines each end point is painted as the next one's start.
void TCanvas::LineTo(int x, int y) {
  TBitmap& to = *target_;
  const uint32_t ink = kOpaque | (Pen.Color & kRgbMask);
  // Bresenham from the pen position; stops before the end point.
  int64_t cx = PenPos.X, cy = PenPos.Y;
  // dy is kept negative, so both corrections to err are plain additions.
  const int64_t dx = std::llabs(int64_t{x} - cx), dy = -std::llabs(int64_t{y} - cy);
  const int64_t stepX = cx < x ? 1 : -1, stepY = cy < y ? 1 : -1;
  int64_t err = dx + dy;
  // The bounds start inverted, so minX stays above maxX until a pixel is painted.
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  while (cx != x || cy != y) {
    // Points outside are walked but not painted, so clipping never bends the line; the time taken
    // grows with its full length.
    if (cx >= 0 && cy >= 0 && cx < to.Width() && cy < to.Height()) {
      to.Bits()[static_cast<size_t>(cy) * to.Width() + static_cast<size_t>(cx)] = ink;
      minX = std::min(minX, cx);
      minY = std::min(minY, cy);
      maxX = std::max(maxX, cx);
      maxY = std::max(maxY, cy);
    }
    // Both tests use this one value, taken before err changes; when both hold, the step is
    // diagonal.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      cy += stepY;
    }
  }
  // The pen moves even if nothing was painted, and before the report, so a handler already sees
  // the new position.
  PenPos = {x, y};
  if (OnChange && minX <= maxX)
    OnChange(
        Rect(static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX) + 1, static_cast<int>(maxY) + 1));
}

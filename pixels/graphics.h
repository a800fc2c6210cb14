// Pixel surfaces of the toolkit layer: bitmaps over a 32-bit buffer and the drawing
// operations on them. Plain C++, so everything that paints can be tested without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using TColor = uint32_t;  // 0x00RRGGBB

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) { return (TColor{r} << 16) | (TColor{g} << 8) | TColor{b}; }
inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
inline constexpr TColor clYellow = RGBColor(255, 255, 0);
inline constexpr TColor clTeal = RGBColor(0, 128, 128);
inline constexpr TColor clSilver = RGBColor(192, 192, 192);

// How text and panels look, for the controls that show a picture's surroundings.
enum TFontStyle : uint8_t { fsBold = 1 };
using TFontStyles = uint8_t;  // TFontStyle bits
enum TAlignment { taLeftJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

struct TPoint {
  int X = 0;
  int Y = 0;
};

// Right and bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

class TBitmap;

class TBrush {
 public:
  const TBitmap* Bitmap = nullptr;  // a pattern, laid from the target's origin; none: solid Color
  TColor Color = clWhite;
};

class TPen {
 public:
  TColor Color = clBlack;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& target) : target_(&target) {}

  TBrush Brush;
  TPen Pen;
  TPoint PenPos;
  // Told of every rectangle a drawing operation changed (clipped to the surface; an operation that
  // changes nothing says nothing), for the control that shows the surface. A bitmap that changes
  // its size or loads a picture reports its whole new area.
  std::function<void(const TRect&)> OnChange;

  // An exact pixel copy between equally sized rectangles, clipped to both surfaces.
  // Rectangles of different sizes throw std::invalid_argument.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& src);
  // Like CopyRect from a bitmap, but pixels of `color` show the brush instead (its pattern laid
  // from the target's origin, or Brush.Color without one).
  void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& src, TColor color);
  void FillRect(const TRect& r);
  void MoveTo(int x, int y);
  // One-pixel line from the pen position; the end point itself is not painted.
  void LineTo(int x, int y);

  TBitmap& Target() const { return *target_; }

 private:
  TBitmap* target_;
};

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Keeps the pixels that still fit; new ones are black.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  TColor Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFFu; }
  void SetPixel(int x, int y, TColor c) { pixels_[static_cast<size_t>(y) * width_ + x] = 0xFF000000u | c; }
  // Row-major, Width() pixels per row, each 0xFFRRGGBB.
  uint32_t* Bits() { return pixels_.data(); }
  const uint32_t* Bits() const { return pixels_.data(); }

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  // Replaces the picture by `pixels` (row-major, width * height, each 0xRRGGBB; the top byte is
  // ignored) and reports its whole area.
  void SetPixels(int width, int height, std::vector<uint32_t> pixels);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  TCanvas canvas_{*this};
};

// A palette picture as the art generator draws it: one palette index per pixel,
// rows from the top, and the palette the indices point into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height indices, top row first
  std::vector<TRgb> Palette;

  TPicture() = default;
  TPicture(int width, int height, std::vector<TRgb> palette, uint8_t fill = 0)
      : Width(width), Height(height), Pixels(size_t(width) * size_t(height), fill), Palette(std::move(palette)) {}

  uint8_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  void Set(int x, int y, uint8_t index) {
    // Drawing code clips by leaving the picture: shapes may reach past the edge.
    if (x >= 0 && y >= 0 && x < Width && y < Height) Pixels[size_t(y) * size_t(Width) + size_t(x)] = index;
  }
  void Fill(int left, int top, int width, int height, uint8_t index) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) Set(x, y, index);
  }
  // Copies a width x height block of another picture with the same palette.
  void Blit(const TPicture& source, int sx, int sy, int width, int height, int dx, int dy) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(dx + x, dy + y, source.At(sx + x, sy + y));
  }
};

// Distinct colours that the pixels use (not palette entries).
int CountUsedColours(const TPicture& picture);

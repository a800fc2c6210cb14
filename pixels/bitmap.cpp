// Bitmap storage: a row-major buffer of opaque 32-bit pixels.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "graphics.h"

namespace {
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// Builds the new buffer beside the old one, because a changed width moves each row's start:
// growing 2 x 2 to 3 x 2 moves row 1 from index 2 to index 3. Pointers taken from Bits() before
// are stale afterwards.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the buffer and reports nothing.
  if (width == width_ && height == height_) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kOpaqueBlack);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  if (keepW > 0)
    for (int y = 0; y < keepH; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width, pixels_.data() + static_cast<size_t>(y) * width_,
                  static_cast<size_t>(keepW) * sizeof(uint32_t));
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  // Whoever shows the surface must pick up the new size.
  if (canvas_.OnChange) canvas_.OnChange(Rect(0, 0, width_, height_));
}

void TBitmap::SetPixels(int width, int height, std::vector<uint32_t> pixels) {
  // Signs are tested first, since a negative value cast to size_t would wrap. Throwing here leaves
  // the old picture whole.
  if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw std::invalid_argument("SetPixels: " + std::to_string(pixels.size()) + " pixels for " + std::to_string(width) +
                                " x " + std::to_string(height));
  for (uint32_t& p : pixels) p |= kOpaqueBlack;
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  // Reports even at an unchanged size, once buffer and size agree again.
  if (canvas_.OnChange) canvas_.OnChange(Rect(0, 0, width_, height_));
}

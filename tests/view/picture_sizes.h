// The sizes of the game's four pictures, for tests and benchmarks that load plain pictures in their
// place: the view lays its boxes out from them, so a plain picture must keep its real one's size.
#pragma once

#include <string_view>

struct TPictureSize {
  std::string_view Name;
  int Width;
  int Height;
};

inline constexpr TPictureSize PictureSizes[] = {
    {"tiles", 320, 256}, {"intro", 190, 210}, {"LETTERS", 225, 109}, {"BRUSH", 8, 8}};

// nullptr for a name that is none of the four.
inline const TPictureSize* PictureSizeOf(std::string_view name) {
  for (const TPictureSize& size : PictureSizes)
    if (size.Name == name) return &size;
  return nullptr;
}

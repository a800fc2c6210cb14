// Writes a picture as a PNG with an alpha channel, for the desktop icons. Palette index 0 is
// see-through; every other index is its palette colour, fully opaque.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

std::vector<uint8_t> EncodePng(const TPicture& picture);

// A zlib stream of one fixed-code deflate block; runs and rows repeated from the row above become
// back-references, which is most of what pixel art holds.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& raw, size_t rowBytes);

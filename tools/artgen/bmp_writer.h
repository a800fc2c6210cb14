// Writes the game's pictures as plain Windows BMP files that any paint program opens:
// 8 bits a pixel run-length encoded (RLE8), or 4 bits a pixel uncompressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

enum class TBmpFormat { Rle8, Plain4 };

// The palette is padded with black to 256 entries (RLE8) or must hold at most 16 (4 bpp).
std::vector<uint8_t> EncodeBmp(const TPicture& picture, TBmpFormat format);

// The RLE8 pixel data alone, bottom row first, as the BMP stores it.
std::vector<uint8_t> EncodeRle8(const TPicture& picture);

// BMP files by hand: a 14-byte file header, a 40-byte info header, the palette
// and the pixel rows, bottom row first, all numbers little-endian.
#include "bmp_writer.h"

#include <set>
#include <stdexcept>

int CountUsedColours(const TPicture& picture) {
  std::set<uint32_t> colours;
  for (uint8_t index : picture.Pixels) {
    const TRgb c = picture.Palette.at(index);
    colours.insert(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B);
  }
  return int(colours.size());
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Literal (absolute-mode) pixels need at least three of them; one or two go out
// as runs of length one, because 00 01 and 00 02 are escape codes.
void FlushLiterals(std::vector<uint8_t>& out, const std::vector<uint8_t>& literals) {
  if (literals.size() < 3) {
    for (uint8_t v : literals) {
      out.push_back(1);
      out.push_back(v);
    }
    return;
  }
  out.push_back(0);
  out.push_back(uint8_t(literals.size()));
  out.insert(out.end(), literals.begin(), literals.end());
  if (literals.size() % 2 != 0) out.push_back(0);  // absolute runs end on a word boundary
}

}  // namespace

std::vector<uint8_t> EncodeRle8(const TPicture& picture) {
  std::vector<uint8_t> out;
  for (int y = picture.Height - 1; y >= 0; --y) {
    std::vector<uint8_t> literals;
    int x = 0;
    while (x < picture.Width) {
      const uint8_t v = picture.At(x, y);
      int run = 1;
      while (x + run < picture.Width && run < 255 && picture.At(x + run, y) == v) ++run;
      // A pair of equal pixels in the middle of literals is cheaper kept literal.
      if (run >= 3 || (run == 2 && literals.empty())) {
        FlushLiterals(out, literals);
        literals.clear();
        out.push_back(uint8_t(run));
        out.push_back(v);
        x += run;
        continue;
      }
      for (int i = 0; i < run; ++i) {
        literals.push_back(v);
        if (literals.size() == 255) {
          FlushLiterals(out, literals);
          literals.clear();
        }
      }
      x += run;
    }
    FlushLiterals(out, literals);
    // End of line between rows, end of bitmap after the top row.
    out.push_back(0);
    out.push_back(y == 0 ? 1 : 0);
  }
  return out;
}

std::vector<uint8_t> EncodeBmp(const TPicture& picture, TBmpFormat format) {
  const bool rle = format == TBmpFormat::Rle8;
  const int bits = rle ? 8 : 4;
  const size_t paletteEntries = rle ? 256 : 16;
  if (picture.Palette.size() > paletteEntries) throw std::runtime_error("palette too large for the BMP format");

  std::vector<uint8_t> data;
  if (rle) {
    data = EncodeRle8(picture);
  } else {
    const int stride = ((picture.Width * bits + 31) / 32) * 4;
    for (int y = picture.Height - 1; y >= 0; --y) {
      std::vector<uint8_t> row(size_t(stride), 0);
      for (int x = 0; x < picture.Width; ++x) {
        const uint8_t v = picture.At(x, y);
        if (v >= 16) throw std::runtime_error("4-bit picture with an index above 15");
        row[size_t(x / 2)] |= uint8_t(x % 2 == 0 ? v << 4 : v);
      }
      data.insert(data.end(), row.begin(), row.end());
    }
  }

  const uint32_t headers = 14 + 40;
  const uint32_t offset = headers + uint32_t(paletteEntries) * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + uint32_t(data.size()));
  Put32(out, 0);
  Put32(out, offset);

  Put32(out, 40);
  Put32(out, uint32_t(picture.Width));
  Put32(out, uint32_t(picture.Height));  // positive: rows stored bottom-up
  Put16(out, 1);
  Put16(out, uint32_t(bits));
  Put32(out, rle ? 1 : 0);  // BI_RLE8 or BI_RGB
  Put32(out, uint32_t(data.size()));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, uint32_t(paletteEntries));
  Put32(out, 0);

  for (size_t i = 0; i < paletteEntries; ++i) {
    const TRgb c = i < picture.Palette.size() ? picture.Palette[i] : TRgb{};
    out.push_back(c.B);
    out.push_back(c.G);
    out.push_back(c.R);
    out.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

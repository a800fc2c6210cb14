// artgen-icon: the desktop icon, the snake's head from the tile sheet enlarged, as a PNG.
//   artgen-icon write OUT.png   draws it
//   artgen-icon check FILE.png  fails unless FILE.png is exactly what it would write
// The head's floor corners become see-through, so the icon is the ball with its eyes alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "tile_sheet.h"

namespace {

constexpr int kIconSize = 64;
constexpr int kScale = 6;  // 10 x 10 tile -> 60 x 60, two pixels of margin all round
constexpr int kHeadRight = 20;

struct TRgba {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};

std::vector<TRgba> DrawIcon() {
  const TPicture sheet = DrawTileSheet();
  const TPoint head = StaticTileOrigin(kHeadRight);
  const TPoint floor = StaticTileOrigin(0);
  const TRgb floorColour = sheet.Palette.at(sheet.At(floor.X, floor.Y));
  const int margin = (kIconSize - kTileSize * kScale) / 2;
  std::vector<TRgba> icon(size_t(kIconSize) * kIconSize);
  for (int y = 0; y < kTileSize * kScale; ++y)
    for (int x = 0; x < kTileSize * kScale; ++x) {
      const TRgb c = sheet.Palette.at(sheet.At(head.X + x / kScale, head.Y + y / kScale));
      if (c == floorColour) continue;
      icon[size_t(y + margin) * kIconSize + size_t(x + margin)] = {c.R, c.G, c.B, 255};
    }
  return icon;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks: small enough for an icon, and no library.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t done = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - done, 65535);
    const bool last = done + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
    out.push_back(uint8_t(~n));
    out.push_back(uint8_t(~n >> 8));
    out.insert(out.end(), raw.begin() + long(done), raw.begin() + long(done + n));
    done += n;
  } while (done < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

std::vector<uint8_t> EncodePng(const std::vector<TRgba>& pixels, int width, int height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(width));
  Put32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < width; ++x) {
      const TRgba& p = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.insert(raw.end(), {p.R, p.G, p.B, p.A});
    }
  }
  PutChunk(out, "IDAT", ZlibStored(raw));
  PutChunk(out, "IEND", {});
  return out;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[0] != "write" && args[0] != "check")) {
    std::fprintf(stderr, "usage: artgen-icon write OUT.png | check FILE.png\n");
    return 2;
  }
  const std::vector<uint8_t> png = EncodePng(DrawIcon(), kIconSize, kIconSize);
  if (args[0] == "write") {
    WriteFileBytes(args[1], png);
    return 0;
  }
  if (ReadFileBytes(args[1]) != png) {
    std::fprintf(stderr, "%s differs from what artgen-icon draws; run: artgen-icon write %s\n",
                 args[1].c_str(), args[1].c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen-icon: %s\n", e.what());
    return 1;
  }
}

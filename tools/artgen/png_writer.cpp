// PNG by hand: signature, IHDR, IDAT, IEND, each chunk with its CRC; the pixel stream deflated
// with the fixed Huffman codes, so the output is the same on every machine and zlib version.
#include "png_writer.h"

#include <array>

namespace {

// Works a byte at a time through a table built on the first call and kept after that. The register
// starts as all ones and is inverted at the end, so empty input gives 0.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = ~0u;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length field counts the data alone, while the CRC covers the four type letters and the data,
// hence `start` is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// Packs bits into bytes from the low bit up. An unfinished byte stays in `current_` until Flush,
// so nothing may be appended to the vector directly before then.
class TBitWriter {
 public:
  explicit TBitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Extra bits and header fields go least significant bit first.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Zeros fill the unused high bits; on a byte boundary this adds nothing.
  void Flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    current_ = uint8_t(current_ | bit << used_);
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// Symbols 0 to 255 are literal bytes, 256 ends the block, and 257 and up are match lengths.
void LiteralOrLength(TBitWriter& w, int symbol) {
  if (symbol < 144)
    w.Code(0x30 + uint32_t(symbol), 8);
  else if (symbol < 256)
    w.Code(0x190 + uint32_t(symbol - 144), 9);
  else if (symbol < 280)
    w.Code(uint32_t(symbol - 256), 7);
  else
    w.Code(0xC0 + uint32_t(symbol - 280), 8);
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768, or a table search runs off the front.
// Length 64 at distance 65 picks base 59, sent as symbol 276 with 5 in three extra bits, then
// distance code 12 with 0 in five extra bits.
void Match(TBitWriter& w, int length, int distance) {
  int l = 28;
  while (kLengthBase[size_t(l)] > length) --l;
  LiteralOrLength(w, 257 + l);
  w.Bits(uint32_t(length - kLengthBase[size_t(l)]), kLengthExtra[size_t(l)]);
  int d = 29;
  while (kDistanceBase[size_t(d)] > distance) --d;
  w.Code(uint32_t(d), 5);
  w.Bits(uint32_t(distance - kDistanceBase[size_t(d)]), kDistanceExtra[size_t(d)]);
}

}  // namespace

// Greedy: at each byte it takes the longer match of two candidate distances, or else a literal.
// `rowBytes` affects only the size of the result, and 0 turns that candidate off.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& raw, size_t rowBytes) {
  std::vector<uint8_t> out = {0x78, 0x01};
  TBitWriter w(out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed Huffman codes
  const size_t window = 32768;
  size_t i = 0;
  while (i < raw.size()) {
    size_t bestLength = 0, bestDistance = 0;
    // A pixel earlier in the row (runs of one colour) or the same place a row up.
    for (size_t distance : {size_t(4), rowBytes}) {
      if (distance == 0 || distance > i || distance > window) continue;
      // A match may be longer than its distance, since the decoder copies bytes it has just
      // produced; that is how one colour's run becomes a single match.
      size_t n = 0;
      while (n < 258 && i + n < raw.size() && raw[i + n] == raw[i + n - distance]) ++n;
      // On a tie the distance of 4 stays, which costs no extra bits.
      if (n > bestLength) {
        bestLength = n;
        bestDistance = distance;
      }
    }
    if (bestLength >= 3) {
      Match(w, int(bestLength), int(bestDistance));
      i += bestLength;
    } else {
      LiteralOrLength(w, raw[i]);
      ++i;
    }
  }
  LiteralOrLength(w, 256);
  // The checksum must start on a byte boundary.
  w.Flush();
  // Adler-32 of the uncompressed bytes, stored high byte first.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

std::vector<uint8_t> EncodePng(const TPicture& picture) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(picture.Width));
  Put32(header, uint32_t(picture.Height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  for (int y = 0; y < picture.Height; ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < picture.Width; ++x) {
      const uint8_t index = picture.At(x, y);
      // An index beyond the palette throws here.
      const TRgb c = picture.Palette.at(index);
      raw.insert(raw.end(), {c.R, c.G, c.B, uint8_t(index == 0 ? 0 : 255)});
    }
  }
  // The row length includes the filter byte, so the distance lands on the same pixel one row up:
  // 65 for a width of 16.
  PutChunk(out, "IDAT", ZlibCompress(raw, size_t(picture.Width) * 4 + 1));
  PutChunk(out, "IEND", {});
  return out;
}

// The four committed pictures as the game loads them: real BMP files in the formats the
// renderer and the message board expect, with every tile, frame and dot where they look.
// Qt decodes them here as it does in the game; the headers and the RLE8 stream are also
// read by hand, so a file that only Qt's lenient reader accepts still fails.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string ResourcePath(const std::string& name) { return std::string(ZUMBRAX_SOURCE_DIR) + "/resources/" + name; }

// A file that cannot be opened gives an empty vector rather than an error, so the tests assert a
// size above 54 before they parse anything.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by starting at its last, most significant byte: the bytes 40 01
// (hex) become 0x0140, or 320. The checked at() throws when a field lies past the end of the data.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + size_t(i));
  return v;
}

struct TBmpHeader {
  uint32_t FileSize = 0, DataOffset = 0, InfoSize = 0;
  int32_t Width = 0, Height = 0;
  uint32_t Planes = 0, Bits = 0, Compression = 0, DataSize = 0, ColoursUsed = 0;
  std::vector<QRgb> Palette;
};

TBmpHeader ParseHeader(const std::vector<uint8_t>& b) {
  TBmpHeader h;
  h.FileSize = Le(b, 2, 4);
  h.DataOffset = Le(b, 10, 4);
  h.InfoSize = Le(b, 14, 4);
  h.Width = int32_t(Le(b, 18, 4));
  h.Height = int32_t(Le(b, 22, 4));
  h.Planes = Le(b, 26, 2);
  h.Bits = Le(b, 28, 2);
  h.Compression = Le(b, 30, 4);
  h.DataSize = Le(b, 34, 4);
  h.ColoursUsed = Le(b, 46, 4);
  // A count of zero stands for the full palette of the depth, so 4 bits give 16 entries and 8 bits
  // give 256.
  const uint32_t entries = h.ColoursUsed != 0 ? h.ColoursUsed : 1u << h.Bits;
  for (uint32_t i = 0; i < entries; ++i) {
    // The palette follows the 14-byte file header and the info header. Its entries are four bytes
    // each in the order blue, green, red, reserved, hence the reversed offsets.
    const size_t at = 14 + h.InfoSize + 4 * i;
    h.Palette.push_back(qRgb(b.at(at + 2), b.at(at + 1), b.at(at)) & 0xFFFFFF);
  }
  return h;
}

// Walks an RLE8 stream as the format defines it and returns the palette indices, top row
// first; any fault (a run past the row's end, a row left short, a missing end-of-bitmap,
// delta codes, which the pictures have no use for, bytes after the end) is reported instead.
struct TRleResult {
  std::string Fault;
  std::vector<uint8_t> Indices;
};

TRleResult DecodeRle8(const std::vector<uint8_t>& b, const TBmpHeader& h) {
  TRleResult r;
  const int w = h.Width, rows = h.Height;
  std::vector<std::vector<uint8_t>> bottomUp;
  std::vector<uint8_t> row;
  size_t i = h.DataOffset;
  bool ended = false;
  while (!ended) {
    if (i + 1 >= b.size()) return {"the stream ends without end-of-bitmap", {}};
    const uint8_t count = b[i], value = b[i + 1];
    i += 2;
    if (count > 0) {
      row.insert(row.end(), count, value);
    } else if (value == 0 || value == 1) {
      // End of line closes a row; end of bitmap closes the last one unless an end of
      // line already did.
      if (value == 0 || !row.empty()) {
        if (int(row.size()) != w)
          return {"row " + std::to_string(bottomUp.size()) + " holds " + std::to_string(row.size()) + " pixels", {}};
        bottomUp.push_back(row);
        row.clear();
      }
      ended = value == 1;
    } else if (value == 2) {
      return {"delta code used", {}};
    } else {
      if (i + value > b.size()) return {"absolute run past the end of the file", {}};
      row.insert(row.end(), b.begin() + long(i), b.begin() + long(i + value));
      i += value + (value % 2);
    }
    if (int(row.size()) > w) return {"a run crosses the end of a row", {}};
  }
  if (int(bottomUp.size()) != rows) return {"end-of-bitmap after " + std::to_string(bottomUp.size()) + " rows", {}};
  if (i != b.size()) return {"bytes after end-of-bitmap", {}};
  if (i - h.DataOffset != h.DataSize) return {"image size field does not match the stream", {}};
  for (int y = rows - 1; y >= 0; --y)
    r.Indices.insert(r.Indices.end(), bottomUp[size_t(y)].begin(), bottomUp[size_t(y)].end());
  return r;
}

// A null image is handed back for the caller to assert on. Everything else gets one 32-bit format,
// which lets tests compare whole tiles with ==, whatever depth the file has.
QImage Load(const std::string& name) {
  QImage image(QString::fromStdString(ResourcePath(name)));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

int CountColours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(Pixel(image, x, y));
  return int(colours.size());
}

const std::vector<QRgb> kStandard16 = {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
                                       Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
                                       Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
                                       Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};

// ---- file formats ------------------------------------------------------------

struct TFormatCase {
  const char* Name;
  int Width, Height;
  uint32_t Bits, Compression, PaletteEntries;
};

const TFormatCase kFormats[] = {
    {"tiles.bmp", 320, 256, 8, 1, 256},  {"ghost.bmp", 10, 90, 8, 1, 256}, {"intro.bmp", 190, 210, 8, 1, 256},
    {"letters.bmp", 225, 109, 4, 0, 16}, {"brush.bmp", 8, 8, 4, 0, 16},
};

TEST(ResourceFiles, AreBmpFilesOfTheirSizeDepthAndCompression) {
  for (const TFormatCase& c : kFormats) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = ReadBytes(ResourcePath(c.Name));
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    const TBmpHeader h = ParseHeader(bytes);
    EXPECT_EQ(h.FileSize, bytes.size());
    EXPECT_EQ(h.InfoSize, 40u);
    EXPECT_EQ(h.Width, c.Width);
    EXPECT_EQ(h.Height, c.Height) << "positive height: rows stored bottom-up";
    EXPECT_EQ(h.Planes, 1u);
    EXPECT_EQ(h.Bits, c.Bits);
    EXPECT_EQ(h.Compression, c.Compression);
    EXPECT_EQ(h.Palette.size(), c.PaletteEntries);
    // No gap is allowed between palette and pixels: 54 + 4 * 256 = 1078 for the 8-bit files and 54
    // + 4 * 16 = 118 for the 4-bit ones.
    EXPECT_EQ(h.DataOffset, 14 + 40 + 4 * c.PaletteEntries);
    if (c.Compression == 0) {
      // Uncompressed rows are padded to whole 32-bit words. For the font, 225 * 4 = 900 bits round
      // up to 29 words or 116 bytes, and 109 rows make 12644 bytes.
      const uint32_t stride = ((uint32_t(c.Width) * c.Bits + 31) / 32) * 4;
      EXPECT_EQ(bytes.size() - h.DataOffset, stride * uint32_t(c.Height));
    }

    const QImage image = Load(c.Name);
    ASSERT_FALSE(image.isNull()) << "Qt cannot decode it";
    EXPECT_EQ(image.width(), c.Width);
    EXPECT_EQ(image.height(), c.Height);
  }
}

TEST(ResourceFiles, RunLengthStreamsAreWellFormedAndDecodeAsQtDecodesThem) {
  for (const char* name : {"tiles.bmp", "intro.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadBytes(ResourcePath(name));
    ASSERT_GT(bytes.size(), 54u);
    const TBmpHeader h = ParseHeader(bytes);
    const TRleResult rle = DecodeRle8(bytes, h);
    // Must stay ahead of the pixel loop: only a stream without a fault is known to hold Width *
    // Height indices.
    ASSERT_EQ(rle.Fault, "");
    const QImage image = Load(name);
    ASSERT_FALSE(image.isNull());
    int mismatches = 0;
    for (int y = 0; y < h.Height; ++y)
      for (int x = 0; x < h.Width; ++x)
        if (h.Palette.at(rle.Indices[size_t(y * h.Width + x)]) != Pixel(image, x, y)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ResourceFiles, FourBitPicturesUseTheStandardSixteenColours) {
  for (const char* name : {"letters.bmp", "brush.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadBytes(ResourcePath(name));
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(ParseHeader(bytes).Palette, kStandard16);
  }
}

// ---- tile sheet --------------------------------------------------------------

const QRgb kFloor = Rgb(41, 41, 41);
const QRgb kSquareBorder = Rgb(0, 200, 0);
const QRgb kSquareFill = Rgb(0, 136, 0);

// Sides and directions share one numbering, left 0, up 1, right 2 and down 3, so a direction can
// be passed to Edge as a side. In kDx and kDy, y grows downward, which makes up -1.
constexpr int kSideLeft = 0, kSideUp = 1, kSideRight = 2;
const int kDx[4] = {-1, 0, 1, 0};
const int kDy[4] = {0, -1, 0, 1};

class TileSheet : public testing::Test {
 protected:
  // The sheet is decoded once for the whole suite and shared by its tests, which only read it. It
  // is freed after the last of them.
  static void SetUpTestSuite() { Sheet = new QImage(Load("tiles.bmp")); }
  static void TearDownTestSuite() {
    delete Sheet;
    Sheet = nullptr;
  }
  // A fatal failure here keeps the test body from running, so the tests can use Sheet without
  // checking it again.
  void SetUp() override { ASSERT_FALSE(Sheet->isNull()); }

  static QImage Tile(int x, int y) { return Sheet->copy(x, y, 10, 10); }
  static QImage StaticTile(int code) {
    // Codes 18 to 26 lie in the column at x = 32, counted from its top, and the others in the
    // column at x = 0. Code 26 is therefore at (32, 80) and code 17 at (0, 170).
    return code >= 18 && code <= 26 ? Tile(32, (code - 18) * 10) : Tile(0, code * 10);
  }
  static inline QImage* Sheet = nullptr;
};

// Pixels of a 10 x 10 tile that are not floor.
std::vector<std::pair<int, int>> Covered(const QImage& tile) {
  std::vector<std::pair<int, int>> covered;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (Pixel(tile, x, y) != kFloor) covered.push_back({x, y});
  return covered;
}

bool IsOrangeRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 140 && qBlue(c) < 80; }
bool IsViolet(QRgb c) { return qRed(c) > qGreen(c) + 40 && qBlue(c) > qGreen(c) + 60; }
bool IsGrey(QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 24 && std::abs(qGreen(c) - qBlue(c)) < 24; }

// The ghost's pieces: each the outline of the snake's own piece and no bigger, a light ring and a
// dark one so it reads on the floor and over light balls, the middle left open so the player's
// snake and the pills show through, at every zoom since zoom only repeats pixels.
TEST_F(TileSheet, GhostPiecesOutlineTheSnakesOwnAndLeaveTheMiddleOpen) {
  const QImage ghost = Load("ghost.bmp");
  ASSERT_EQ(ghost.size(), QSize(10, 90));
  const QRgb key = Rgb(255, 0, 255);
  EXPECT_EQ(CountColours(ghost), 3);
  for (int code = 18; code <= 26; ++code) {
    const QImage piece = ghost.copy(0, (code - 18) * 10, 10, 10);
    const QImage snake = StaticTile(code);
    std::set<QRgb> used;
    int open = 0, coveredBySnake = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const QRgb g = Pixel(piece, x, y);
        const bool snakeHere = Pixel(snake, x, y) != kFloor;
        coveredBySnake += snakeHere;
        if (g == key) {
          open += snakeHere;
          continue;
        }
        used.insert(g);
        EXPECT_TRUE(snakeHere) << "code " << code << " at " << x << "," << y << " reaches past the snake's piece";
      }
    EXPECT_EQ(used.size(), 2u) << "code " << code;
    // At least a quarter of the piece shows what lies beneath.
    EXPECT_GE(open * 4, coveredBySnake) << "code " << code;
    if (code == 26) {
      for (auto [x, y] : {std::pair{4, 4}, std::pair{5, 5}, std::pair{4, 5}, std::pair{5, 4}})
        EXPECT_EQ(Pixel(piece, x, y), key) << "the body's middle must show through";
    }
  }
  // A head keeps its eyes: more of it is dark on the side it faces than on the side behind.
  const QRgb dark = Rgb(64, 40, 136);
  for (int dir = 0; dir < 4; ++dir) {
    const QImage head = ghost.copy(0, dir * 10, 10, 10);
    int ahead = 0, behind = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        if (Pixel(head, x, y) != dark) continue;
        const int along = (2 * x - 9) * kDx[dir] + (2 * y - 9) * kDy[dir];
        (along > 0 ? ahead : behind) += along != 0;
      }
    EXPECT_GT(ahead, behind + 4) << "dir " << dir;
  }
}

TEST_F(TileSheet, UsesExactlyTwentySevenColours) { EXPECT_EQ(CountColours(*Sheet), 27); }

TEST_F(TileSheet, FloorTileIsPlainFloorColour) { EXPECT_EQ(Covered(StaticTile(0)).size(), 0u); }

// Arms of the wall codes 1..16: left, up, right, down.
const bool kArms[17][4] = {{},
                           {false, false, true, true},
                           {false, true, false, true},
                           {false, true, true, false},
                           {true, false, true, false},
                           {true, true, true, false},
                           {true, false, true, true},
                           {true, true, true, true},
                           {false, true, true, true},
                           {true, false, false, true},
                           {false, false, true, false},
                           {true, true, false, false},
                           {false, true, false, false},
                           {true, true, false, true},
                           {true, false, false, false},
                           {false, false, false, false},
                           {false, false, false, true}};

// The ten pixels along one side of a tile, read left to right or top to bottom.
std::vector<QRgb> Edge(const QImage& tile, int side) {
  std::vector<QRgb> edge;
  for (int i = 0; i < 10; ++i) {
    const bool vertical = side == kSideLeft || side == kSideRight;
    // Left and up read coordinate 0, right and down coordinate 9. A corner pixel belongs to two
    // edges, which is why the cross-section has to have floor at both ends.
    const int at = side == kSideLeft || side == kSideUp ? 0 : 9;
    edge.push_back(vertical ? Pixel(tile, at, i) : Pixel(tile, i, at));
  }
  return edge;
}

// Every arm crosses its side with one and the same cross-section, so any two pieces
// with arms toward each other continue one pipe, whichever way it runs; a side
// without an arm shows only floor, so a pipe never ends against a neighbour's edge.
TEST_F(TileSheet, WallArmsMeetTheirNeighboursSeamlessly) {
  const std::vector<QRgb> section = Edge(StaticTile(4), kSideLeft);
  ASSERT_EQ(section.size(), 10u);
  EXPECT_EQ(section[0], kFloor);
  EXPECT_EQ(section[9], kFloor);
  for (int i = 1; i <= 8; ++i) EXPECT_NE(section[size_t(i)], kFloor) << "eight pixels thick, at " << i;
  // A green tube with a beige core.
  for (int i : {1, 2, 7, 8})
    EXPECT_TRUE(qGreen(section[size_t(i)]) > qRed(section[size_t(i)]) &&
                qGreen(section[size_t(i)]) > qBlue(section[size_t(i)]))
        << "green at " << i;
  for (int i : {4, 5}) {
    const QRgb c = section[size_t(i)];
    EXPECT_TRUE(qRed(c) > 150 && qRed(c) >= qGreen(c) && qGreen(c) > qBlue(c) + 20) << "beige at " << i;
  }

  const std::vector<QRgb> floorEdge(10, kFloor);
  for (int code = 1; code <= 16; ++code)
    for (int side = 0; side < 4; ++side) {
      SCOPED_TRACE("code " + std::to_string(code) + ", side " + std::to_string(side));
      EXPECT_EQ(Edge(StaticTile(code), side), kArms[code][side] ? section : floorEdge);
    }
}

TEST_F(TileSheet, StraightWallsRunUnchangedAlongTheirLength) {
  const QImage horizontal = StaticTile(4), vertical = StaticTile(2);
  for (int i = 0; i < 10; ++i) {
    // Each one-pixel slice is compared with the first, so a repeated tile shows no seam or shading
    // along the pipe.
    EXPECT_EQ(horizontal.copy(i, 0, 1, 10), horizontal.copy(0, 0, 1, 10)) << "column " << i;
    EXPECT_EQ(vertical.copy(0, i, 10, 1), vertical.copy(0, 0, 10, 1)) << "row " << i;
  }
}

TEST_F(TileSheet, WallPostIsCentredEightPixelsAcross) {
  // The box starts inside out, so the first covered pixel sets all four bounds, and a tile without
  // any would fail the checks below.
  int left = 10, top = 10, right = -1, bottom = -1;
  for (auto [x, y] : Covered(StaticTile(15))) {
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x), bottom = std::max(bottom, y);
  }
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(right, 8);
  EXPECT_EQ(bottom, 8);
}

TEST_F(TileSheet, PillIsALightBlueDiamondFivePixelsAcross) {
  const QImage pill = StaticTile(17);
  const auto covered = Covered(pill);
  ASSERT_EQ(covered.size(), 13u);  // rows of 1, 3, 5, 3 and 1
  int cx = 0, cy = 0;
  for (auto [x, y] : covered) cx += x, cy += y;
  // For a whole diamond the mean is exactly its centre, so the integer division loses nothing.
  cx /= 13, cy /= 13;
  for (auto [x, y] : covered) {
    // Exactly 1 + 4 + 8 = 13 pixels lie within two steps of a centre. With 13 covered pixels, this
    // limit leaves room for no shape but the full diamond.
    EXPECT_LE(std::abs(x - cx) + std::abs(y - cy), 2) << x << "," << y;
    const QRgb c = Pixel(pill, x, y);
    EXPECT_TRUE(qBlue(c) > 150 && qBlue(c) > qRed(c) && qBlue(c) >= qGreen(c)) << x << "," << y;
  }
}

// The mean position of the pixels that pass a test, relative to the tile's middle.
struct TCentroid {
  // Coordinates count from 4.5, the middle of pixels 0 to 9, so a negative X lies to the left and
  // a negative Y above. With no matching pixel the mean stays at 0, so callers that need matches
  // check Count or a distance from the middle.
  double X = 0, Y = 0;
  int Count = 0;
};
template <typename F>
TCentroid CentroidOf(const QImage& tile, F test) {
  TCentroid c;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (test(Pixel(tile, x, y))) c.X += x - 4.5, c.Y += y - 4.5, ++c.Count;
  if (c.Count > 0) c.X /= c.Count, c.Y /= c.Count;
  return c;
}

TEST_F(TileSheet, HeadsAreBallsWithTwoEyesOnTheSideTheyFace) {
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const QImage head = StaticTile(18 + d);
    // Filling the square: it touches all four sides.
    EXPECT_NE(Pixel(head, 4, 0), kFloor);
    EXPECT_NE(Pixel(head, 4, 9), kFloor);
    EXPECT_NE(Pixel(head, 0, 4), kFloor);
    EXPECT_NE(Pixel(head, 9, 4), kFloor);
    // The mean is multiplied by the step of direction d to get its distance toward that side. One
    // formula then serves all four heads: for d = 0 it is -X, for d = 3 it is Y.
    const TCentroid pupils = CentroidOf(head, IsOrangeRed);
    const TCentroid rims = CentroidOf(head, IsViolet);
    EXPECT_EQ(pupils.Count, 2);
    EXPECT_GE(rims.Count, 8);
    // Toward d, and one eye on either side of the middle line.
    EXPECT_GT(pupils.X * kDx[d] + pupils.Y * kDy[d], 1.5);
    // Measures the offset across the direction of view. For a head looking up it is -X, and pupils
    // at x = 3 and x = 6 give -1.5 and 1.5, which cancel out.
    EXPECT_NEAR(pupils.X * kDy[d] - pupils.Y * kDx[d], 0, 0.01);
    EXPECT_GT(rims.X * kDx[d] + rims.Y * kDy[d], 1.5);
  }
}

TEST_F(TileSheet, BodyIsAWhiteAndGreyBallFillingTheSquare) {
  const QImage body = StaticTile(26);
  EXPECT_NE(Pixel(body, 4, 0), kFloor);
  EXPECT_NE(Pixel(body, 5, 9), kFloor);
  EXPECT_NE(Pixel(body, 0, 5), kFloor);
  EXPECT_NE(Pixel(body, 9, 4), kFloor);
  bool white = false;
  for (auto [x, y] : Covered(body)) {
    const QRgb c = Pixel(body, x, y);
    EXPECT_TRUE(IsGrey(c)) << x << "," << y;
    // Pure white has to occur at least once, since the grey test alone would also accept a ball
    // without any highlight.
    white = white || c == Rgb(255, 255, 255);
  }
  EXPECT_TRUE(white);
}

// A tail points away from the body: its round end lies against the side toward d and
// its tip at the other side.
TEST_F(TileSheet, TailsAreGreyDropsWithTheirThickEndTowardTheBody) {
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const QImage tail = StaticTile(22 + d);
    const auto covered = Covered(tail);
    ASSERT_FALSE(covered.empty());
    for (auto [x, y] : covered) EXPECT_TRUE(IsGrey(Pixel(tail, x, y))) << x << "," << y;
    // Counts covered pixels whatever their shade, so the mean shows to which side the bulk of the
    // drop leans.
    const TCentroid mass = CentroidOf(tail, [](QRgb c) { return c != kFloor; });
    EXPECT_GT(mass.X * kDx[d] + mass.Y * kDy[d], 0.5);
    // (d + 2) % 4 is the opposite side: up (1) gives down (3), and down gives up.
    const std::vector<QRgb> thick = Edge(tail, d), tip = Edge(tail, (d + 2) % 4);
    // Ten minus the floor pixels is the number covered along that side, at least 4 at the round
    // end and at most 2 at the tip.
    EXPECT_GE(10 - std::count(thick.begin(), thick.end(), kFloor), 4);
    EXPECT_LE(10 - std::count(tip.begin(), tip.end(), kFloor), 2);
  }
}

struct TStrip {
  std::string Name;
  int X, Y, StaticCode, Dir;  // Dir -1: the body, which has no direction
};

std::vector<TStrip> AppearStrips() {
  std::vector<TStrip> strips{{"body", 96, 0, 26, -1}};
  for (int d = 0; d < 4; ++d) {
    // Strips stand 17 pixels apart, at x = 113, 130, 147 and 164. Each has seven frames of 10
    // pixels, so the tails begin at y = 70, right below the heads.
    strips.push_back({"head " + std::to_string(d), 113 + 17 * d, 0, 18 + d, d});
    strips.push_back({"tail " + std::to_string(d), 113 + 17 * d, 70, 22 + d, d});
  }
  return strips;
}

bool IsGreenSquare(QRgb c) { return c == kSquareBorder || c == kSquareFill; }

TEST_F(TileSheet, AppearStripsGrowThePieceOnAGreenSquareIntoItsStaticTile) {
  for (const TStrip& s : AppearStrips()) {
    SCOPED_TRACE(s.Name);
    // Frame 0 is the bare square. Checking it first gives the pixel count below its starting point
    // of zero.
    const QImage square = Tile(s.X, s.Y);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool border = x == 0 || y == 0 || x == 9 || y == 9;
        ASSERT_EQ(Pixel(square, x, y), border ? kSquareBorder : kSquareFill) << x << "," << y;
      }
    int grown = 0;
    for (int frame = 1; frame <= 5; ++frame) {
      const QImage f = Tile(s.X, s.Y + 10 * frame);
      int piece = 0;
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) piece += IsGreenSquare(Pixel(f, x, y)) ? 0 : 1;
      // Every frame has to cover strictly more of the green than the one before, so a repeated
      // frame or two swapped ones fail.
      EXPECT_GT(piece, grown) << "frame " << frame;
      grown = piece;
      // Still on the square: its corners stay green.
      for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}})
        EXPECT_EQ(Pixel(f, x, y), kSquareBorder) << "frame " << frame;
    }
    // The last frame must equal the static tile pixel for pixel, so nothing jumps when the
    // animation gives way to it.
    EXPECT_EQ(Tile(s.X, s.Y + 60), StaticTile(s.StaticCode)) << "frame 6";
  }
}

TEST_F(TileSheet, GrowingHeadsLookTheWayTheyWillFace) {
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    // Starts at frame 3, the first in which the eyes are required. The limit is 0.9 and not the
    // 1.5 of the finished head, as the eyes of a smaller head lie nearer to the middle.
    for (int frame = 3; frame <= 5; ++frame) {
      const TCentroid pupils = CentroidOf(Tile(113 + 17 * d, 10 * frame), IsOrangeRed);
      EXPECT_EQ(pupils.Count, 2) << "frame " << frame;
      EXPECT_GT(pupils.X * kDx[d] + pupils.Y * kDy[d], 0.9) << "frame " << frame;
    }
  }
}

// Columns of a vanish frame that hold sparkle pixels.
int SparkleWidth(const QImage& frame) {
  // Counts the columns touched and not how far apart they are, so a gap between two sparkling
  // columns does not add to the width.
  int columns = 0;
  for (int x = 0; x < 10; ++x) {
    bool any = false;
    for (int y = 0; y < 10; ++y) any = any || Pixel(frame, x, y) != kFloor;
    columns += any ? 1 : 0;
  }
  return columns;
}

TEST_F(TileSheet, VanishSparkleWidensNarrowsWidensAndEndsOnTheFloor) {
  std::vector<int> widths;
  for (int frame = 0; frame < 14; ++frame) {
    // The strip starts at y = 97, below the head, tail and body tiles in the same column. Its 14
    // frames end at y = 236, inside the sheet's 256 rows.
    const QImage f = Tile(32, 97 + 10 * frame);
    widths.push_back(SparkleWidth(f));
    for (auto [x, y] : Covered(f)) {
      const QRgb c = Pixel(f, x, y);
      EXPECT_TRUE(qBlue(c) >= qRed(c) && qBlue(c) >= qGreen(c) && qBlue(c) > 100)
          << "blue or white, frame " << frame << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(widths[0], 1);
  EXPECT_EQ(widths[8], 1);
  for (int frame : {0, 8}) {
    const QImage f = Tile(32, 97 + 10 * frame);
    // Together with the width of 1, ten covered pixels can only be one complete column.
    EXPECT_EQ(Covered(f).size(), 10u) << "a streak from top to bottom, frame " << frame;
  }
  for (int frame : {4, 12})
    EXPECT_EQ(Covered(Tile(32, 97 + 10 * frame)).size(), 100u) << "full square, frame " << frame;
  for (int frame = 1; frame <= 12; ++frame) {
    // Frames 1 to 4 widen, 5 to 8 narrow and 9 to 12 widen again. Frame 13 is left out here and
    // compared with the floor tile below.
    const bool widening = frame <= 4 || frame > 8;
    if (widening)
      EXPECT_GT(widths[size_t(frame)], widths[size_t(frame - 1)]) << "frame " << frame;
    else
      EXPECT_LT(widths[size_t(frame)], widths[size_t(frame - 1)]) << "frame " << frame;
  }
  EXPECT_EQ(Tile(32, 97 + 130), StaticTile(0)) << "frame 13";
}

// ---- message board pictures ----------------------------------------------------

const QRgb kBlack = Rgb(0, 0, 0);
// One colour for two things: an unlit dot on the grid and the halo around a lit one. Only the
// position tells them apart.
const QRgb kUnlit = Rgb(0, 128, 0);
const QRgb kLit = Rgb(0, 255, 0);

class Letters : public testing::Test {
 protected:
  void SetUp() override {
    Font = Load("letters.bmp");
    Brush = Load("brush.bmp");
    ASSERT_FALSE(Font.isNull());
    ASSERT_FALSE(Brush.isNull());
  }
  QImage Cell(int code) const { return Font.copy(((code - 32) % 16) * 14, ((code - 32) / 16) * 18, 14, 18); }
  QImage Font, Brush;
};

TEST_F(Letters, BrushIsADarkGreenDotOnEveryEvenPixel) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Pixel(Brush, x, y), x % 2 == 0 && y % 2 == 0 ? kUnlit : kBlack) << x << "," << y;
}

// Dots on every even (x, y), lit only inside a glyph's 5 x 7 matrix; every other pixel
// dark green exactly where it touches a lit dot, black elsewhere. That leaves no room
// for the key colour and keeps the last row and column black.
TEST_F(Letters, DotsLieOnTheBoardGridWithAHaloAroundEachLitDot) {
  for (int y = 0; y < Font.height(); ++y)
    for (int x = 0; x < Font.width(); ++x) {
      const QRgb c = Pixel(Font, x, y);
      // Sixteen cells of 14 and six of 18 fill 224 x 108, so column 224 and row 108 belong to no
      // cell. Both numbers are even and would otherwise be expected to carry dots.
      const bool spare = x == 224 || y == 108;
      if (x % 2 == 0 && y % 2 == 0 && !spare) {
        const int cx = x % 14, cy = y % 18;
        // On even coordinates, 2 to 10 gives the five columns and 4 to 16 the seven rows. Cell
        // sizes are even, so a dot that is even on the sheet is even within its cell too.
        const bool inMatrix = cx >= 2 && cx <= 10 && cy >= 4 && cy <= 16;
        if (inMatrix)
          ASSERT_TRUE(c == kLit || c == kUnlit) << x << "," << y;
        else
          ASSERT_EQ(c, kUnlit) << x << "," << y;
        continue;
      }
      bool touchesLit = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < Font.width() && ny < Font.height())
            touchesLit = touchesLit || Pixel(Font, nx, ny) == kLit;
        }
      ASSERT_EQ(c, touchesLit ? kUnlit : kBlack) << x << "," << y;
    }
  // Black, dark green and bright green must all occur, which a font without any lit dot would not
  // satisfy.
  EXPECT_EQ(CountColours(Font), 3);
}

TEST_F(Letters, SpaceAndCode127AreThePatternAlone) {
  QImage pattern(14, 18, QImage::Format_RGB32);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 14; ++x) pattern.setPixel(x, y, Brush.pixel(x % 8, y % 8));
  // The 8 x 8 brush is repeated from the cell's own corner. The pattern repeats every two pixels
  // and cells start at even positions, so this matches the grid of the whole sheet.
  EXPECT_EQ(Cell(' '), pattern);
  EXPECT_EQ(Cell(127), pattern);
}

TEST_F(Letters, LowerCaseCellsHoldTheCapitals) {
  for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(Cell(c), Cell(c - 'a' + 'A')) << char(c);
}

// Every character the game can print lights some dots, and no two of them look alike.
TEST_F(Letters, EveryPrintableCharacterHasItsOwnShape) {
  std::vector<int> codes;
  for (int c = 33; c <= 126; ++c)
    if (c < 'a' || c > 'z') codes.push_back(c);
  for (int c : codes) {
    const QImage cell = Cell(c);
    int lit = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 14; ++x) lit += Pixel(cell, x, y) == kLit ? 1 : 0;
    EXPECT_GT(lit, 0) << char(c);
  }
  for (size_t i = 0; i < codes.size(); ++i)
    for (size_t j = i + 1; j < codes.size(); ++j)
      EXPECT_NE(Cell(codes[i]), Cell(codes[j])) << char(codes[i]) << " and " << char(codes[j]);
}

// ---- intro picture -------------------------------------------------------------

// Not a blank card: its blue lettering, orange dots and green snake are all there.
TEST(IntroPicture, ShowsBlueLetteringOrangeDotsAndAGreenSnake) {
  const QImage intro = Load("intro.bmp");
  ASSERT_FALSE(intro.isNull());
  int blue = 0, orange = 0, green = 0;
  // Leaves out a border of 10 pixels on every side of the 190 x 210 picture, so a coloured frame
  // cannot add to the counts.
  for (int y = 10; y < 200; ++y)
    for (int x = 10; x < 180; ++x) {
      const QColor c = QColor::fromRgb(Pixel(intro, x, y));
      const int hue = c.hsvHue(), sat = c.hsvSaturation(), val = c.value();
      // Pale and dark pixels are dropped before the hue is looked at, since theirs says little; a
      // pure grey has no hue, and Qt reports -1 for it.
      if (sat < 120 || val < 120) continue;
      if (hue >= 200 && hue <= 240) ++blue;
      if (hue >= 20 && hue <= 40) ++orange;
      if (hue >= 90 && hue <= 140) ++green;
    }
  // Lower limits only, out of 170 * 190 = 32300 pixels looked at, so the artwork can change in
  // detail as long as each colour still covers a visible area.
  EXPECT_GT(blue, 1500);
  EXPECT_GT(orange, 1000);
  EXPECT_GT(green, 200);
}

}  // namespace

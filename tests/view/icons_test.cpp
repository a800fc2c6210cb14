// The committed desktop icons as a desktop reads them: PNG files at every size the icon theme
// asks for, each a whole-pixel enlargement of the 16 or the 24 (never smoothed), in the tile
// sheet's colours, the 24 built from the game's own tiles.
#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <set>
#include <string>

namespace {

// A file that can't be read gives a null image of size 0 x 0, which the size assertions catch.
// ARGB32 keeps the alpha unmultiplied, so pixels compare exactly.
QImage Icon(int size) {
  return QImage(QString::fromStdString(std::string(ZUMBRAX_SOURCE_DIR) + "/resources/icons/zumbrax-" +
                                       std::to_string(size) + ".png"))
      .convertToFormat(QImage::Format_ARGB32);
}

// RGB32 pixels read back with full alpha, so they can equal opaque icon pixels.
QImage Tiles() {
  return QImage(QString(ZUMBRAX_SOURCE_DIR) + "/resources/tiles.bmp").convertToFormat(QImage::Format_RGB32);
}

struct TEnlargement {
  int Size, Design, Factor;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TEnlargement.
void PrintTo(const TEnlargement& e, std::ostream* os) { *os << e.Size << " from " << e.Design; }

class IconSize : public testing::TestWithParam<TEnlargement> {};

TEST_P(IconSize, IsItsDesignEnlargedByWholePixelsInTheMiddleOfASeeThroughSquare) {
  const TEnlargement e = GetParam();
  const QImage icon = Icon(e.Size);
  const QImage design = Icon(e.Design);
  ASSERT_EQ(icon.size(), QSize(e.Size, e.Size));
  ASSERT_EQ(design.size(), QSize(e.Design, e.Design));
  // What the enlarged design leaves over is split evenly: 128 from 24 by 5 fills 120 and leaves 4
  // on each side.
  const int margin = (e.Size - e.Design * e.Factor) / 2;
  int wrong = 0;
  for (int y = 0; y < e.Size; ++y)
    for (int x = 0; x < e.Size; ++x) {
      // Division truncates toward zero, so pixels just left of the margin also give 0: with margin
      // 4 and factor 5, x = 3 yields dx = 0. That is why inside tests x and y against the margin
      // as well.
      const int dx = (x - margin) / e.Factor, dy = (y - margin) / e.Factor;
      const bool inside = x >= margin && y >= margin && dx < e.Design && dy < e.Design;
      wrong += inside ? icon.pixel(x, y) != design.pixel(dx, dy) : qAlpha(icon.pixel(x, y)) != 0;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corners are rounded off";
  EXPECT_EQ(qAlpha(icon.pixel(e.Size / 2, e.Size / 2)), 255);
}

// The 16 and 24 rows compare an icon with itself, so for them only the size, corner and centre
// checks can fail.
INSTANTIATE_TEST_SUITE_P(Icons, IconSize,
                         testing::Values(TEnlargement{16, 16, 1}, TEnlargement{24, 24, 1}, TEnlargement{32, 16, 2},
                                         TEnlargement{48, 24, 2}, TEnlargement{64, 16, 4}, TEnlargement{128, 24, 5},
                                         TEnlargement{256, 24, 10}),
                         [](const testing::TestParamInfo<TEnlargement>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so each size may appear once.
                           return "Size" + std::to_string(info.param.Size);
                         });

TEST(Icons, AreOpaqueOrSeeThroughInTheTileSheetsColours) {
  const QImage tiles = Tiles();
  ASSERT_FALSE(tiles.isNull());
  std::set<QRgb> sheet;
  for (int y = 0; y < tiles.height(); ++y)
    for (int x = 0; x < tiles.width(); ++x) sheet.insert(tiles.pixel(x, y) | 0xFF000000u);
  // The two designs are enough, since the larger icons are checked against them pixel by pixel
  // above.
  for (int size : {16, 24}) {
    const QImage icon = Icon(size);
    int stray = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb p = icon.pixel(x, y);
        // Partial alpha counts as stray even when the colour is in the sheet.
        stray += qAlpha(p) != 0 && (qAlpha(p) != 255 || !sheet.count(p));
      }
    EXPECT_EQ(stray, 0) << size;
  }
}

// The head looks at the pill, the tail points away from the body: the game's tiles as they stand.
TEST(Icons, TwentyFourIsThePillHeadTailAndBodyTilesInsideTheWall) {
  const QImage tiles = Tiles();
  const QImage icon = Icon(24);
  // Four 10 x 10 cells fill columns and rows 2 to 21, leaving a rim of 2 for the wall. For the
  // second cell, icon pixel (15, 6) must equal sheet pixel (35, 4).
  struct TCell {
    int Left, Top, SheetX, SheetY;
  } cells[] = {{2, 2, 0, 170}, {12, 2, 32, 0}, {2, 12, 32, 60}, {12, 12, 32, 80}};
  for (const TCell& c : cells) {
    int wrong = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        wrong += icon.pixel(c.Left + x, c.Top + y) != tiles.pixel(c.SheetX + x, c.SheetY + y);
    EXPECT_EQ(wrong, 0) << "cell at " << c.Left << ", " << c.Top;
  }
}

}  // namespace

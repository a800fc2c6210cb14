// The built-in pictures: found by name in any letter case, decoded pixel for pixel, and a clear
// error for a name that is not there. Also the desktop's button face colour.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

#include "graphics.h"
#include "resource_bitmap.h"

namespace {

// The probe picture that the test program carries: 5 x 3, 8 bits per pixel, RLE8 like the tile
// sheet, and each pixel a colour of its own so a flipped or shifted decode shows.
TColor ProbePixel(int x, int y) {
  const int i = y * 5 + x;
  return RGBColor(static_cast<uint8_t>(10 * i), static_cast<uint8_t>(200 - 13 * i), static_cast<uint8_t>(7 * i + 3));
}

TEST(LoadFromResourceName, DecodesEveryPixelInPlace) {
  TBitmap b;
  LoadFromResourceName(b, "probe");
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(b.Pixel(x, y), ProbePixel(x, y)) << "at " << x << ", " << y;
      EXPECT_EQ(b.Bits()[y * 5 + x] >> 24, 0xFFu);
    }
}

TEST(LoadFromResourceName, MatchesTheNameInAnyLetterCase) {
  for (const char* name : {"probe", "PROBE", "Probe", "pRoBe"}) {
    SCOPED_TRACE(name);
    TBitmap b(2, 2);
    LoadFromResourceName(b, name);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Pixel(4, 2), ProbePixel(4, 2));
  }
}

TEST(LoadFromResourceName, ReplacesThePictureAndReportsTheWholeOfIt) {
  TBitmap b(40, 40);
  std::vector<TRect> changes;
  b.Canvas().OnChange = [&](const TRect& r) { changes.push_back(r); };
  LoadFromResourceName(b, "Probe");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0] == Rect(0, 0, 5, 3));
}

TEST(LoadFromResourceName, AnUnknownNameIsAnErrorThatNamesIt) {
  // The extension is not part of a resource's name, and a name must match whole.
  for (const std::string name : {"nosuchpicture", "probe.bmp", "prob", "probes", ""}) {
    SCOPED_TRACE(name);
    TBitmap b(3, 2);
    b.SetPixel(1, 1, clRed);
    try {
      LoadFromResourceName(b, name);
      ADD_FAILURE() << "loaded a picture that does not exist";
    } catch (const EResNotFound& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    // The bitmap is left as it was.
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(1, 1), clRed);
  }
}

struct TGamePicture {
  const char* Name;  // as the game asks for it
  int Width;
  int Height;
};

void PrintTo(const TGamePicture& p, std::ostream* os) { *os << p.Name << " " << p.Width << " x " << p.Height; }

class GamePicture : public testing::TestWithParam<TGamePicture> {};

// The pictures come from the art generator; until a file is there, its check waits. Once it is
// there, the build compiles it in and it must load under every spelling of its name.
TEST_P(GamePicture, LoadsWithItsSizeUnderAnyCase) {
  const TGamePicture& p = GetParam();
  std::string lower = p.Name, upper = p.Name;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!std::filesystem::exists(std::filesystem::path(ZUMBRAX_SOURCE_DIR) / "resources" / (lower + ".bmp")))
    GTEST_SKIP() << "resources/" << lower << ".bmp is not there yet";
  for (const std::string& name : {std::string(p.Name), lower, upper}) {
    SCOPED_TRACE(name);
    TBitmap b;
    LoadFromResourceName(b, name);
    EXPECT_EQ(b.Width(), p.Width);
    EXPECT_EQ(b.Height(), p.Height);
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, GamePicture,
                         testing::Values(TGamePicture{"tiles", 320, 256}, TGamePicture{"intro", 190, 210},
                                         TGamePicture{"LETTERS", 225, 109}, TGamePicture{"BRUSH", 8, 8}),
                         [](const testing::TestParamInfo<TGamePicture>& info) { return std::string(info.param.Name); });

TEST(ClBtnFace, WithoutAnApplicationIsTheStandardGrey) {
  if (QCoreApplication::instance()) GTEST_SKIP() << "an application object exists in this process";
  EXPECT_EQ(clBtnFace(), RGBColor(212, 208, 200));
}

TEST(ClBtnFace, FollowsTheApplicationsPalette) {
  if (QCoreApplication::instance()) GTEST_SKIP() << "an application object exists in this process";
  int argc = 1;
  char arg0[] = "test_platform";
  char* argv[] = {arg0, nullptr};
  QGuiApplication app(argc, argv);
  QPalette palette = QGuiApplication::palette();
  palette.setColor(QPalette::Button, QColor(17, 34, 51));
  QGuiApplication::setPalette(palette);
  EXPECT_EQ(clBtnFace(), RGBColor(17, 34, 51));
}

}  // namespace

// The tile renderer on an in-memory playfield image and a synthetic tile sheet whose every pixel
// names its own position, so each painted square tells which part of the sheet it came from.
// Copies are counted through the image's change reports.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game.h"
#include "graphics.h"
#include "levels.h"
#include "playfield.h"
#include "tile_renderer.h"

static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

namespace {

using TSource = std::pair<int, int>;       // top-left corner of a square in the tile sheet
using TExpected = std::optional<TSource>;  // what one pass paints into the cell; none: nothing

TColor SheetColour(int x, int y) {
  return RGBColor(static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y), static_cast<uint8_t>(1 + (x >> 8)));
}

TRect Square(int x, int y) { return Rect((x - 1) * 10, (y - 1) * 10, x * 10, y * 10); }

// The static tile of every code, as the sheet's layout places them.
const TSource kStaticTile[tcCodeCount] = {
    {0, 0},  {0, 10},  {0, 20},  {0, 30},  {0, 40},  {0, 50},  {0, 60},  {0, 70},  {0, 80},
    {0, 90}, {0, 100}, {0, 110}, {0, 120}, {0, 130}, {0, 140}, {0, 150}, {0, 160}, {0, 170},
    {32, 0}, {32, 10}, {32, 20}, {32, 30}, {32, 40}, {32, 50}, {32, 60}, {32, 70}, {32, 80},
};

class TileRenderer : public testing::Test {
 protected:
  void SetUp() override {
    for (int y = 0; y < sheet_.Height(); ++y)
      for (int x = 0; x < sheet_.Width(); ++x) sheet_.SetPixel(x, y, SheetColour(x, y));
    screen_.Canvas().OnChange = [this](const TRect& r) { painted_.push_back(r); };
  }

  // A maze of these codes, row by row, every cell marked as not drawn, as a maze load leaves it.
  void Layout(int width, int height, const std::vector<int32_t>& codes) {
    game.Playfield.Width = width;
    game.Playfield.Height = height;
    for (int y = 1; y <= height; ++y)
      for (int x = 1; x <= width; ++x) {
        game.Playfield.Cell(x, y).Code = codes[static_cast<size_t>((y - 1) * width + (x - 1))];
        game.Playfield.Cell(x, y).DrawnCode = -1;
      }
  }

  // One pass of the game's animations with the renderer's painting of it; the squares it copied,
  // in order.
  std::vector<TRect> Pass() {
    painted_.clear();
    game.PassPlayfield();
    DrawPlayfield(screen_.Canvas(), sheet_.Canvas(), game.PlayfieldPass);
    return painted_;
  }

  // The sheet square that the cell's square shows, if it shows one whole.
  TExpected Shown(int x, int y) const {
    const TRect r = Square(x, y);
    const TColor corner = screen_.Pixel(r.Left, r.Top);
    const int blue = static_cast<int>(corner & 0xFF);
    if (blue == 0) return std::nullopt;
    const TSource s{static_cast<int>(corner >> 16) + ((blue - 1) << 8), static_cast<int>((corner >> 8) & 0xFF)};
    for (int dy = 0; dy < 10; ++dy)
      for (int dx = 0; dx < 10; ++dx)
        if (screen_.Pixel(r.Left + dx, r.Top + dy) != SheetColour(s.first + dx, s.second + dy)) return std::nullopt;
    return s;
  }

  // Runs one pass per entry over a one-cell maze and checks what each paints; `before(pass)`
  // runs ahead of each pass (1-based) to change the cell in mid-animation.
  void ExpectPasses(const std::vector<TExpected>& expected, const std::function<void(int)>& before = {}) {
    for (size_t i = 0; i < expected.size(); ++i) {
      const int pass = static_cast<int>(i) + 1;
      SCOPED_TRACE(testing::Message() << "pass " << pass);
      if (before) before(pass);
      const std::vector<TRect> copies = Pass();
      if (!expected[i]) {
        EXPECT_TRUE(copies.empty());
        continue;
      }
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(copies[0], Square(1, 1));
      EXPECT_EQ(Shown(1, 1), expected[i]);
    }
  }

  TGame game;
  TBitmap sheet_{320, 256};
  TBitmap screen_{300, 400};  // room for the largest maze
  std::vector<TRect> painted_;
};

// Seven frames down the strip, then the static tile once, then nothing.
std::vector<TExpected> AppearPasses(int originX, int originY, TSource staticTile) {
  std::vector<TExpected> passes;
  for (int n = 0; n <= 6; ++n) passes.push_back(TSource{originX, originY + 10 * n});
  passes.push_back(staticTile);
  passes.push_back(std::nullopt);
  return passes;
}

// Fourteen frames, each held for two passes, then the static tile once, then nothing.
std::vector<TExpected> VanishPasses(TSource staticTile) {
  std::vector<TExpected> passes;
  for (int n = 0; n <= 13; ++n) {
    passes.push_back(TSource{32, 97 + 10 * n});
    if (n < 13) passes.push_back(std::nullopt);
  }
  passes.push_back(staticTile);
  passes.push_back(std::nullopt);
  return passes;
}

TEST_F(TileRenderer, FirstPassPaintsEveryCellRowByRowWithItsTile) {
  std::vector<int32_t> codes;
  for (int32_t c = 0; c < tcCodeCount; ++c) codes.push_back(c);
  for (int32_t c = tcCodeCount - 1; c >= 0; --c) codes.push_back(c);
  Layout(tcCodeCount, 2, codes);
  // A cell beyond the maze's width is never looked at.
  game.Playfield.Cell(tcCodeCount + 1, 1) = {};
  game.Playfield.Cell(tcCodeCount + 1, 1).DrawnCode = -1;

  const std::vector<TRect> copies = Pass();

  std::vector<TRect> rowByRow;
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= tcCodeCount; ++x) rowByRow.push_back(Square(x, y));
  EXPECT_EQ(copies, rowByRow);
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= tcCodeCount; ++x) {
      const int32_t code = game.Playfield.Cell(x, y).Code;
      EXPECT_EQ(Shown(x, y), kStaticTile[code]) << "code " << code;
      EXPECT_EQ(game.Playfield.Cell(x, y).DrawnCode, code);
    }
  EXPECT_EQ(game.Playfield.Cell(tcCodeCount + 1, 1).DrawnCode, -1);
  EXPECT_EQ(Shown(tcCodeCount + 1, 1), std::nullopt);

  EXPECT_TRUE(Pass().empty()) << "nothing changed, so nothing is copied";
}

TEST_F(TileRenderer, AfterAMazeLoadOnlyTheAppearingSnakeIsRepainted) {
  game.LoadMaze(1);
  for (int y = 1; y <= game.Playfield.Height; ++y)
    for (int x = 1; x <= game.Playfield.Width; ++x) game.Playfield.Cell(x, y).DrawnCode = -1;
  game.PrepareSnake();

  std::vector<TRect> snake;
  for (int y = 1; y <= game.Playfield.Height; ++y)
    for (int x = 1; x <= game.Playfield.Width; ++x)
      if (IsSnakeCode(game.Playfield.Cell(x, y).Code)) snake.push_back(Square(x, y));
  ASSERT_FALSE(snake.empty());

  EXPECT_EQ(Pass().size(), static_cast<size_t>(game.Playfield.Width * game.Playfield.Height));
  for (int y = 1; y <= game.Playfield.Height; ++y)
    for (int x = 1; x <= game.Playfield.Width; ++x) {
      const TCell& cell = game.Playfield.Cell(x, y);
      const TSource want = cell.Animating ? TSource{cell.FrameOriginX, cell.FrameOriginY} : kStaticTile[cell.Code];
      EXPECT_EQ(Shown(x, y), want) << "cell " << x << ", " << y;
    }

  EXPECT_EQ(Pass(), snake) << "only frames that are due";
}

TEST_F(TileRenderer, APillTurningIntoAHeadIsRepaintedOnceWithTheHead) {
  Layout(3, 1, {tcPill, tcPill, tcEmpty});
  Pass();
  game.Playfield.Cell(2, 1).Code = tcHead + dirRight;

  EXPECT_EQ(Pass(), std::vector<TRect>{Square(2, 1)});
  EXPECT_EQ(Shown(2, 1), (TSource{32, 20}));
  EXPECT_TRUE(Pass().empty());
}

struct TAppearCase {
  const char* Name;
  int32_t Code;
  int OriginX, OriginY;
};

TEST_F(TileRenderer, AppearShowsSevenFramesThenTheStaticTile) {
  const TAppearCase cases[] = {
      {"head left", tcHead + dirLeft, 113, 0},
      {"head down", tcHead + dirDown, 164, 0},
      {"tail up", tcTail + dirUp, 130, 70},
      {"tail right", tcTail + dirRight, 147, 70},
      {"body", tcBody, 96, 0},
  };
  for (const TAppearCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Layout(1, 1, {c.Code});
    TCell& cell = game.Playfield.Cell(1, 1);
    StartAppear(cell, c.OriginX, c.OriginY);
    ExpectPasses(AppearPasses(c.OriginX, c.OriginY, kStaticTile[c.Code]), [&](int pass) {
      // The seventh pass paints the last frame and ends the animation.
      EXPECT_EQ(cell.Animating, pass <= 7);
      if (pass == 8) {
        EXPECT_EQ(cell.DrawnCode, c.Code - 1);
      }
    });
  }
}

TEST_F(TileRenderer, VanishPaintsEveryOtherPassThenTheFloor) {
  const struct {
    const char* Name;
    int32_t Code;
    int AppearPassesFirst;  // passes of an appear animation that the vanish cuts short
  } cases[] = {
      {"body", tcBody, 0},
      {"already floor", tcEmpty, 0},
      {"restarts a running appear", tcHead + dirUp, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Layout(1, 1, {c.Code});
    TCell& cell = game.Playfield.Cell(1, 1);
    Pass();
    if (c.AppearPassesFirst > 0) {
      StartAppear(cell, 130, 0);
      for (int i = 0; i < c.AppearPassesFirst; ++i) Pass();
      ASSERT_TRUE(cell.Animating);
    }
    game.StartVanish(1, 1);
    ExpectPasses(VanishPasses(kStaticTile[tcEmpty]), [&](int pass) {
      EXPECT_EQ(cell.Animating, pass <= 27);
      if (pass == 28) {
        EXPECT_EQ(cell.DrawnCode, -1);
      }
    });
  }
}

TEST_F(TileRenderer, ACodeChangedDuringAnAnimationShowsOnlyAfterIt) {
  const struct {
    const char* Name;
    bool Vanish;
    int ChangeBeforePass;
    int32_t NewCode;
  } cases[] = {
      {"appear, head moves on", false, 4, tcBody},
      {"appear, changed before the last frame", false, 7, tcPill},
      {"vanish, a head enters", true, 6, tcHead + dirLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Layout(1, 1, {c.Vanish ? tcBody : tcHead + dirRight});
    Pass();
    if (c.Vanish)
      game.StartVanish(1, 1);
    else
      StartAppear(game.Playfield.Cell(1, 1), 147, 0);
    const std::vector<TExpected> passes =
        c.Vanish ? VanishPasses(kStaticTile[c.NewCode]) : AppearPasses(147, 0, kStaticTile[c.NewCode]);
    ExpectPasses(passes, [&](int pass) {
      if (pass == c.ChangeBeforePass) game.Playfield.Cell(1, 1).Code = c.NewCode;
    });
  }
}

// A frame is painted once the delay count, counted up, passes the delay; then it starts again.
TEST_F(TileRenderer, FrameDelayHoldsEachFrameForDelayPlusOnePasses) {
  const struct {
    int32_t Delay, StartCount;
    std::vector<int> PaintPasses;  // the passes that paint frames 0, 1 and 2
  } cases[] = {
      {0, 0, {1, 2, 3}}, {1, 1, {1, 3, 5}}, {1, 0, {2, 4, 6}}, {2, 2, {1, 4, 7}}, {3, 0, {4, 8, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.Delay << ", count " << c.StartCount);
    Layout(1, 1, {tcEmpty});
    Pass();
    // The vanish strip, held for other delays.
    game.StartVanish(1, 1);
    TCell& cell = game.Playfield.Cell(1, 1);
    cell.FrameDelay = c.Delay;
    cell.DelayCount = c.StartCount;
    std::vector<TExpected> passes(static_cast<size_t>(c.PaintPasses.back()));
    for (int n = 0; n < 3; ++n) passes[static_cast<size_t>(c.PaintPasses[n] - 1)] = TSource{32, 97 + 10 * n};
    ExpectPasses(passes);
  }
}

// Steps above 127 would turn negative if the frame arithmetic were signed.
TEST_F(TileRenderer, FrameStepsAreUnsignedBytes) {
  Layout(1, 1, {tcEmpty});
  Pass();
  TCell& cell = game.Playfield.Cell(1, 1);
  cell.Frame = 0;
  cell.LastFrame = 1;
  cell.FrameStepX = 200;
  cell.FrameStepY = 150;
  cell.FrameOriginX = 10;
  cell.FrameOriginY = 5;
  cell.FrameDelay = 0;
  cell.Animating = true;
  ExpectPasses({TSource{10, 5}, TSource{210, 155}, kStaticTile[tcEmpty], std::nullopt});
}

TEST_F(TileRenderer, TheIntroPictureCoversItsOwnRectangleAndLeavesTheCellsAlone) {
  Layout(19, 21, std::vector<int32_t>(19 * 21, tcPill));
  Pass();
  TBitmap intro(190, 210);
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 190; ++x) intro.SetPixel(x, y, RGBColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0));
  const TColor beyond = screen_.Pixel(195, 5);

  painted_.clear();
  DrawIntroPicture(screen_.Canvas(), intro);

  EXPECT_EQ(painted_, std::vector<TRect>{Rect(0, 0, 190, 210)});
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 190; ++x) ASSERT_EQ(screen_.Pixel(x, y), intro.Pixel(x, y)) << "at " << x << ", " << y;
  EXPECT_EQ(screen_.Pixel(195, 5), beyond);
  EXPECT_EQ(game.Playfield.Cell(1, 1).DrawnCode, tcPill);
  EXPECT_TRUE(Pass().empty()) << "the cells still believe their tiles are painted";
}

}  // namespace

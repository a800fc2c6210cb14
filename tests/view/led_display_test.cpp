// The message board on in-memory surfaces. Most tests use a font picture whose every pixel names
// its own position, so each pixel of the board tells which font pixel was copied there; the dot
// grid is checked on a font drawn by the rules of the real one. Drawing operations are counted
// through the surface's change reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "graphics.h"
#include "led_display.h"
#include "message_board.h"
#include "resource_bitmap.h"

namespace {

constexpr TColor kDark = RGBColor(0, 128, 0);
constexpr TColor kLit = RGBColor(0, 255, 0);
constexpr uint8_t kFontMark = 200;  // blue of every pixel of the position-coded font

TColor FontPixel(int x, int y) { return RGBColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), kFontMark); }
bool IsFontPixel(TColor c) { return (c & 0xFF) == kFontMark; }

void DrawPositionFont(TBitmap& font) {
  font.SetSize(225, 109);
  for (int y = 0; y < font.Height(); ++y)
    for (int x = 0; x < font.Width(); ++x) font.SetPixel(x, y, FontPixel(x, y));
}

// The real pattern: a dark dot on every even x of every even row.
void DrawPattern(TBitmap& brush) {
  brush.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) brush.SetPixel(x, y, x % 2 == 0 && y % 2 == 0 ? kDark : clBlack);
}

// A font drawn by the real picture's rules: unlit dots on the even grid, lit dots of a 5 x 7
// matrix at cell-relative x 2..10, y 4..16, each with a dark halo. Any shape will do.
void DrawDotFont(TBitmap& font) {
  font.SetSize(225, 109);
  for (int y = 0; y < 109; ++y)
    for (int x = 0; x < 225; ++x) font.SetPixel(x, y, x % 2 == 0 && y % 2 == 0 && x < 224 && y < 108 ? kDark : clBlack);
  for (int code = 33; code < 127; ++code) {
    const int cx = ((code - 32) % 16) * 14, cy = ((code - 32) / 16) * 18;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (((code * 37 + 11) >> ((col + 5 * row) % 7)) % 2 == 0) continue;
        const int x = cx + 2 + 2 * col, y = cy + 4 + 2 * row;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) font.SetPixel(x + dx, y + dy, kDark);
        font.SetPixel(x, y, kLit);
      }
  }
}

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<TColor> Pixels;
  TColor& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  TColor At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

TPicture Snapshot(const TBitmap& b) {
  TPicture p{b.Width(), b.Height(), {}};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) p.Pixels.push_back(b.Pixel(x, y));
  return p;
}

TPicture Plain(int width, int height, TColor c) {
  return {width, height, std::vector<TColor>(static_cast<size_t>(width) * height, c)};
}

TPicture PatternBoard(int width, int height) {
  TPicture p = Plain(width, height, clBlack);
  for (int y = 0; y < height; y += 2)
    for (int x = 0; x < width; x += 2) p.At(x, y) = kDark;
  return p;
}

// Glyph cells of 14 x 18 copied whole from `font`, the n-th at x + n * step, clipped to the picture.
void DrawCells(TPicture& p, const TBitmap& font, std::string_view text, int x, int y, int step = 14) {
  for (const char c : text) {
    const int t = static_cast<unsigned char>(c) - 32;
    const int gx = (t % 16) * 14, gy = (t / 16) * 18;
    for (int dy = 0; dy < 18; ++dy)
      for (int dx = 0; dx < 14; ++dx)
        if (x + dx >= 0 && x + dx < p.Width && y + dy >= 0 && y + dy < p.Height)
          p.At(x + dx, y + dy) = font.Pixel(gx + dx, gy + dy);
    x += step;
  }
}

testing::AssertionResult SamePicture(const TPicture& actual, const TPicture& expected) {
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < expected.Height; ++y)
    for (int x = 0; x < expected.Width; ++x)
      if (actual.At(x, y) != expected.At(x, y) && wrong++ == 0)
        first << " first at (" << x << ", " << y << "): " << std::hex << actual.At(x, y) << " instead of "
              << expected.At(x, y);
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ;" << first.str();
}

class LedBoard : public testing::Test {
 protected:
  void SetUp() override {
    DrawPositionFont(display_.LetterBitmap);
    DrawPattern(display_.BrushBitmap);
    display_.SetGeometry(0, 0, 309, 29, 14, 18, 14, 18);
    board_.Canvas().OnChange = [this](const TRect&) { ++changes_; };
  }

  // The first pixel column of the text and one past its last, as the board shows them.
  std::pair<int, int> TextColumns() const {
    int first = board_.Width(), end = 0;
    for (int y = 0; y < board_.Height(); ++y)
      for (int x = 0; x < board_.Width(); ++x)
        if (IsFontPixel(board_.Pixel(x, y))) {
          first = std::min(first, x);
          end = std::max(end, x + 1);
        }
    return {first, end};
  }

  TPicture Showing(std::string_view text, int x) const {
    TPicture p = PatternBoard(309, 29);
    DrawCells(p, display_.LetterBitmap, text, x, 4);
    return p;
  }

  TLedDisplay display_;
  TBitmap board_{309, 29};
  TMessageBoard messages_{display_, board_.Canvas()};
  int changes_ = 0;
};

TEST_F(LedBoard, CentresEveryGameTextOnTheEvenGridAtRow4) {
  struct TCase {
    std::string Text;
    int First, End;
  };
  const TCase cases[] = {
      {"GO!", 134, 176},
      {"OUCH!", 120, 190},
      {"READY ...", 92, 218},
      {"HURRY UP!", 92, 218},
      {"GAME OVER!", 86, 226},
      {"!EXTRA LIFE!", 72, 240},
      {"NEW HISCORE!", 72, 240},
      {"TIME IS OVER", 72, 240},
      {"CONGRATULATIONS", 50, 260},
      {"INSERT COIN ?!?", 50, 260},
      {"PAUSE (HIT A KEY)", 36, 274},
      {"WELCOME TO zUMbRAX!", 22, 288},
      {"Level 1, READY ...", 30, 282},
      {"Level 10, READY ...", 22, 288},
      {"Level 100, READY ...", 16, 296},
  };
  for (const TCase& c : cases) {
    messages_.ShowMessage("");  // a fresh board for each text
    messages_.ShowMessage(c.Text);
    EXPECT_EQ(TextColumns(), std::make_pair(c.First, c.End)) << c.Text;
    EXPECT_TRUE(SamePicture(Snapshot(board_), Showing(c.Text, c.First))) << c.Text;
  }
}

TEST_F(LedBoard, RepeatedTextDrawsNothing) {
  messages_.ShowMessage("GO!");
  EXPECT_EQ(changes_, 4);  // the fill and three glyphs
  const TPicture before = Snapshot(board_);
  changes_ = 0;
  messages_.ShowMessage("GO!");
  EXPECT_EQ(changes_, 0);
  EXPECT_TRUE(SamePicture(Snapshot(board_), before));
}

TEST_F(LedBoard, EmptyTextClearsTheBoardOnceAndIsRemembered) {
  messages_.ShowMessage("GO!");
  changes_ = 0;
  messages_.ShowMessage("");
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(messages_.LastMessage, "");
  EXPECT_TRUE(SamePicture(Snapshot(board_), PatternBoard(309, 29)));
  changes_ = 0;
  messages_.ShowMessage("");
  EXPECT_EQ(changes_, 0);
}

TEST_F(LedBoard, WelcomeTextStaysUntilTheFirstRealText) {
  messages_.ShowWelcome();
  EXPECT_EQ(messages_.LastMessage, "");
  const TPicture welcome = Snapshot(board_);
  EXPECT_TRUE(SamePicture(welcome, Showing("WELCOME TO zUMbRAX!", 22)));
  changes_ = 0;
  messages_.ShowMessage("");
  EXPECT_EQ(changes_, 0);
  EXPECT_TRUE(SamePicture(Snapshot(board_), welcome));
  // Not remembered, so the same text through ShowMessage is drawn afresh.
  messages_.ShowMessage(WelcomeText);
  EXPECT_EQ(changes_, 1 + static_cast<int>(WelcomeText.size()));
}

TEST_F(LedBoard, CharacterOutsideTheFontShowsAsTheSpace) {
  // Control codes, DEL's neighbour 128, the top byte, and the two bytes of a UTF-8 "é".
  messages_.ShowMessage(
      "A\x1f\x80\xff\xc3\xa9"
      "B");
  EXPECT_TRUE(SamePicture(Snapshot(board_), Showing("A     B", 106)));
}

TEST_F(LedBoard, KeyColourInAGlyphShowsThePatternOfTheBoard) {
  // Odd and even rows of key colour in the middle of the "A" cell (font 14..28, 36..54).
  for (int y = 40; y < 46; ++y)
    for (int x = 17; x < 23; ++x) display_.LetterBitmap.SetPixel(x, y, display_.KeyColor);
  messages_.ShowMessage("A");
  TPicture expected = Showing("A", 148);
  const TPicture pattern = PatternBoard(309, 29);
  for (int y = 40 - 36 + 4; y < 46 - 36 + 4; ++y)
    for (int x = 148 + 3; x < 148 + 9; ++x) expected.At(x, y) = pattern.At(x, y);
  EXPECT_TRUE(SamePicture(Snapshot(board_), expected));
}

// Geometry values all different, so a field stored in the wrong place moves the text.
TEST(PutText, PlacesTextByColumnLineAlignmentAndGeometry) {
  struct TCase {
    const char* What;
    std::string Text;
    int Column, Line, Alignment, OffsetX, OffsetY;
    int X, Y;  // where the first glyph cell lands
  };
  const TCase cases[] = {
      {"column 0", "AB", 0, 0, 0, 0, 0, 21, 11},
      {"column and line", "AB", 3, 1, 0, 2, 4, 21 + 48 + 2, 11 + 19 + 4},
      {"negative offsets", "AB", 1, 0, 0, -3, -5, 21 + 16 - 3, 11 - 5},
      {"centred ignores the column", "AB", 7, 0, 1, 2, 4, 2 * ((309 - 32) / 4) + 21 + 2, 15},
      // 20 characters leave 309 - 320 = -11: -11 div 2 div 2 = -2 toward zero (floor would give -3).
      {"wider than the board", "ABCDEFGHIJKLMNOPQRST", 0, 0, 1, 0, 0, -4 + 21, 11},
  };
  for (const TCase& c : cases) {
    TLedDisplay display;
    DrawPositionFont(display.LetterBitmap);
    display.SetGeometry(21, 11, 309, 29, 16, 19, 14, 18);
    TBitmap surface(400, 80);
    display.PutText(surface.Canvas(), c.Text, c.Column, c.Line, c.Alignment, c.OffsetX, c.OffsetY);
    TPicture expected = Plain(400, 80, clBlack);
    DrawCells(expected, display.LetterBitmap, c.Text, c.X, c.Y, 16);
    EXPECT_TRUE(SamePicture(Snapshot(surface), expected)) << c.What;
  }
}

TEST(PutText, RejectsAlignmentOtherThan0And1BeforeDrawing) {
  TLedDisplay display;
  DrawPositionFont(display.LetterBitmap);
  display.SetGeometry(0, 0, 309, 29, 14, 18, 14, 18);
  TBitmap surface(309, 29);
  int changes = 0;
  surface.Canvas().OnChange = [&](const TRect&) { ++changes; };
  for (const int alignment : {2, -1})
    EXPECT_THROW(display.PutText(surface.Canvas(), "GO!", 0, 0, alignment, 2, 4), std::invalid_argument) << alignment;
  EXPECT_EQ(changes, 0);
}

TEST(ClearBoard, FillsTheBoardRectangleWithThePatternFromTheSurfaceOrigin) {
  TLedDisplay display;
  DrawPattern(display.BrushBitmap);
  display.SetGeometry(21, 11, 309, 29, 14, 18, 14, 18);
  TBitmap surface(400, 80);
  surface.Canvas().Brush.Color = clWhite;
  surface.Canvas().FillRect(Rect(0, 0, 400, 80));
  display.ClearBoard(surface.Canvas());

  TPicture expected = Plain(400, 80, clWhite);
  const TPicture pattern = PatternBoard(400, 80);
  for (int y = 11; y < 40; ++y)
    for (int x = 21; x < 330; ++x) expected.At(x, y) = pattern.At(x, y);
  EXPECT_TRUE(SamePicture(Snapshot(surface), expected));
  EXPECT_EQ(surface.Canvas().Brush.Bitmap, &display.BrushBitmap);  // PutText's key colour relies on it
}

TEST(GlyphOrigin, FindsTheCellOfEachCharacterCode) {
  struct TCase {
    int Code;
    int X, Y;
  };
  const TCase cases[] = {
      {' ', 0, 0},     {'1', 14, 18}, {'A', 14, 36}, {'a', 14, 72},
      {127, 210, 90},  {'/', 210, 0}, {'0', 0, 18},  // the last and first cell of a row
      {10, -84, -18},                                // t = -22: truncation toward zero on both
      {200, 112, 180},                               // read as 200, not as a negative char
  };
  TLedDisplay display;
  display.SetGeometry(0, 0, 309, 29, 14, 18, 14, 18);
  for (const TCase& c : cases) {
    const TPoint p = display.GlyphOrigin(static_cast<char>(c.Code));
    EXPECT_EQ(std::make_pair(p.X, p.Y), std::make_pair(c.X, c.Y)) << "code " << c.Code;
  }
}

// The rule that the real font keeps too: every even (x, y) is a dot, every other pixel is black
// unless it borders a lit dot.
testing::AssertionResult OnOneDotGrid(const TBitmap& board) {
  int lit = 0;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const TColor c = board.Pixel(x, y);
      if (x % 2 == 0 && y % 2 == 0) {
        if (c == kLit) {
          ++lit;
          if (y < 8 || y > 20) return testing::AssertionFailure() << "lit dot outside rows 8..20 at y " << y;
        } else if (c != kDark) {
          return testing::AssertionFailure() << "no dot at (" << x << ", " << y << ")";
        }
        continue;
      }
      bool bordersLit = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < board.Width() && ny < board.Height() && board.Pixel(nx, ny) == kLit)
            bordersLit = true;
        }
      if (c != (bordersLit ? kDark : clBlack))
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << c;
    }
  if (lit == 0) return testing::AssertionFailure() << "nothing lit";
  return testing::AssertionSuccess();
}

TEST(LedBoardDots, TextAndClearedBoardShareOneDotGrid) {
  TLedDisplay display;
  DrawDotFont(display.LetterBitmap);
  DrawPattern(display.BrushBitmap);
  display.SetGeometry(0, 0, 309, 29, 14, 18, 14, 18);
  TBitmap board(309, 29);
  TMessageBoard messages(display, board.Canvas());
  messages.ShowMessage("OUCH!");
  EXPECT_TRUE(OnOneDotGrid(board));
}

// The built-in pictures, set up as the game does at start-up.
class LedBoardPictures : public testing::Test {
 protected:
  void SetUp() override { SetUpLedBoard(display_, LoadFromResourceName); }

  TLedDisplay display_;
  TBitmap board_{LedBoardWidth, LedBoardHeight};
  TMessageBoard messages_{display_, board_.Canvas()};
};

TEST_F(LedBoardPictures, LoadInAnyLetterCase) {
  TLedDisplay display;
  display.LoadLetters("letters", LoadFromResourceName);
  display.LoadBrush("Brush", LoadFromResourceName);
  EXPECT_EQ(std::make_pair(display.LetterBitmap.Width(), display.LetterBitmap.Height()), std::make_pair(225, 109));
  EXPECT_EQ(std::make_pair(display.BrushBitmap.Width(), display.BrushBitmap.Height()), std::make_pair(8, 8));
  EXPECT_TRUE(SamePicture(Snapshot(display.LetterBitmap), Snapshot(display_.LetterBitmap)));
}

TEST_F(LedBoardPictures, GameTextsLieOnTheBoardsDotGrid) {
  for (const char* text : {"OUCH!", "WELCOME TO zUMbRAX!", "Level 100, READY ...", "PAUSE (HIT A KEY)"}) {
    messages_.ShowMessage(text);
    EXPECT_TRUE(OnOneDotGrid(board_)) << text;
  }
  messages_.ShowMessage("");
  EXPECT_TRUE(SamePicture(Snapshot(board_), PatternBoard(LedBoardWidth, LedBoardHeight)));
}

TEST_F(LedBoardPictures, LowerCaseLettersOfTheReadyTextShowAsCapitals) {
  messages_.ShowMessage("Level 7, READY ...");
  const TPicture mixed = Snapshot(board_);
  messages_.ShowMessage("LEVEL 7, READY ...");
  EXPECT_TRUE(SamePicture(mixed, Snapshot(board_)));
  // And the word is there at all: the same line with blanks in its place looks different.
  messages_.ShowMessage("         READY ...");
  EXPECT_FALSE(SamePicture(mixed, Snapshot(board_)));
}

TEST(LedBoardMissingPictures, ThrowToTheCaller) {
  TLedDisplay display;
  EXPECT_THROW(display.LoadLetters("NO SUCH FONT", LoadFromResourceName), EResNotFound);
  EXPECT_THROW(display.LoadBrush("NO SUCH PATTERN", LoadFromResourceName), EResNotFound);
}

}  // namespace

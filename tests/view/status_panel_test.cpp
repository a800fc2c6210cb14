// The status panel on real labels under the offscreen platform: start captions, the padded
// numbers, and the time cues, the cues reaching a real message board.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "graphics.h"
#include "led_display.h"
#include "message_board.h"
#include "playfield.h"
#include "qt_bridge.h"
#include "status_panel.h"

namespace {

// Each test gets a panel whose cue callback first records the text in shown_ and then hands it to
// a real board. The tests can therefore check both the exact sequence of cues and what the last
// one left in the pixels of boardImage_.
class StatusPanel : public testing::Test {
 protected:
  void SetUp() override {
    // The tests write the model's values directly, so they are reset here to keep one test's score
    // or clock out of the next.
    ResetModel();
    // Any font will do: the cues are checked by what they leave on the board.
    display_.LetterBitmap.SetSize(225, 109);
    // With the whole letter sheet red, any part of it copied to the board differs from the green
    // and black that BoardIsBlank accepts.
    display_.LetterBitmap.Canvas().Brush.Color = clRed;
    display_.LetterBitmap.Canvas().FillRect(Rect(0, 0, 225, 109));
    display_.BrushBitmap.SetSize(8, 8);
    // Dots sit where x and y are both even. The brush is 8 pixels wide and high, an even period,
    // so tiling it from the origin keeps them on even coordinates across the board.
    for (int y = 0; y < 8; y += 2)
      for (int x = 0; x < 8; x += 2) display_.BrushBitmap.SetPixel(x, y, RGBColor(0, 128, 0));
    display_.SetGeometry(0, 0, 309, 29, 14, 18, 14, 18);
    // The view is copied into an owned string, so shown_ stays valid after the callback returns.
    panel_ = std::make_unique<TStatusPanel>(form_.get(), [this](std::string_view text) {
      shown_.emplace_back(text);
      board_.ShowMessage(text);
    });
  }

  bool BoardIsBlank() const {
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 309; ++x)
        if (boardImage_.Pixel(x, y) != (x % 2 == 0 && y % 2 == 0 ? RGBColor(0, 128, 0) : clBlack)) return false;
    return true;
  }

  // Declaration order matters: board_ is built from display_ and boardImage_, and panel_ comes
  // last so that it is destroyed before the form and the members its callback uses.
  TFormPtr<TForm> form_ = NewForm<TForm>();
  TLedDisplay display_;
  TBitmap boardImage_{309, 29};
  TMessageBoard board_{display_, boardImage_.Canvas()};
  std::vector<std::string> shown_;
  std::unique_ptr<TStatusPanel> panel_;
};

// The captions are the game's own words; a slip in one shows to every player.
TEST_F(StatusPanel, LabelsSitInTheirPanelsWithTheirCaptions) {
  struct Case {
    const TLabel* label;
    const TWinControl* parent;
    int left, top, width, height;
    const char* caption;
  };
  const TStatusPanel& p = *panel_;
  // The last two rows are the same title set twice, one pixel apart vertically, which makes the
  // edge that the title's pixel test looks for.
  const Case cases[] = {
      {&p.Label11, &p.Panel3, 8, 8, 32, 16, "Time:"},
      {&p.LAB_Time, &p.Panel3, 48, 5, 24, 24, "00"},
      {&p.Label7, &p.Panel2, 16, 88, 38, 16, "Score:"},
      {&p.LAB_Score, &p.Panel2, 16, 104, 64, 16, "00000000"},
      {&p.Label9, &p.Panel2, 16, 128, 33, 16, "Level:"},
      {&p.LAB_Level, &p.Panel2, 64, 128, 16, 16, "00"},
      {&p.Label10, &p.Panel2, 16, 152, 33, 16, "Lives:"},
      {&p.LAB_Lives, &p.Panel2, 64, 152, 16, 16, "00"},
      {&p.LAB_nix, &p.Panel2, 16, 184, 54, 16, "Hi Score:"},
      {&p.LAB_HiScore, &p.Panel2, 16, 200, 64, 16, "00000000"},
      {&p.Label1, &p.Panel2, 7, 8, 91, 22, "zUMbRAX"},
      {&p.Label2, &p.Panel2, 7, 7, 91, 22, "zUMbRAX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.label->Parent(), c.parent);
    EXPECT_EQ(c.label->Caption(), c.caption);
    EXPECT_EQ(c.label->Left(), c.left);
    EXPECT_EQ(c.label->Top(), c.top);
    EXPECT_EQ(c.label->Width(), c.width);
    EXPECT_EQ(c.label->Height(), c.height);
  }
  EXPECT_EQ(p.Panel3.Parent(), &p.Panel2);
  EXPECT_EQ(p.Panel3.BevelOuter(), bvLowered);
  EXPECT_EQ(p.Panel2.BevelOuter(), bvRaised);
}

TEST_F(StatusPanel, StartsWithZeroesAndShowsTheStoredHighScore) {
  EXPECT_EQ(panel_->LAB_Time.Caption(), "00");
  EXPECT_EQ(panel_->LAB_Score.Caption(), "00000000");
  EXPECT_EQ(panel_->LAB_Level.Caption(), "00");
  EXPECT_EQ(panel_->LAB_Lives.Caption(), "00");
  EXPECT_EQ(panel_->LAB_HiScore.Caption(), "00000000");
  HiScore = 2000;
  panel_->ShowHiScore();
  EXPECT_EQ(panel_->LAB_HiScore.Caption(), "00002000");
}

TEST_F(StatusPanel, WritesEachValuePaddedToItsDigitsAndLongerOnesInFull) {
  // Each row names the value to write, the refresh to call and the label to read. Rows share one
  // panel, so earlier values persist: Level is still 100 when the lives are checked.
  struct TCase {
    const char* What;
    int32_t* Variable;
    int32_t Value;
    void (TStatusPanel::*Refresh)();
    TLabel TStatusPanel::*Label;
    const char* Caption;
  };
  const TCase cases[] = {
      {"score", &Score, 1234, &TStatusPanel::ShowScore, &TStatusPanel::LAB_Score, "00001234"},
      {"score of 9 digits", &Score, 123456789, &TStatusPanel::ShowScore, &TStatusPanel::LAB_Score, "123456789"},
      {"level", &Level, 7, &TStatusPanel::ShowLevelAndLives, &TStatusPanel::LAB_Level, "07"},
      {"level 100", &Level, 100, &TStatusPanel::ShowLevelAndLives, &TStatusPanel::LAB_Level, "100"},
      {"lives", &Lives, 2, &TStatusPanel::ShowLevelAndLives, &TStatusPanel::LAB_Lives, "02"},
      {"no lives left", &Lives, 0, &TStatusPanel::ShowLevelAndLives, &TStatusPanel::LAB_Lives, "00"},
      {"time", &TimeLeft, 39, &TStatusPanel::ShowTime, &TStatusPanel::LAB_Time, "39"},
      {"high score", &HiScore, 2000, &TStatusPanel::ShowHiScore, &TStatusPanel::LAB_HiScore, "00002000"},
  };
  for (const TCase& c : cases) {
    *c.Variable = c.Value;
    ((*panel_).*c.Refresh)();
    // The inner parentheses are needed because a call binds tighter than the member pointer
    // operator.
    EXPECT_EQ(((*panel_).*c.Label).Caption(), c.Caption) << c.What;
  }
}

TEST_F(StatusPanel, HighScoreTakesTheScoreLabelsDigits) {
  Score = 1234;
  // The score label must be refreshed before the copy, since its digits are what the high score
  // takes; HiScore itself is not set here.
  panel_->ShowScore();
  panel_->CopyScoreToHiScore();
  EXPECT_EQ(panel_->LAB_HiScore.Caption(), "00001234");
}

// A 40-second life counted down to 0: the board is cleared at 35 left and hurried at 10, and
// the clock is red from then on.
TEST_F(StatusPanel, CountdownClearsTheBoardAfterFiveSecondsAndHurriesAtTen) {
  TimeLimit = 40;
  board_.ShowMessage("GO!");
  // Dropping whatever came before leaves only the countdown's own cues to compare.
  shown_.clear();
  std::vector<std::string> cues;
  // The loop variable is the model's clock itself, so each step is the value the refresh works
  // from.
  for (TimeLeft = 39; TimeLeft >= 0; --TimeLeft) {
    // The size before the refresh marks which entries are new, so each cue can be tagged with its
    // second; the clearing cue is empty text and becomes "35: ".
    const size_t before = shown_.size();
    panel_->ShowTime();
    EXPECT_EQ(panel_->LAB_Time.Caption(), (TimeLeft < 10 ? "0" : "") + std::to_string(TimeLeft));
    EXPECT_EQ(panel_->LAB_Time.Font().Color(), TimeLeft <= 10 ? clRed : clBlack) << TimeLeft << " s left";
    for (size_t i = before; i < shown_.size(); ++i) cues.push_back(std::to_string(TimeLeft) + ": " + shown_[i]);
  }
  // The clearing falls at 40 - 5 = 35. Comparing the whole list also fails on a cue repeated in a
  // later second.
  EXPECT_EQ(cues, (std::vector<std::string>{"35: ", "10: HURRY UP!"}));
  EXPECT_EQ(board_.LastMessage, "HURRY UP!");
}

// Levels 111 to 132 start with 15 s, so both cues fall on 10 s left; the clearing comes second.
TEST_F(StatusPanel, FifteenSecondClockHurriesThenClearsOnTheSameSecond) {
  TimeLimit = 15;
  board_.ShowMessage("GO!");
  shown_.clear();
  TimeLeft = 10;
  panel_->ShowTime();
  // Here 15 - 5 = 10 meets the hurry threshold. The order decides the result: the empty text comes
  // last, so the board ends blank.
  EXPECT_EQ(shown_, (std::vector<std::string>{"HURRY UP!", ""}));
  EXPECT_EQ(board_.LastMessage, "");
  EXPECT_TRUE(BoardIsBlank());
  EXPECT_EQ(panel_->LAB_Time.Font().Color(), clRed);
}

TEST_F(StatusPanel, ClockStaysRedThroughOtherRefreshesUntilSetBlack) {
  TimeLimit = 40;
  TimeLeft = 10;
  panel_->ShowTime();
  TimeLeft = 7;
  panel_->ShowTime();
  Score = 50;
  panel_->ShowScore();
  panel_->ShowLevelAndLives();
  EXPECT_EQ(panel_->LAB_Time.Font().Color(), clRed);
  panel_->SetTimeColorBlack();
  EXPECT_EQ(panel_->LAB_Time.Font().Color(), clBlack);
  // Above ten seconds a refresh must not bring the red back.
  TimeLeft = 40;  // the next life's first refresh
  panel_->ShowTime();
  EXPECT_EQ(panel_->LAB_Time.Font().Color(), clBlack);
}

TEST_F(StatusPanel, ValuesUseFixedPitchPixelFontsAndTheTitleIsNavyOverAYellowEdge) {
  for (const TLabel* value : {&panel_->LAB_Score, &panel_->LAB_Level, &panel_->LAB_Lives, &panel_->LAB_HiScore}) {
    EXPECT_EQ(value->Font().Name(), "Courier New");
    // Qt reports -1 here for a font sized in points, so this also proves the size was set in
    // pixels.
    EXPECT_EQ(QtWidgetOf(*value)->font().pixelSize(), 13);
  }
  EXPECT_EQ(QtWidgetOf(panel_->LAB_Time)->font().pixelSize(), 21);
  EXPECT_TRUE(QtWidgetOf(panel_->LAB_Time)->font().bold());

  // What the panel shows: somewhere in the title a navy pixel stands right above a yellow one.
  const QImage shot = QtWidgetOf(panel_->Panel2)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb navy = qRgb(0, 0, 128), yellow = qRgb(255, 255, 0);
  int edges = 0, navyPixels = 0;
  // Rows 7 to 29 and columns 7 to 97 are exactly the area the two title labels cover together.
  for (int y = 7; y < 30; ++y)
    for (int x = 7; x < 98; ++x) {
      // The mask drops the alpha byte. Only exact navy counts, so blended pixels at glyph edges
      // are skipped.
      if ((shot.pixel(x, y) & 0xFFFFFF) != (navy & 0xFFFFFF)) continue;
      ++navyPixels;
      if ((shot.pixel(x, y + 1) & 0xFFFFFF) == (yellow & 0xFFFFFF)) ++edges;
    }
  EXPECT_GT(navyPixels, 50);
  EXPECT_GT(edges, 10);
  // The whole name shows: it fits its labels, and they lie inside the panel.
  for (const TLabel* title : {&panel_->Label1, &panel_->Label2}) {
    const QWidget* w = QtWidgetOf(*title);
    // If the widget has no text property, or an empty one, the literal title is measured instead.
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(w->property("text").toString().isEmpty()
                                                            ? QString("zUMbRAX")
                                                            : w->property("text").toString()),
              title->Width());
    // The panel's last column stays free: 7 + 91 = 98, so the panel must be at least 99 wide.
    EXPECT_LE(title->Left() + title->Width(), panel_->Panel2.Width() - 1);
  }
}

}  // namespace

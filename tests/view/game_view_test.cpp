// The game view without any front end: the layout table both front ends show, the start-up steps
// on synthetic pictures, and what each screen call leaves in the boxes and tells the front end.
#include "game_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cycle.h"
#include "picture_sizes.h"
#include "playfield.h"

namespace {

// Differs from the named colours the tests use, so a panel or pixel showing it must have taken it
// from the view's constructor argument.
constexpr TColor kFace = RGBColor(1, 2, 3);

// Plain pictures of the sizes the real ones have; a name outside the four throws.
void LoadSynthetic(TBitmap& bitmap, const std::string& name) {
  // An unknown name gives a null pointer, so the check must come before the size is read.
  const TPictureSize* size = PictureSizeOf(name);
  if (!size) throw std::runtime_error("no picture " + name);
  bitmap.SetSize(size->Width, size->Height);
  // The start-up test recognises the loaded picture by this yellow.
  bitmap.Canvas().Brush.Color = clYellow;
  bitmap.Canvas().FillRect(Rect(0, 0, size->Width, size->Height));
}

class GameView : public testing::Test {
 protected:
  void SetUp() override {
    // Ids are kept in order with repeats, so a test can check which boxes were reported and how
    // often. The handler is attached after construction, so nothing from the view's constructor is
    // recorded.
    view_.OnBoxChanged = [this](TGameView::TBoxId id) { changed_.push_back(id); };
  }

  TGame game_;
  // Must stay below game_: members are constructed in declaration order, and the view is built
  // from the game.
  TGameView view_{kFace, game_};
  std::vector<TGameView::TBoxId> changed_;
};

// The captions are the game's own words and the places are the window's; a slip shows to every
// player on both front ends.
TEST_F(GameView, LaysOutEveryBoxInItsParentWithItsCaption) {
  using V = TGameView;
  struct TCase {
    V::TBoxId Id;
    // Parent is an int because -1 marks a box without one. Left and Top count from the parent's
    // corner: LAB_Time at 48, 5 in Panel3 at 8, 40 in Panel2 at 8, 8 lies at 64, 53 in the window.
    int Parent, Left, Top, Width, Height;
    const char* Caption;
  };
  const TCase cases[] = {
      {V::PAN_Playfield, -1, 120, 8, 209, 225, ""},
      {V::IM_PlayField, V::PAN_Playfield, 10, 7, 190, 210, ""},
      {V::Panel2, -1, 8, 8, 105, 225, ""},
      {V::Label1, V::Panel2, 7, 8, 92, 22, "zUMbRAX"},
      {V::Label2, V::Panel2, 7, 7, 92, 22, "zUMbRAX"},
      {V::Panel3, V::Panel2, 8, 40, 89, 33, ""},
      {V::Label11, V::Panel3, 8, 8, 33, 16, "Time:"},
      {V::LAB_Time, V::Panel3, 48, 5, 24, 24, "00"},
      {V::Label7, V::Panel2, 16, 88, 38, 16, "Score:"},
      {V::LAB_Score, V::Panel2, 16, 104, 64, 16, "00000000"},
      {V::Label9, V::Panel2, 16, 128, 35, 16, "Level:"},
      {V::LAB_Level, V::Panel2, 64, 128, 16, 16, "00"},
      {V::Label10, V::Panel2, 16, 152, 34, 16, "Lives:"},
      {V::LAB_Lives, V::Panel2, 64, 152, 16, 16, "00"},
      {V::LAB_nix, V::Panel2, 16, 184, 54, 16, "Hi Score:"},
      {V::LAB_HiScore, V::Panel2, 16, 200, 64, 16, "00000000"},
      {V::Panel1, -1, 8, 240, 321, 38, ""},
      {V::IM_Table, V::Panel1, 6, 4, 309, 29, ""},
  };
  // Ties the table's length to BoxCount, so a new box needs a row here.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(V::BoxCount));
  for (const TCase& c : cases) {
    // The expectations below are shared by all rows; the trace adds the box id to a failure.
    SCOPED_TRACE(c.Id);
    const TBox& box = view_.Box(c.Id);
    // With this order one pass by rising id meets each parent before its children. The -1 passes
    // even for id 0.
    EXPECT_LT(box.Parent, static_cast<int>(c.Id)) << "a parent comes before its children";
    EXPECT_EQ(box.Parent, c.Parent);
    EXPECT_EQ(box.Left, c.Left);
    EXPECT_EQ(box.Top, c.Top);
    EXPECT_EQ(box.Width, c.Width);
    EXPECT_EQ(box.Height, c.Height);
    EXPECT_EQ(box.Caption, c.Caption);
  }
  EXPECT_EQ(view_.Box(V::Panel3).Bevel, bvLowered);
  for (V::TBoxId panel : {V::PAN_Playfield, V::Panel2, V::Panel1}) {
    EXPECT_EQ(view_.Box(panel).Bevel, bvRaised);
    EXPECT_EQ(view_.Box(panel).Color, kFace);
  }
  // The navy title over the yellow one, one pixel higher; the values in a fixed-pitch face.
  EXPECT_EQ(view_.Box(V::Label2).Font, (TViewFont{"Arial", 19, fsBold, clNavy}));
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(view_.Box(V::Label1).Font, (TViewFont{"Arial", 19, fsBold, clYellow}));
  // Label1 covers rows 8 to 29 and Label2 rows 7 to 28, so an opaque Label2 on top would hide
  // nearly all of the yellow title.
  EXPECT_TRUE(view_.Box(V::Label2).Transparent);
  for (V::TBoxId value : {V::LAB_Score, V::LAB_Level, V::LAB_Lives, V::LAB_HiScore})
    EXPECT_EQ(view_.Box(value).Font.Name, "Courier New");
  EXPECT_EQ(view_.Box(V::LAB_Time).Font, (TViewFont{"Arial", 21, fsBold, clBlack}));
}

TEST_F(GameView, StartUpShowsTheIntroAndTheWelcomeAndTakesTheStoredHighScore) {
  view_.StartUp(LoadSynthetic, 2000);
  EXPECT_EQ(&game_.GameScreen(), &view_);
  EXPECT_EQ(game_.HiScore, 2000);
  EXPECT_EQ(view_.Picture(TGameView::IM_PlayField).Pixel(100, 100), clYellow) << "the intro picture";
  EXPECT_EQ(view_.LastMessage(), "") << "the welcome text is not remembered";
  EXPECT_EQ(view_.Box(TGameView::LAB_HiScore).Caption, "00000000") << "until the window shows";
  view_.ShowHiScore();
  EXPECT_EQ(view_.Box(TGameView::LAB_HiScore).Caption, "00002000");
  // Comparing the whole list also proves that StartUp itself reported no box; the single entry
  // comes from ShowHiScore.
  EXPECT_EQ(changed_, std::vector<TGameView::TBoxId>{TGameView::LAB_HiScore});
}

TEST_F(GameView, AMissingPictureFailsTheStartUpBeforeTheCycleDrawsThere) {
  // A second view on the same game, whose loader throws on its first call, so no picture ever
  // arrives.
  TGameView view(kFace, game_);
  EXPECT_THROW(view.StartUp([](TBitmap&, const std::string& name) { throw std::runtime_error(name); }, 0),
               std::runtime_error);
  // The local view dies at the end of this test while game_ lives on, so a failed start must not
  // leave the game pointing at it.
  EXPECT_NE(&game_.GameScreen(), &view);
}

TEST_F(GameView, EachRefreshWritesItsValuePaddedAndTellsTheFrontEndOnlyOfRealChanges) {
  using V = TGameView;
  // Each row stores Value through Variable, calls Refresh through the member pointer and expects
  // Caption on Label. The padding is a minimum width: 1234 becomes 00001234, while 123456789 and
  // level 100 keep all their digits. Rows share one game and view, so values set by earlier rows
  // stay in force.
  struct TCase {
    const char* What;
    int32_t* Variable;
    int32_t Value;
    void (TGameView::*Refresh)();
    V::TBoxId Label;
    const char* Caption;
  };
  const TCase cases[] = {
      {"score", &game_.Score, 1234, &TGameView::ShowScore, V::LAB_Score, "00001234"},
      {"score of 9 digits", &game_.Score, 123456789, &TGameView::ShowScore, V::LAB_Score, "123456789"},
      {"level", &game_.Level, 7, &TGameView::ShowLevelAndLives, V::LAB_Level, "07"},
      {"level 100", &game_.Level, 100, &TGameView::ShowLevelAndLives, V::LAB_Level, "100"},
      {"lives", &game_.Lives, 2, &TGameView::ShowLevelAndLives, V::LAB_Lives, "02"},
      {"time", &game_.TimeLeft, 39, &TGameView::ShowTime, V::LAB_Time, "39"},
      {"high score", &game_.HiScore, 2000, &TGameView::ShowHiScore, V::LAB_HiScore, "00002000"},
  };
  for (const TCase& c : cases) {
    *c.Variable = c.Value;
    changed_.clear();
    (view_.*c.Refresh)();
    EXPECT_EQ(view_.Box(c.Label).Caption, c.Caption) << c.What;
    // Searched for rather than compared as a whole list, because ShowLevelAndLives serves two
    // labels and may report both.
    EXPECT_NE(std::find(changed_.begin(), changed_.end(), c.Label), changed_.end()) << c.What;
    // Emptied again so that only reports from the second, unchanged refresh can fail the next
    // check.
    changed_.clear();
    (view_.*c.Refresh)();
    EXPECT_TRUE(changed_.empty()) << c.What << ": the same caption again is no change";
  }
}

TEST_F(GameView, TheClockTurnsRedAndBlackAndANewHighScoreTakesTheScoreDigits) {
  view_.SetTimeColorRed();
  EXPECT_EQ(view_.Box(TGameView::LAB_Time).Font.Color, clRed);
  view_.SetTimeColorBlack();
  EXPECT_EQ(view_.Box(TGameView::LAB_Time).Font.Color, clBlack);
  // The layout starts the clock in black, so red has to come first for both calls to be real
  // changes. A new colour counts as a change even though the caption stays the same.
  EXPECT_EQ(changed_, (std::vector<TGameView::TBoxId>{TGameView::LAB_Time, TGameView::LAB_Time}));

  int told = 0;
  view_.OnNewHiScore = [&] { ++told; };
  // The test never sets HiScore, so the digits expected below come from the score.
  game_.Score = 1234;
  view_.ShowScore();
  view_.CopyScoreToHiScore();
  EXPECT_EQ(view_.Box(TGameView::LAB_HiScore).Caption, "00001234");
  EXPECT_EQ(told, 1);
}

TEST_F(GameView, ThePauseHidesThePlayfieldAndTheSweepDrawsInTheFaceColour) {
  // Makes this view the game's screen; without it Pause and EndPause would not reach the boxes
  // checked here.
  view_.StartUp(LoadSynthetic, 0);
  game_.Pause();
  EXPECT_FALSE(view_.Box(TGameView::IM_PlayField).Visible);
  EXPECT_EQ(view_.LastMessage(), PauseText);
  game_.EndPause();
  EXPECT_TRUE(view_.Box(TGameView::IM_PlayField).Visible);

  view_.SetPenToButtonFace();
  view_.MoveTo(0, 3);
  // The picture is 190 wide, so its last column is 189. Ending at 190 gets that column painted
  // even when a line leaves out its end point.
  view_.LineTo(190, 3);
  EXPECT_EQ(view_.Picture(TGameView::IM_PlayField).Pixel(0, 3), kFace);
  EXPECT_EQ(view_.Picture(TGameView::IM_PlayField).Pixel(189, 3), kFace);
  // Two different numbers, neither equal to the picture's 190 x 210, so swapped or ignored
  // arguments show.
  view_.SetPlayfieldSize(120, 90);
  EXPECT_EQ(view_.PlayfieldWidth(), 120);
  EXPECT_EQ(view_.PlayfieldHeight(), 90);
}

}  // namespace

// The layout table and the screen calls: every number and text of the window's contents lives here.
#include "game_view.h"

#include "game_text.h"
#include "status_text.h"
#include "tile_renderer.h"

namespace {

constexpr const char* kTitle = "zUMbRAX";

TBox At(TBoxKind kind, int parent, int left, int top, int width, int height) {
  TBox box;
  box.Kind = kind;
  box.Parent = parent;
  box.Left = left;
  box.Top = top;
  box.Width = width;
  box.Height = height;
  return box;
}

TBox Panel(int parent, int left, int top, int width, int height, TColor color, TBevelCut bevel) {
  TBox box = At(TBoxKind::Panel, parent, left, top, width, height);
  box.Color = color;
  box.Bevel = bevel;
  return box;
}

TBox Label(int parent, int left, int top, int width, int height, const std::string& caption, const char* family,
           int pixels, TFontStyles style, TColor color) {
  TBox box = At(TBoxKind::Label, parent, left, top, width, height);
  box.Caption = caption;
  box.Font = {family, pixels, style, color};
  return box;
}

TBox Image(int parent, int left, int top, int width, int height) {
  return At(TBoxKind::Image, parent, left, top, width, height);
}

}  // namespace

TGameView::TGameView(TColor buttonFace, TGame& game)
    : game_(game), buttonFace_(buttonFace), playfield_(190, 210), table_(LedBoardWidth, LedBoardHeight) {
  boxes_[PAN_Playfield] = Panel(-1, 120, 8, 209, 225, buttonFace, bvRaised);
  // The maze's 190 x 210, the size of every built-in maze and of the intro picture.
  boxes_[IM_PlayField] = Image(PAN_Playfield, 10, 7, 190, 210);

  boxes_[Panel2] = Panel(-1, 8, 8, 105, 225, buttonFace, bvRaised);
  boxes_[Panel2].Font = {"Arial", 13, 0, clBlack};
  // The navy title one pixel above the yellow one leaves a yellow edge under its letters. At 19 px
  // bold the name is 92 px wide, more than a 73 px label shows, so both labels span the
  // panel and centre it rather than cut off its last letter.
  boxes_[Label1] = Label(Panel2, 7, 8, 92, 22, kTitle, "Arial", 19, fsBold, clYellow);
  boxes_[Label2] = Label(Panel2, 7, 7, 92, 22, kTitle, "Arial", 19, fsBold, clNavy);
  boxes_[Label1].Alignment = taCenter;
  boxes_[Label2].Alignment = taCenter;
  boxes_[Label2].Transparent = true;
  boxes_[Panel3] = Panel(Panel2, 8, 40, 89, 33, clParentColor, bvLowered);
  boxes_[Label11] = Label(Panel3, 8, 8, 33, 16, GAME_TEXT("zumbrax", "Time:"), "Arial", 13, 0, clNavy);
  boxes_[LAB_Time] = Label(Panel3, 48, 5, 24, 24, "00", "Arial", 21, fsBold, clBlack);
  // Fixed-pitch values, so the padded digits keep their width.
  boxes_[Label7] = Label(Panel2, 16, 88, 38, 16, GAME_TEXT("zumbrax", "Score:"), "Arial", 13, 0, clNavy);
  boxes_[LAB_Score] = Label(Panel2, 16, 104, 64, 16, "00000000", "Courier New", 13, 0, clBlack);
  boxes_[Label9] = Label(Panel2, 16, 128, 35, 16, GAME_TEXT("zumbrax", "Level:"), "Arial", 13, 0, clNavy);
  boxes_[LAB_Level] = Label(Panel2, 64, 128, 16, 16, "00", "Courier New", 13, 0, clBlack);
  boxes_[Label10] = Label(Panel2, 16, 152, 34, 16, GAME_TEXT("zumbrax", "Lives:"), "Arial", 13, 0, clNavy);
  boxes_[LAB_Lives] = Label(Panel2, 64, 152, 16, 16, "00", "Courier New", 13, 0, clBlack);
  boxes_[LAB_nix] = Label(Panel2, 16, 184, 54, 16, GAME_TEXT("zumbrax", "Hi Score:"), "Arial", 13, 0, clNavy);
  boxes_[LAB_HiScore] = Label(Panel2, 16, 200, 64, 16, "00000000", "Courier New", 13, 0, clBlack);

  boxes_[Panel1] = Panel(-1, 8, 240, 321, 38, buttonFace, bvRaised);
  boxes_[IM_Table] = Image(Panel1, 6, 4, LedBoardWidth, LedBoardHeight);
}

TGameView::~TGameView() {
  // The cycle must not draw through a view that is gone.
  if (&game_.GameScreen() == this) game_.SetGameScreen(nullptr);
}

void TGameView::StartUp(TPictureLoader load, int32_t storedHiScore) {
  game_.SetHiScore(storedHiScore);
  load(tileSheet_, "tiles");
  load(introPicture_, "intro");
  DrawIntroPicture(playfield_.Canvas(), introPicture_);
  game_.ResetKeyStack();
  SetUpLedBoard(led_, load);
  board_.ShowWelcome();
  game_.SetGameScreen(this);
}

void TGameView::ShowHiScore() { SetCaption(LAB_HiScore, ScoreCaption(game_.HiScore)); }

void TGameView::ShowRaceScore(bool racing, int32_t ghostScore) {
  SetCaption(LAB_nix, racing ? GAME_TEXT("zumbrax", "Ghost:") : GAME_TEXT("zumbrax", "Hi Score:"));
  SetCaption(LAB_HiScore, ScoreCaption(racing ? ghostScore : game_.HiScore));
}

TBitmap& TGameView::Picture(TBoxId image) { return image == IM_Table ? table_ : playfield_; }

void TGameView::Changed(TBoxId id) {
  if (OnBoxChanged) OnBoxChanged(id);
}

void TGameView::SetCaption(TBoxId id, const std::string& caption) {
  if (boxes_[id].Caption == caption) return;
  boxes_[id].Caption = caption;
  Changed(id);
}

void TGameView::SetFontColor(TBoxId id, TColor color) {
  if (boxes_[id].Font.Color == color) return;
  boxes_[id].Font.Color = color;
  Changed(id);
}

void TGameView::DrawPlayfield() { ::DrawPlayfield(playfield_.Canvas(), tileSheet_.Canvas(), game_.PlayfieldPass); }

void TGameView::ShowMessage(std::string_view text) { board_.ShowMessage(text); }

void TGameView::ShowScore() { SetCaption(LAB_Score, ScoreCaption(game_.Score)); }

void TGameView::ShowTime() { SetCaption(LAB_Time, SmallCaption(game_.TimeLeft)); }

void TGameView::ShowLevelAndLives() {
  SetCaption(LAB_Level, SmallCaption(game_.Level));
  SetCaption(LAB_Lives, SmallCaption(game_.Lives));
}

void TGameView::SetTimeColorBlack() { SetFontColor(LAB_Time, clBlack); }

void TGameView::SetTimeColorRed() { SetFontColor(LAB_Time, clRed); }

// The image box takes the maze's size; its picture keeps the size it was made with, as every
// built-in maze has.
void TGameView::SetPlayfieldSize(int32_t width, int32_t height) {
  TBox& box = boxes_[IM_PlayField];
  if (box.Width == width && box.Height == height) return;
  box.Width = width;
  box.Height = height;
  Changed(IM_PlayField);
}

int32_t TGameView::PlayfieldWidth() const { return boxes_[IM_PlayField].Width; }

int32_t TGameView::PlayfieldHeight() const { return boxes_[IM_PlayField].Height; }

void TGameView::SetPlayfieldVisible(bool visible) {
  if (boxes_[IM_PlayField].Visible == visible) return;
  boxes_[IM_PlayField].Visible = visible;
  Changed(IM_PlayField);
}

void TGameView::SetPenToButtonFace() { playfield_.Canvas().Pen.Color = buttonFace_; }

void TGameView::MoveTo(int32_t x, int32_t y) { playfield_.Canvas().MoveTo(x, y); }

void TGameView::LineTo(int32_t x, int32_t y) { playfield_.Canvas().LineTo(x, y); }

void TGameView::ShowIntroPicture() { DrawIntroPicture(playfield_.Canvas(), introPicture_); }

void TGameView::CopyScoreToHiScore() {
  SetCaption(LAB_HiScore, boxes_[LAB_Score].Caption);
  if (OnNewHiScore) OnNewHiScore();
}

void TGameView::PlayCue(TCue cue) {
  if (OnCue) OnCue(cue);
}

// The panel keeps no numbers of its own: every refresh reads the game variables, and the time
// label's colour is the only state that outlasts a refresh.
#include "status_panel.h"

#include <string>
#include <utility>

#include "playfield.h"
#include "status_text.h"

namespace {

constexpr const char* kTitle = "zUMbRAX";

void Lay(TLabel& label, int left, int top, int width, int height, const std::string& caption,
         const std::string& family, int pixels, TFontStyles style, TColor color) {
  label.SetBounds(left, top, width, height);
  label.SetCaption(caption);
  label.Font().Set(family, pixels, style, color);
}

}  // namespace

TStatusPanel::TStatusPanel(TWinControl* parent, TShowMessage showMessage)
    : Panel2(parent),
      Label1(&Panel2),
      Label2(&Panel2),
      Panel3(&Panel2),
      Label11(&Panel3),
      LAB_Time(&Panel3),
      Label7(&Panel2),
      LAB_Score(&Panel2),
      Label9(&Panel2),
      LAB_Level(&Panel2),
      Label10(&Panel2),
      LAB_Lives(&Panel2),
      LAB_nix(&Panel2),
      LAB_HiScore(&Panel2),
      showMessage_(std::move(showMessage)) {
  Panel2.SetBounds(8, 8, 105, 225);
  Panel2.Font().Set("Arial", 13, 0, clBlack);

  // The navy title one pixel above the yellow one leaves a yellow edge under its letters.
  // At 19 px bold the name is about 91 px wide, more than a 73 px label shows, so both
  // labels span the panel and centre it rather than cut off its last letter.
  Lay(Label1, 7, 8, 91, 22, kTitle, "Arial", 19, fsBold, clYellow);
  Lay(Label2, 7, 7, 91, 22, kTitle, "Arial", 19, fsBold, clNavy);
  Label1.SetAlignment(taCenter);
  Label2.SetAlignment(taCenter);
  Label2.SetTransparent(true);

  Panel3.SetBounds(8, 40, 89, 33);
  Panel3.SetBevelOuter(bvLowered);
  Lay(Label11, 8, 8, 32, 16, "Time:", "Arial", 13, 0, clNavy);
  Lay(LAB_Time, 48, 5, 24, 24, "00", "Arial", 21, fsBold, clBlack);

  // Fixed-pitch values, so the padded digits keep their width.
  Lay(Label7, 16, 88, 38, 16, "Score:", "Arial", 13, 0, clNavy);
  Lay(LAB_Score, 16, 104, 64, 16, "00000000", "Courier New", 13, 0, clBlack);
  Lay(Label9, 16, 128, 33, 16, "Level:", "Arial", 13, 0, clNavy);
  Lay(LAB_Level, 64, 128, 16, 16, "00", "Courier New", 13, 0, clBlack);
  Lay(Label10, 16, 152, 33, 16, "Lives:", "Arial", 13, 0, clNavy);
  Lay(LAB_Lives, 64, 152, 16, 16, "00", "Courier New", 13, 0, clBlack);
  Lay(LAB_nix, 16, 184, 54, 16, "Hi Score:", "Arial", 13, 0, clNavy);
  Lay(LAB_HiScore, 16, 200, 64, 16, "00000000", "Courier New", 13, 0, clBlack);
}

void TStatusPanel::ShowScore() { LAB_Score.SetCaption(ScoreCaption(Score)); }

void TStatusPanel::ShowLevelAndLives() {
  LAB_Level.SetCaption(SmallCaption(Level));
  LAB_Lives.SetCaption(SmallCaption(Lives));
}

void TStatusPanel::ShowTime() {
  LAB_Time.SetCaption(SmallCaption(TimeLeft));
  GiveClockCues(TimeLeft, TimeLimit, showMessage_, [this] { LAB_Time.Font().SetColor(clRed); });
}

void TStatusPanel::ShowHiScore() { LAB_HiScore.SetCaption(ScoreCaption(HiScore)); }

void TStatusPanel::SetTimeColorBlack() { LAB_Time.Font().SetColor(clBlack); }

void TStatusPanel::CopyScoreToHiScore() { LAB_HiScore.SetCaption(LAB_Score.Caption()); }

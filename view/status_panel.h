// The status column left of the maze: the title, then time, score, level, lives and high score
// as zero-padded numbers, with the hurry-up cue and the red clock for the last 10 seconds.
#pragma once

#include <functional>
#include <string_view>

#include "controls.h"

class TStatusPanel {
 public:
  using TShowMessage = std::function<void(std::string_view)>;

  // Builds the panel on `parent` (Panel2 at 8, 8) with every label at its start caption. The
  // time cues go to `showMessage`, the message board's ShowMessage.
  TStatusPanel(TWinControl* parent, TShowMessage showMessage);

  // Each writes the game variable into its label.
  void ShowScore();
  void ShowLevelAndLives();
  // Also the cues tied to exact seconds: 10 left gives "HURRY UP!" and a red clock; 5 into the
  // life clears the board. With a 15 s clock both come on one second, the clearing last.
  void ShowTime();
  // The main window's show event: the high score read from the settings.
  void ShowHiScore();
  // A new life's clock; the red stays until then.
  void SetTimeColorBlack();
  // A new high score shows exactly the score label's digits.
  void CopyScoreToHiScore();

  // Children after their parents, so they are destroyed first; Label2 after Label1, so the
  // navy title is drawn over the yellow one.
  TPanel Panel2;
  TLabel Label1;
  TLabel Label2;
  TPanel Panel3;
  TLabel Label11;
  TLabel LAB_Time;
  TLabel Label7;
  TLabel LAB_Score;
  TLabel Label9;
  TLabel LAB_Level;
  TLabel Label10;
  TLabel LAB_Lives;
  TLabel LAB_nix;
  TLabel LAB_HiScore;

 private:
  TShowMessage showMessage_;
};

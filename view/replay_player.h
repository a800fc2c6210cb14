// Watching a replay, the same in both front ends: the game's screen calls go to the view as in a
// live game, except that the board says it is a replay where the game leaves it blank or says
// "READY ..." and the high score label is never taken over; keys 1, 2 and 4 set the pace, Escape ends it, Pause
// holds it until the next key. Its end is said once the game's own last text has been seen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game_clock.h"
#include "game_screen.h"
#include "replay_file.h"

// The board's texts while a replay runs; the board shows 22 characters.
std::string ReplayCaption(int32_t speed, bool paused, bool ended);

// Passes the game's calls on to `inner`, with the board's blank and get-ready replaced by the
// replay's caption and the high score left alone.
class TReplayScreen final : public TGameScreen {
 public:
  explicit TReplayScreen(TGameScreen& inner) : inner_(inner) {}
  TGameScreen& Inner() const { return inner_; }
  // Shown where the game shows nothing; shown at once if the board is blank now, or `always`.
  void SetCaption(std::string caption, bool always = false);
  // The game's own last text stands on the board (not the blank or the get-ready).
  bool GameTextShown() const { return !blank_; }

  void DrawPlayfield() override { inner_.DrawPlayfield(); }
  void ShowMessage(std::string_view text) override;
  void ShowScore() override { inner_.ShowScore(); }
  void ShowTime() override { inner_.ShowTime(); }
  void ShowLevelAndLives() override { inner_.ShowLevelAndLives(); }
  void SetTimeColorBlack() override { inner_.SetTimeColorBlack(); }
  void SetTimeColorRed() override { inner_.SetTimeColorRed(); }
  void SetPlayfieldSize(int32_t width, int32_t height) override { inner_.SetPlayfieldSize(width, height); }
  int32_t PlayfieldWidth() const override { return inner_.PlayfieldWidth(); }
  int32_t PlayfieldHeight() const override { return inner_.PlayfieldHeight(); }
  void SetPlayfieldVisible(bool visible) override { inner_.SetPlayfieldVisible(visible); }
  void SetPenToButtonFace() override { inner_.SetPenToButtonFace(); }
  void MoveTo(int32_t x, int32_t y) override { inner_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { inner_.LineTo(x, y); }
  void ShowIntroPicture() override { inner_.ShowIntroPicture(); }
  void PlayCue(TCue cue) override { inner_.PlayCue(cue); }
  // A replay's new high score is no one's.
  void CopyScoreToHiScore() override {}

 private:
  TGameScreen& inner_;
  std::string caption_;
  bool blank_ = true;  // the game's own last text was the blank or the get-ready
};

// One replay on the clock and the screen of a front end. The owner calls Tick after every call
// of the clock, so the board follows the replay's pace, pause and end.
class TReplayPlayer {
 public:
  explicit TReplayPlayer(TGameClock& clock) : clock_(clock) {}
  ~TReplayPlayer() { End(); }
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  bool Watching() const { return screen_ != nullptr; }
  // The game running now is left; the replay plays on the screen attached now.
  void Watch(int64_t now, TReplay replay, int32_t speed = 1);
  // While watching: 1, 2 and 4 set the pace, Escape ends the replay, any key ends a hold; every
  // key is taken (true), so none steers. Not watching: false, the key is the game's.
  bool KeyDown(int64_t now, uint16_t key);
  // Pause while watching: holds the replay. False when not watching.
  bool Pause(int64_t now);
  // Back to the game's own screen, the game idle with the intro picture. Start Game ends a replay
  // too (the clock's StartGame): call End just before it.
  void End();
  // After the clock ran: the board's caption as the replay stands. A replay that ends on the
  // game's own text ("OUCH!") leaves it standing for EndTextHoldNs before it says it ended.
  void Update(int64_t now);
  // When Update must run again for the end's caption, or -1.
  int64_t NextWake() const { return endCaptionAt_; }

  static constexpr int64_t EndTextHoldNs = 2'000'000'000;

 private:
  TGameClock& clock_;
  std::unique_ptr<TReplayScreen> screen_;
  int64_t endCaptionAt_ = -1;
  bool endShown_ = false;
};

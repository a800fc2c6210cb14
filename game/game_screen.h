// What the game cycle asks of the screen: the maze view, the message board and the status
// panel. The main window paints for real; tests record the calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "cues.h"

class TGameScreen {
 public:
  virtual ~TGameScreen() = default;

  // Paints the cells the game's last playfield pass changed (PlayfieldPass).
  virtual void DrawPlayfield() = 0;
  // The board skips a text equal to the last one and clears itself for the empty text.
  virtual void ShowMessage(std::string_view text) = 0;
  // The status refreshes read the game variables themselves.
  virtual void ShowScore() = 0;
  virtual void ShowTime() = 0;
  virtual void ShowLevelAndLives() = 0;
  virtual void SetTimeColorBlack() = 0;
  // The last seconds of a life.
  virtual void SetTimeColorRed() = 0;

  // The playfield image, in pixels.
  virtual void SetPlayfieldSize(int32_t width, int32_t height) = 0;
  virtual int32_t PlayfieldWidth() const = 0;
  virtual int32_t PlayfieldHeight() const = 0;
  // Hidden behind the pause text, shown again when the pause ends.
  virtual void SetPlayfieldVisible(bool visible) = 0;

  // The game-over sweep draws one-pixel outlines on the playfield image.
  virtual void SetPenToButtonFace() = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;

  // Copies the intro picture onto the playfield image, from (0, 0) at its own size.
  virtual void ShowIntroPicture() = 0;
  // The high score label takes the score label's caption.
  virtual void CopyScoreToHiScore() = 0;

  // An effect for a moment of the game; the screen may play it or stay silent.
  virtual void PlayCue(TCue cue) = 0;
};

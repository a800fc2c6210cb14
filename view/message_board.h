// What the message board shows: one short text at a time, centred, a repeat skipped and the
// empty text clearing the board. The main window owns one and forwards its ShowMessage here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics.h"
#include "led_display.h"

// The board image's size and the font's cell, as the game sets them up.
inline constexpr int32_t LedBoardWidth = 309;
inline constexpr int32_t LedBoardHeight = 29;
inline constexpr int32_t LedCharStep = 14;
inline constexpr int32_t LedLineStep = 18;
inline constexpr int32_t LedGlyphWidth = 14;
inline constexpr int32_t LedGlyphHeight = 18;
// Keeps the text's dot grid on the pattern's even grid and the lit rows at 8..20.
inline constexpr int32_t LedTextOffsetX = 2;
inline constexpr int32_t LedTextOffsetY = 4;

inline constexpr std::string_view WelcomeText = "WELCOME TO zUMbRAX!";

// The start-up steps before the first drawing: the pictures "LETTERS" and "BRUSH" (a missing
// one throws EResNotFound) and the game's geometry, the board filling its image from (0, 0).
void SetUpLedBoard(TLedDisplay& board, TPictureLoader load);

class TMessageBoard {
 public:
  // The surface is the board image's; both must outlive this object.
  TMessageBoard(TLedDisplay& display, TCanvas& surface) : display_(display), surface_(surface) {}

  // The welcome text at start-up. Not remembered, so an empty text shown next keeps it.
  void ShowWelcome();
  // A text equal to the last one shown does nothing at all; the empty text clears the board.
  void ShowMessage(std::string_view text);

  // The text last passed to ShowMessage; empty at start.
  std::string LastMessage;

 private:
  TLedDisplay& display_;
  TCanvas& surface_;
};

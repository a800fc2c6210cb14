// What the status panel writes and when it cues the player, worked out without its labels, so
// that the panel and a headless game's screen follow the one rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t ScoreDigits = 8;  // LAB_Score, LAB_HiScore
inline constexpr int32_t SmallDigits = 2;  // LAB_Time, LAB_Level, LAB_Lives
inline constexpr int32_t HurryAt = 10;     // seconds left
inline constexpr int32_t ClearAfter = 5;   // seconds into the life
inline constexpr std::string_view HurryText = "HURRY UP!";

// "%8.8d" and "%2.2d": zeros in front, a longer number in full.
std::string ScoreCaption(int32_t value);
std::string SmallCaption(int32_t value);

// The cues that ShowTime gives on exact seconds: 10 left shows "HURRY UP!" and turns the clock
// red; 5 into the life clears the board. With a 15 s clock both come on one second, the
// clearing last, so the board ends up blank while the clock turns red.
template <class TShowMessage, class TTurnRed>
void GiveClockCues(int32_t timeLeft, int32_t timeLimit, TShowMessage&& showMessage, TTurnRed&& turnRed) {
  if (timeLeft == HurryAt) {
    showMessage(HurryText);
    turnRed();
  }
  if (timeLimit == timeLeft + ClearAfter) showMessage(std::string_view());
}

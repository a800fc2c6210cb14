// What the status panel's numbers read, worked out without its labels, so that the panel and a
// headless game's screen write the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t ScoreDigits = 8;  // LAB_Score, LAB_HiScore
inline constexpr int32_t SmallDigits = 2;  // LAB_Time, LAB_Level, LAB_Lives

// "%8.8d" and "%2.2d": zeros in front, a longer number in full.
std::string ScoreCaption(int32_t value);
std::string SmallCaption(int32_t value);

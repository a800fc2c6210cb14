// The game cycle's states, pacing, scoring and texts. The cycle itself (Start Game, the 50 ms
// tick, the one-second countdown, the game-over sweep and the high-score check) is TGame's.
#pragma once

#include <cstdint>
#include <string_view>

enum TGameState : int32_t {
  gsIdle = 0,
  gsReady = 1,
  gsPlaying = 2,
  gsDying = 3,
  gsLevelDone = 4,
  gsGameOver = 5,
};

// Pacing, counted in ticks of the main timer.
inline constexpr int32_t MainTickInterval = 50;     // ms
inline constexpr int32_t CountdownInterval = 1000;  // ms
inline constexpr int32_t TicksPerStep = 2;          // 10 snake steps a second
inline constexpr int32_t TicksPerShrink = 2;        // dying and level done alike
inline constexpr int32_t TicksPerReadyRedraw = 11;
inline constexpr int32_t StepTicksAfterCrash = -8;  // the first shrink step comes on the 10th tick

// Scoring and lives.
inline constexpr int32_t PointsPerPill = 2;
inline constexpr int32_t PointsPerRetractedCell = 3;
inline constexpr int32_t PointsPerSecondLeft = 1;
inline constexpr int32_t ExtraLifeEvery = 5;  // levels
inline constexpr int32_t StartLives = 2;
// The clock loses 5 s per round of the mazes (TimeLimitForLevel) but never starts below this;
// from level 177 on the plain formula would give a clock that never reaches 0.
inline constexpr int32_t MinTimeLimit = 5;

// The clock's cues.
inline constexpr int32_t HurryAt = 10;    // seconds left
inline constexpr int32_t ClearAfter = 5;  // seconds into the life
inline constexpr std::string_view HurryText = "HURRY UP!";

inline constexpr std::string_view PauseText = "PAUSE (HIT A KEY)";

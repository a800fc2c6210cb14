// The moments the game cycle announces for the ears: what happened, never how it sounds. Each
// front end turns a cue into an effect; its name is the effect's file name and its replay word.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum TCue : int32_t {
  cuePill,       // a step ate a pill
  cueGo,         // a life's GO!
  cueCrash,      // OUCH!: the snake shut itself in
  cueTimeOut,    // TIME IS OVER
  cueBonus,      // one retracted cell of a cleared maze, the score counting up
  cueClear,      // CONGRATULATIONS
  cueExtraLife,  // !EXTRA LIFE!
  cueHurry,      // HURRY UP!
  cueSecond,     // each second after HURRY UP! until the time is over
  cueGameOver,   // GAME OVER!
  cueHiScore,    // NEW HISCORE!
};

inline constexpr int32_t CueCount = cueHiScore + 1;

inline constexpr std::array<const char*, CueCount> CueNames = {
    "pill", "go", "crash", "timeout", "bonus", "clear", "extralife", "hurry", "second", "gameover", "hiscore",
};

inline constexpr std::string_view CueName(TCue cue) { return CueNames[static_cast<size_t>(cue)]; }

// The game cycle: Start Game, the 50 ms tick with its six states, the one-second countdown,
// scoring, lives, levels, the game-over sweep and the high-score check.
#pragma once

#include <cstdint>
#include <string_view>

class TGameScreen;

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

extern TGameState GameState;
// Set by Pause, cleared by EndPause (the next key press); while set both timers do nothing.
extern bool Paused;
extern int32_t StepTicks;   // gsPlaying and gsDying
extern int32_t PhaseTicks;  // gsReady and gsLevelDone
extern int32_t SweepInset;  // pixels
extern bool TailHome;       // gsLevelDone: the tail has reached the head's cell

// The screen stays attached until replaced. nullptr attaches one that shows nothing; the game
// plays on just the same.
void SetGameScreen(TGameScreen* screen);
TGameScreen& GameScreen();

// The Start Game command; works in every state and leaves the pause as it is.
void Start1Click();
void LoadLevel();
void StartLife();
void TimeIsOver();
// The Pause command: both timers stop, the playfield hides behind the pause text. Again while
// paused, only the text is asked for anew.
void Pause();
// What the next key press does to a pause: the playfield back, Paused cleared, the board blank.
// Nothing while not paused.
void EndPause();
// The 50 ms tick and the one-second countdown. They read no clock: whoever owns the timers calls them.
void TM_MainTimerTimer();
void TM_TimeTimer();

// The high score the settings file kept, handed over once at start-up; afterwards only a game's
// end changes it.
void SetHiScore(int32_t stored);

// How many ticks from now to the next one that does visible work (draws, writes the board,
// changes the state): 1 is the very next tick. The ticks before it only count StepTicks or
// PhaseTicks, so a timer owner may sleep through them and run them all when it wakes for that one.
// 0: no tick does anything until a command or a key changes the game (idle, paused).
int32_t TicksUntilWork();

// The clock a life of the current level starts with.
int32_t TimeLimitForLife();

// Puts the cycle's globals back to their program-start state and detaches the screen.
void ResetCycle();
// The whole game to program-start state: the model and the cycle. For tests.
void ResetGame();

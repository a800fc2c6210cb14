// The one running game as a value: the model (maze grid, snake registers, game variables, start
// snapshot, the last playfield pass), the cycle's state and the screen it draws on, with the rules
// that change them. Fixed capacity throughout, so nothing allocates while a game runs, and any
// number of games can run side by side.
#pragma once

#include <cstdint>
#include <string_view>

#include "cycle.h"
#include "game_screen.h"
#include "playfield.h"

// Shows nothing, but keeps the playfield's size, which the game-over sweep's length is read from:
// a game without a screen takes the ticks a window's takes.
class TNoScreen final : public TGameScreen {
 public:
  void DrawPlayfield() override {}
  void ShowMessage(std::string_view) override {}
  void ShowScore() override {}
  void ShowTime() override {}
  void ShowLevelAndLives() override {}
  void SetTimeColorBlack() override {}
  void SetTimeColorRed() override {}
  void SetPlayfieldSize(int32_t width, int32_t height) override {
    width_ = width;
    height_ = height;
  }
  void SetPlayfieldVisible(bool) override {}
  int32_t PlayfieldWidth() const override { return width_; }
  int32_t PlayfieldHeight() const override { return height_; }
  void SetPenToButtonFace() override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void ShowIntroPicture() override {}
  void CopyScoreToHiScore() override {}
  void PlayCue(TCue) override {}

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class TGame {
 public:
  // The program-start state: all zero, idle, the key stack empty as the window's creation leaves
  // it (KeyStack[0] = -1), no screen.
  TGame() = default;
  // A copy is the same game with no screen: two games never draw on one. Assigning keeps the
  // screen this game has.
  TGame(const TGame&) = default;
  TGame& operator=(const TGame&) = default;

  // ---- The model.
  TPlayfield Playfield{};
  // Snake registers.
  int32_t HeadX = 0, HeadY = 0, HeadDir = 0;
  int32_t TailX = 0, TailY = 0, TailDir = 0;
  // Game variables, in one block so the stack sits right before its count. KeyStack[KeyCount]
  // is the player's current request.
  int32_t KeyStack[KeyStackCapacity + 1] = {-1};
  int32_t KeyCount = 0;
  int32_t TimeLimit = 0;
  int32_t TimeLeft = 0;
  int32_t Level = 0;
  int32_t Lives = 0;
  int32_t Score = 0;
  int32_t HiScore = 0;
  int32_t PillsLeft = 0;
  // The snake as it lay when the life started, put back after a lost life.
  TStartSnapshot StartSnapshot{};
  // The cells the last pass changed, rows top to bottom, each row left to right.
  TPlayfieldPass PlayfieldPass{};

  // ---- The cycle.
  TGameState GameState = gsIdle;
  // Set by Pause, cleared by EndPause (the next key press); while set both timers do nothing.
  bool Paused = false;
  int32_t StepTicks = 0;   // gsPlaying and gsDying
  int32_t PhaseTicks = 0;  // gsReady and gsLevelDone
  int32_t SweepInset = 0;  // pixels
  bool TailHome = false;   // gsLevelDone: the tail has reached the head's cell

  // The screen stays attached until replaced. nullptr attaches one that shows nothing; the game
  // plays on just the same.
  void SetGameScreen(TGameScreen* screen) { screen_.Attach(screen); }
  TGameScreen& GameScreen() const { return *screen_; }

  // ---- The model's small operations.
  // Free means the snake may enter: floor or pill.
  TFreeCell IsFreeCell(int32_t x, int32_t y) const;
  int32_t CountPills() const;
  // Past the snapshot's capacity the surplus cells are dropped.
  void AddStartCell(int32_t x, int32_t y, int32_t code);
  void ClearStartSnapshot();
  void RestoreSnake();
  void StartVanish(int32_t x, int32_t y);
  // One pass over the maze, made each time the game draws the playfield: every running animation
  // moves on one frame and each cell whose picture changes is listed in PlayfieldPass. The game
  // moves on so with or without a screen; the renderer only paints the list.
  void PassPlayfield();

  // ---- The mazes.
  // Unpacks a record into the grid. A record that would not fit the grid or reads past its
  // own bytes is refused (false) and nothing is written.
  bool LoadMazeRecord(const uint8_t* record);
  // n: maze number 1..LevelCount.
  void LoadMaze(int32_t n);
  void PrepareSnake();

  // ---- Movement: the snake follows corridors, turns by itself at bends and waits at forks.
  // request: a direction, or -1 for none. Moves the snake one cell or leaves it standing.
  void StepSnake(int32_t request);
  // Makes (x, y) the head facing dir; unless enteredCode was a pill the tail follows.
  void AdvanceHead(int32_t x, int32_t y, int32_t dir, int32_t enteredCode);
  void AdvanceTail();
  // No free neighbour around the head.
  bool IsTrapped() const;

  // ---- Steering: a stack of held directions; the last key pressed wins and a release hands
  // back to the one before it.
  // The stack as the main window's creation leaves it: no key held.
  void ResetKeyStack();
  // The work of FormKeyDown: a press of any key ends a pause (EndPause); a steering key then goes
  // on top unless it is there already (auto-repeat).
  void DirectionKeyDown(uint16_t key);
  // The work of FormKeyUp: the key's direction leaves the stack wherever it stands. Never touches
  // the pause. The toolkit layer keeps auto-repeat releases away from here.
  void DirectionKeyUp(uint16_t key);
  // The window has lost the keyboard, so the releases of the keys held now will go elsewhere: every
  // held direction is let go. A key still down counts again when it is pressed again or repeats.
  void ReleaseAllKeys();

  // ---- The cycle.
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
  void SetHiScore(int32_t stored) { HiScore = stored; }
  // How many ticks from now to the next one that does visible work (draws, writes the board,
  // changes the state): 1 is the very next tick. The ticks before it only count StepTicks or
  // PhaseTicks, so a timer owner may sleep through them and run them all when it wakes for that one.
  // 0: no tick does anything until a command or a key changes the game (idle, paused).
  int32_t TicksUntilWork() const;
  // The clock a life of the current level starts with.
  int32_t TimeLimitForLife() const;

  // The model to its program-start state; the cycle and the screen stay.
  void ResetModel();
  // The cycle to its program-start state, the screen detached; the model stays.
  void ResetCycle();
  // Both: the whole game as at program start.
  void ResetGame();

 private:
  // The screen's link: a copy shows nothing, on a screen of none as big as the one the original
  // draws on (the sweep's length is read from it); an assignment keeps the screen it had.
  class TScreenLink {
   public:
    TScreenLink() = default;
    TScreenLink(const TScreenLink& other) { TakeSize(other); }
    TScreenLink& operator=(const TScreenLink& other) {
      if (this != &other) TakeSize(other);
      return *this;
    }
    void Attach(TGameScreen* screen) { screen_ = screen ? screen : &none_; }
    TGameScreen* operator->() const { return screen_; }
    TGameScreen& operator*() const { return *screen_; }

   private:
    void TakeSize(const TScreenLink& other) {
      none_.SetPlayfieldSize(other.screen_->PlayfieldWidth(), other.screen_->PlayfieldHeight());
    }

    TNoScreen none_;
    TGameScreen* screen_ = &none_;
  };

  bool HeadAnimating() const { return Playfield.Cell(HeadX, HeadY).Animating; }
  void DrawPass();
  void ShowClock();
  void ReadyTick();
  void PlayingTick();
  void DyingTick();
  void LevelDoneTick();
  void GameOverTick();
  TFreeCell Neighbour(int32_t dir) const;
  void EnterNeighbour(int32_t dir, int32_t code);

  TScreenLink screen_;
};

// The game cycle's state machine. Every sequence is paced by counting ticks; the screen is
// reached only through the attached TGameScreen, so a whole game runs headless in tests.
#include "cycle.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "game_screen.h"
#include "levels.h"
#include "movement.h"
#include "playfield.h"

TGameState GameState = gsIdle;
bool Paused = false;
int32_t StepTicks = 0;
int32_t PhaseTicks = 0;
int32_t SweepInset = 0;
bool TailHome = false;

namespace {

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

TNoScreen NoScreen;
TGameScreen* Screen = &NoScreen;

bool HeadAnimating() { return Playfield.Cell(HeadX, HeadY).Animating; }

// Every drawing of the playfield is a pass of the model's animations first, screen or none.
void DrawPass() {
  PassPlayfield();
  Screen->DrawPlayfield();
}

// The clock with the cues tied to exact seconds: 10 left gives "HURRY UP!" and a red clock; 5
// into the life clears the board. With a 15 s clock both come on one second, the clearing last,
// so the board ends up blank while the clock turns red.
void ShowClock() {
  Screen->ShowTime();
  if (TimeLeft == HurryAt) {
    Screen->ShowMessage(HurryText);
    Screen->SetTimeColorRed();
  }
  if (TimeLimit == TimeLeft + ClearAfter) Screen->ShowMessage(std::string_view());
}

void ReadyTick() {
  if (++PhaseTicks < TicksPerReadyRedraw) return;
  PhaseTicks = 0;
  DrawPass();
  if (HeadAnimating()) return;
  Screen->ShowMessage("GO!");
  Screen->PlayCue(cueGo);
  StepTicks = 0;
  GameState = gsPlaying;
}

void PlayingTick() {
  if (++StepTicks < TicksPerStep) return;
  StepTicks = 0;
  StepSnake(KeyStack[KeyCount]);
  DrawPass();
  const int32_t n = CountPills();
  if (n != PillsLeft) {
    Score += PointsPerPill * (PillsLeft - n);
    Screen->ShowScore();
    Screen->PlayCue(cuePill);
    PillsLeft = n;
  }
  // The clear test comes first: the last pill eaten in a dead end still wins the level.
  if (n == 0) {
    GameState = gsLevelDone;
    if (Level % ExtraLifeEvery == 0) {
      Screen->ShowMessage("!EXTRA LIFE!");
      Screen->PlayCue(cueExtraLife);
      Lives += 1;
      Screen->ShowLevelAndLives();
    } else {
      Screen->ShowMessage("CONGRATULATIONS");
      Screen->PlayCue(cueClear);
    }
    PhaseTicks = 0;
    TailHome = false;
  } else if (IsTrapped()) {
    StepTicks = StepTicksAfterCrash;
    Screen->ShowMessage("OUCH!");
    Screen->PlayCue(cueCrash);
    GameState = gsDying;
  }
}

void DyingTick() {
  if (++StepTicks < TicksPerShrink) return;
  StepTicks = 0;
  AdvanceHead(HeadX, HeadY, HeadDir, tcEmpty);
  if (TailX != HeadX || TailY != HeadY) {
    DrawPass();
    return;
  }
  Playfield.Cell(HeadX, HeadY).Code = tcEmpty;
  DrawPass();
  Lives -= 1;
  Screen->ShowLevelAndLives();
  if (Lives == 0) {
    Screen->ShowMessage("GAME OVER!");
    Screen->PlayCue(cueGameOver);
    GameState = gsGameOver;
    Screen->SetPenToButtonFace();
    SweepInset = 0;
    StepTicks = 0;
  } else {
    RestoreSnake();
    Screen->ShowMessage("READY ...");
    StartLife();
  }
}

void LevelDoneTick() {
  if (++PhaseTicks < TicksPerShrink) return;
  PhaseTicks = 0;
  if (!TailHome) StartVanish(TailX, TailY);
  TailHome = TailX == HeadX && TailY == HeadY;
  if (TailHome && !HeadAnimating()) {
    Score += PointsPerSecondLeft * TimeLeft;
    Screen->ShowScore();
    Level += 1;
    LoadLevel();
    StartLife();
  }
  if (!TailHome) {
    AdvanceHead(HeadX, HeadY, HeadDir, tcEmpty);
    Score += PointsPerRetractedCell;
    Screen->ShowScore();
    Screen->PlayCue(cueBonus);
  }
  DrawPass();
}

void GameOverTick() {
  const int32_t w = Screen->PlayfieldWidth();
  const int32_t h = Screen->PlayfieldHeight();
  const int32_t i = SweepInset;
  Screen->MoveTo(i, i);
  Screen->LineTo(w - i, i);
  Screen->LineTo(w - i, h - i);
  Screen->LineTo(i, h - i);
  Screen->LineTo(i, i);
  SweepInset += 1;
  if (SweepInset <= w / 2) return;
  Screen->ShowMessage("");
  if (Score > HiScore) {
    HiScore = Score;
    Screen->CopyScoreToHiScore();
    Screen->ShowMessage("NEW HISCORE!");
    Screen->PlayCue(cueHiScore);
  } else {
    Screen->ShowMessage("INSERT COIN ?!?");
  }
  Screen->ShowIntroPicture();
  GameState = gsIdle;
}

}  // namespace

void SetGameScreen(TGameScreen* screen) { Screen = screen ? screen : &NoScreen; }

TGameScreen& GameScreen() { return *Screen; }

void Start1Click() {
  Level = 1;
  Score = 0;
  Lives = StartLives;
  LoadLevel();
  StartLife();
}

void LoadLevel() {
  LoadMaze(MazeNumberForLevel(Level));
  for (int32_t y = 1; y <= Playfield.Height; ++y)
    for (int32_t x = 1; x <= Playfield.Width; ++x) Playfield.Cell(x, y).DrawnCode = -1;
  PrepareSnake();
  Screen->SetPlayfieldSize(10 * Playfield.Width, 10 * Playfield.Height);
  DrawPass();

  // "Level 123, READY ..." without touching the heap.
  constexpr std::string_view head = "Level ";
  constexpr std::string_view tail = ", READY ...";
  char text[head.size() + 11 + tail.size()];
  char* p = std::copy(head.begin(), head.end(), text);
  p = std::to_chars(p, text + sizeof text, Level).ptr;
  p = std::copy(tail.begin(), tail.end(), p);
  Screen->ShowMessage(std::string_view(text, static_cast<size_t>(p - text)));
}

void SetHiScore(int32_t stored) { HiScore = stored; }

int32_t TimeLimitForLife() { return std::max(TimeLimitForLevel(Level), MinTimeLimit); }

void StartLife() {
  PhaseTicks = 0;
  TimeLeft = TimeLimitForLife();
  TimeLimit = TimeLeft;
  Screen->SetTimeColorBlack();
  Screen->ShowScore();
  ShowClock();
  Screen->ShowLevelAndLives();
  PrepareSnake();
  GameState = gsReady;
  PillsLeft = CountPills();
}

void TimeIsOver() {
  Screen->ShowMessage("TIME IS OVER");
  Screen->PlayCue(cueTimeOut);
  GameState = gsDying;
}

void Pause() {
  Paused = true;
  Screen->SetPlayfieldVisible(false);
  Screen->ShowMessage(PauseText);
}

void EndPause() {
  if (!Paused) return;
  Screen->SetPlayfieldVisible(true);
  Paused = false;
  Screen->ShowMessage("");
}

void TM_MainTimerTimer() {
  if (Paused) return;
  switch (GameState) {
    case gsIdle: return;
    case gsReady: return ReadyTick();
    case gsPlaying: return PlayingTick();
    case gsDying: return DyingTick();
    case gsLevelDone: return LevelDoneTick();
    case gsGameOver: return GameOverTick();
  }
}

int32_t TicksUntilWork() {
  if (Paused) return 0;
  // Each state's tick handler above counts up to its threshold and works on reaching it.
  switch (GameState) {
    case gsIdle: return 0;
    case gsReady: return std::max(1, TicksPerReadyRedraw - PhaseTicks);
    case gsPlaying: return std::max(1, TicksPerStep - StepTicks);
    case gsDying: return std::max(1, TicksPerShrink - StepTicks);
    case gsLevelDone: return std::max(1, TicksPerShrink - PhaseTicks);
    case gsGameOver: return 1;
  }
  return 1;
}

void TM_TimeTimer() {
  if (Paused || GameState != gsPlaying) return;
  TimeLeft -= 1;
  ShowClock();
  if (TimeLeft > 0 && TimeLeft <= HurryAt) Screen->PlayCue(TimeLeft == HurryAt ? cueHurry : cueSecond);
  if (TimeLeft == 0) TimeIsOver();
}

void ResetCycle() {
  GameState = gsIdle;
  Paused = false;
  StepTicks = 0;
  PhaseTicks = 0;
  SweepInset = 0;
  TailHome = false;
  Screen = &NoScreen;
}

void ResetGame() {
  ResetModel();
  ResetCycle();
}

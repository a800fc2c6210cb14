// The game cycle's state machine. Every sequence is paced by counting ticks; the screen is
// reached only through the attached TGameScreen, so a whole game runs headless in tests.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "game.h"
#include "levels.h"

// Every drawing of the playfield is a pass of the model's animations first, screen or none.
void TGame::DrawPass() {
  PassPlayfield();
  screen_->DrawPlayfield();
}

// The clock with the cues tied to exact seconds: 10 left gives "HURRY UP!" and a red clock; 5
// into the life clears the board. With a 15 s clock both come on one second, the clearing last,
// so the board ends up blank while the clock turns red.
void TGame::ShowClock() {
  screen_->ShowTime();
  if (TimeLeft == HurryAt) {
    screen_->ShowMessage(HurryText);
    screen_->SetTimeColorRed();
  }
  if (TimeLimit == TimeLeft + ClearAfter) screen_->ShowMessage(std::string_view());
}

void TGame::ReadyTick() {
  if (++PhaseTicks < TicksPerReadyRedraw) return;
  PhaseTicks = 0;
  DrawPass();
  if (HeadAnimating()) return;
  screen_->ShowMessage("GO!");
  screen_->PlayCue(cueGo);
  StepTicks = 0;
  GameState = gsPlaying;
}

void TGame::PlayingTick() {
  if (++StepTicks < TicksPerStep) return;
  StepTicks = 0;
  StepSnake(KeyStack[KeyCount]);
  DrawPass();
  const int32_t n = CountPills();
  if (n != PillsLeft) {
    Score += PointsPerPill * (PillsLeft - n);
    screen_->ShowScore();
    screen_->PlayCue(cuePill);
    PillsLeft = n;
  }
  // The clear test comes first: the last pill eaten in a dead end still wins the level.
  if (n == 0) {
    GameState = gsLevelDone;
    if (Level % ExtraLifeEvery == 0) {
      screen_->ShowMessage("!EXTRA LIFE!");
      screen_->PlayCue(cueExtraLife);
      Lives += 1;
      screen_->ShowLevelAndLives();
    } else {
      screen_->ShowMessage("CONGRATULATIONS");
      screen_->PlayCue(cueClear);
    }
    PhaseTicks = 0;
    TailHome = false;
  } else if (IsTrapped()) {
    StepTicks = StepTicksAfterCrash;
    screen_->ShowMessage("OUCH!");
    screen_->PlayCue(cueCrash);
    GameState = gsDying;
  }
}

void TGame::DyingTick() {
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
  screen_->ShowLevelAndLives();
  if (Lives == 0) {
    screen_->ShowMessage("GAME OVER!");
    screen_->PlayCue(cueGameOver);
    GameState = gsGameOver;
    screen_->SetPenToButtonFace();
    SweepInset = 0;
    StepTicks = 0;
  } else {
    RestoreSnake();
    screen_->ShowMessage("READY ...");
    StartLife();
  }
}

void TGame::LevelDoneTick() {
  if (++PhaseTicks < TicksPerShrink) return;
  PhaseTicks = 0;
  if (!TailHome) StartVanish(TailX, TailY);
  TailHome = TailX == HeadX && TailY == HeadY;
  if (TailHome && !HeadAnimating()) {
    Score += PointsPerSecondLeft * TimeLeft;
    screen_->ShowScore();
    Level += 1;
    LoadLevel();
    StartLife();
  }
  if (!TailHome) {
    AdvanceHead(HeadX, HeadY, HeadDir, tcEmpty);
    Score += PointsPerRetractedCell;
    screen_->ShowScore();
    screen_->PlayCue(cueBonus);
  }
  DrawPass();
}

void TGame::GameOverTick() {
  const int32_t w = screen_->PlayfieldWidth();
  const int32_t h = screen_->PlayfieldHeight();
  const int32_t i = SweepInset;
  screen_->MoveTo(i, i);
  screen_->LineTo(w - i, i);
  screen_->LineTo(w - i, h - i);
  screen_->LineTo(i, h - i);
  screen_->LineTo(i, i);
  SweepInset += 1;
  if (SweepInset <= w / 2) return;
  screen_->ShowMessage("");
  if (Score > HiScore) {
    HiScore = Score;
    screen_->CopyScoreToHiScore();
    screen_->ShowMessage("NEW HISCORE!");
    screen_->PlayCue(cueHiScore);
  } else {
    screen_->ShowMessage("INSERT COIN ?!?");
  }
  screen_->ShowIntroPicture();
  GameState = gsIdle;
}

void TGame::Start1Click() {
  Level = 1;
  Score = 0;
  Lives = StartLives;
  LoadLevel();
  StartLife();
}

void TGame::LoadLevel() {
  LoadMaze(MazeNumberForLevel(Level));
  for (int32_t y = 1; y <= Playfield.Height; ++y)
    for (int32_t x = 1; x <= Playfield.Width; ++x) Playfield.Cell(x, y).DrawnCode = -1;
  PrepareSnake();
  screen_->SetPlayfieldSize(10 * Playfield.Width, 10 * Playfield.Height);
  DrawPass();

  // "Level 123, READY ..." without touching the heap.
  constexpr std::string_view head = "Level ";
  constexpr std::string_view tail = ", READY ...";
  char text[head.size() + 11 + tail.size()];
  char* p = std::copy(head.begin(), head.end(), text);
  p = std::to_chars(p, text + sizeof text, Level).ptr;
  p = std::copy(tail.begin(), tail.end(), p);
  screen_->ShowMessage(std::string_view(text, static_cast<size_t>(p - text)));
}

int32_t TGame::TimeLimitForLife() const { return std::max(TimeLimitForLevel(Level), MinTimeLimit); }

void TGame::StartLife() {
  PhaseTicks = 0;
  TimeLeft = TimeLimitForLife();
  TimeLimit = TimeLeft;
  screen_->SetTimeColorBlack();
  screen_->ShowScore();
  ShowClock();
  screen_->ShowLevelAndLives();
  PrepareSnake();
  GameState = gsReady;
  PillsLeft = CountPills();
}

void TGame::TimeIsOver() {
  screen_->ShowMessage("TIME IS OVER");
  screen_->PlayCue(cueTimeOut);
  GameState = gsDying;
}

void TGame::Pause() {
  Paused = true;
  screen_->SetPlayfieldVisible(false);
  screen_->ShowMessage(PauseText);
}

void TGame::EndPause() {
  if (!Paused) return;
  screen_->SetPlayfieldVisible(true);
  Paused = false;
  screen_->ShowMessage("");
}

void TGame::TM_MainTimerTimer() {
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

int32_t TGame::TicksUntilWork() const {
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

void TGame::TM_TimeTimer() {
  if (Paused || GameState != gsPlaying) return;
  TimeLeft -= 1;
  ShowClock();
  if (TimeLeft > 0 && TimeLeft <= HurryAt) screen_->PlayCue(TimeLeft == HurryAt ? cueHurry : cueSecond);
  if (TimeLeft == 0) TimeIsOver();
}

void TGame::ResetCycle() {
  GameState = gsIdle;
  Paused = false;
  StepTicks = 0;
  PhaseTicks = 0;
  SweepInset = 0;
  TailHome = false;
  screen_.Attach(nullptr);
}

void TGame::ResetGame() {
  ResetModel();
  ResetCycle();
}

// The demo replay.
#include "demo_replay.h"

#include <string_view>

#include "cycle.h"
#include "direction_input.h"
#include "game_screen.h"
#include "playfield.h"

// Each plan letter is steered in when StepTicks is TicksPerStep - 1, so the key is held before the
// tick that makes the step. A plan ends when Level changes, and a game over ends the recording,
// which also stops the waiting loops.
TReplay PlansReplay(const std::vector<std::string>& plans) {
  TGameScreen& screen = GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  SetGameScreen(nullptr);
  TReplayRecorder recorder;
  TReplay replay;
  recorder.OnGameRecorded = [&replay](const TReplay& r) { replay = r; };
  ResetKeyStack();
  EndPause();
  recorder.StartGame();
  Start1Click();
  int64_t ticks = 0;
  auto tick = [&] {
    TM_MainTimerTimer();
    recorder.Ran(1);
    if (++ticks % (CountdownInterval / MainTickInterval) == 0) {
      recorder.Second();
      TM_TimeTimer();
    }
  };
  // The recorder is told before the stack changes, since it compares the key with the stack to
  // decide whether to log it.
  auto hold = [&](int32_t& held, int32_t want) {
    if (want == held) return;
    if (held >= 0) {
      recorder.KeyUp(SteerKey(held));
      DirectionKeyUp(SteerKey(held));
    }
    if (want >= 0) {
      recorder.KeyDown(SteerKey(want));
      DirectionKeyDown(SteerKey(want));
    }
    held = want;
  };
  for (const std::string& plan : plans) {
    const int32_t level = Level;
    while (GameState != gsPlaying && recorder.Recording()) tick();
    int32_t held = -1;
    for (const char c : plan) {
      if (GameState != gsPlaying) break;
      while (StepTicks != TicksPerStep - 1 && GameState == gsPlaying) tick();
      hold(held, c == '.' ? -1 : static_cast<int32_t>(std::string_view("LURD").find(c)));
      tick();
    }
    hold(held, -1);
    while (Level == level && recorder.Recording()) tick();
  }
  // Fires OnGameRecorded, which fills replay; after a game over Ran has done so already and this
  // does nothing.
  recorder.Leave();
  // LeaveReplay draws on the attached screen, so that has to be back first.
  SetGameScreen(&screen);
  LeaveReplay();
  return replay;
}

TReplay DemoReplay() { return PlansReplay(std::vector<std::string>(CataloguePlans, CataloguePlans + LevelCount)); }

// The demo replay.
#include "demo_replay.h"

#include <string_view>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "game_screen.h"

TReplay PlansReplay(TGame& game, const std::vector<std::string>& plans) {
  TGameScreen& screen = game.GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  game.SetGameScreen(nullptr);
  TReplayRecorder recorder(game);
  TReplay replay;
  recorder.OnGameRecorded = [&replay](const TReplay& r) { replay = r; };
  game.ResetKeyStack();
  game.EndPause();
  recorder.StartGame();
  game.Start1Click();
  int64_t ticks = 0;
  auto tick = [&] {
    game.TM_MainTimerTimer();
    recorder.Ran(1);
    if (++ticks % (CountdownInterval / MainTickInterval) == 0) {
      recorder.Second();
      game.TM_TimeTimer();
    }
  };
  auto hold = [&](int32_t& held, int32_t want) {
    if (want == held) return;
    if (held >= 0) {
      recorder.KeyUp(SteerKey(held));
      game.DirectionKeyUp(SteerKey(held));
    }
    if (want >= 0) {
      recorder.KeyDown(SteerKey(want));
      game.DirectionKeyDown(SteerKey(want));
    }
    held = want;
  };
  for (const std::string& plan : plans) {
    const int32_t level = game.Level;
    while (game.GameState != gsPlaying && recorder.Recording()) tick();
    int32_t held = -1;
    for (const char c : plan) {
      if (game.GameState != gsPlaying) break;
      while (game.StepTicks != TicksPerStep - 1 && game.GameState == gsPlaying) tick();
      hold(held, c == '.' ? -1 : static_cast<int32_t>(std::string_view("LURD").find(c)));
      tick();
    }
    hold(held, -1);
    while (game.Level == level && recorder.Recording()) tick();
  }
  recorder.Leave();
  game.SetGameScreen(&screen);
  LeaveReplay(game);
  return replay;
}

TReplay DemoReplay(TGame& game) {
  return PlansReplay(game, std::vector<std::string>(CataloguePlans, CataloguePlans + LevelCount));
}

// The demo replay.
#include "demo_replay.h"

#include <memory>
#include <string_view>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "game_clock.h"
#include "game_screen.h"

TReplay PlansReplay(TGame& game, const std::vector<std::string>& plans) {
  // On a clock of its own and in a time of its own, one tick every 50 ms and the countdown's second
  // after every 20th; its game shows nothing but takes the sweep's ticks as a window does.
  const auto clock = std::make_unique<TGameClock>();
  clock->Game() = game;
  clock->Game().ResetKeyStack();
  clock->Game().EndPause();
  const TGame& played = clock->Game();
  const TReplayRecorder& recorder = clock->Recorder();
  TReplay replay;
  clock->Recorder().OnGameRecorded = [&replay](const TReplay& r) { replay = r; };
  int64_t now = 0;
  clock->Start(now);
  clock->StartGame(now);
  auto tick = [&] {
    now += TTickSchedule::TickNs;
    clock->Wake(now);
  };
  auto hold = [&](int32_t& held, int32_t want) {
    if (want == held) return;
    if (held >= 0) clock->KeyUp(now, SteerKey(held));
    if (want >= 0) clock->KeyDown(now, SteerKey(want));
    held = want;
  };
  for (const std::string& plan : plans) {
    const int32_t level = played.Level;
    while (played.GameState != gsPlaying && recorder.Recording()) tick();
    int32_t held = -1;
    for (const char c : plan) {
      if (played.GameState != gsPlaying) break;
      while (played.StepTicks != TicksPerStep - 1 && played.GameState == gsPlaying) tick();
      hold(held, c == '.' ? -1 : static_cast<int32_t>(std::string_view("LURD").find(c)));
      tick();
    }
    hold(held, -1);
    while (played.Level == level && recorder.Recording()) tick();
  }
  clock->Recorder().Leave();
  game = clock->Game();
  LeaveReplay(game);
  return replay;
}

TReplay DemoReplay(TGame& game) {
  return PlansReplay(game, std::vector<std::string>(CataloguePlans, CataloguePlans + LevelCount));
}

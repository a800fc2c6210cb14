// The run: a replay's inputs at their ticks through the game's own handlers.
#include "replay_run.h"

#include <string_view>

#include "cycle.h"
#include "direction_input.h"
#include "game_screen.h"
#include "playfield.h"

namespace {

void Apply(char code) {
  switch (code) {
    case rcStartGame: return Start1Click();
    case rcPause: return Pause();
    case rcSecond: return TM_TimeTimer();
    case rcReleaseKeys: return ReleaseAllKeys();
    case rcAnyKey: return DirectionKeyDown(0);
    default: break;
  }
  if (const size_t d = ReplayDownCodes.find(code); d != std::string_view::npos)
    return DirectionKeyDown(SteerKey(static_cast<int32_t>(d)));
  if (const size_t d = ReplayUpCodes.find(code); d != std::string_view::npos)
    DirectionKeyUp(SteerKey(static_cast<int32_t>(d)));
}

}  // namespace

TReplayRun::TReplayRun(TReplay replay) : replay_(std::move(replay)) {
  ResetKeyStack();
  EndPause();
  ApplyDue();
  done_ = ticks_ >= replay_.Ticks;
}

void TReplayRun::ApplyDue() {
  for (; next_ < replay_.Events.size() && replay_.Events[next_].Tick == ticks_; ++next_)
    Apply(replay_.Events[next_].Code);
}

void TReplayRun::Tick() {
  if (done_) return;
  // Paused, no tick of the game runs; a file that says ticks passed here is not this game's.
  if (GameState == gsIdle || Paused) {
    done_ = true;
    return;
  }
  const int32_t hiScore = HiScore;
  TM_MainTimerTimer();
  HiScore = hiScore;
  ++ticks_;
  ApplyDue();
  done_ = GameState == gsIdle || ticks_ >= replay_.Ticks;
}

bool TReplayRun::Matches() const {
  return done_ && ticks_ == replay_.Ticks && Score == replay_.Score && Level == replay_.Level &&
         (GameState == gsIdle) == replay_.Over;
}

void LeaveReplay() {
  EndPause();
  ResetKeyStack();
  GameState = gsIdle;
  GameScreen().ShowMessage("");
  GameScreen().ShowIntroPicture();
}

// The run: a replay's inputs at their ticks through the game's own handlers.
#include "replay_run.h"

#include <string_view>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "game_screen.h"

namespace {

// Start Game, pause, second and release map straight to handlers. Other letters are looked up by
// case, where the index found is the direction. A stall matches nothing and leaves the game alone.
void Apply(TGame& game, char code) {
  switch (code) {
    case rcStartGame: return game.Start1Click();
    case rcPause: return game.Pause();
    case rcSecond: return game.TM_TimeTimer();
    case rcReleaseKeys: return game.ReleaseAllKeys();
    case rcAnyKey: return game.DirectionKeyDown(0);
    default: break;
  }
  if (const size_t d = ReplayDownCodes.find(code); d != std::string_view::npos)
    return game.DirectionKeyDown(SteerKey(static_cast<int32_t>(d)));
  if (const size_t d = ReplayUpCodes.find(code); d != std::string_view::npos)
    game.DirectionKeyUp(SteerKey(static_cast<int32_t>(d)));
}

}  // namespace

// `beat_` reads the format from `replay_`, as the parameter has been moved from by then; this
// relies on `replay_` being declared first.
TReplayRun::TReplayRun(TGame& game, TReplay replay) : game_(&game), replay_(std::move(replay)), beat_(replay_.Format) {
  // Start Game keeps held keys and a pause, so both are cleared beforehand. Those the recorded
  // game began with come back as events at tick 0.
  game_->ResetKeyStack();
  game_->EndPause();
  ApplyDue();
  done_ = !refusal_.empty() || ticks_ >= replay_.Ticks;
}

void TReplayRun::ApplyDue() {
  refusal_ = beat_.Reach(ticks_);
  // Several events may share a tick; they run in file order, and a refusal applies none of them.
  for (; refusal_.empty() && next_ < replay_.Events.size() && replay_.Events[next_].Tick == ticks_; ++next_) {
    beat_.Event(replay_.Events[next_]);
    Apply(*game_, replay_.Events[next_].Code);
  }
  if (refusal_.empty()) refusal_ = beat_.Settled(game_->GameState == gsPlaying && !game_->Paused);
}

void TReplayRun::Tick() {
  if (done_) return;
  // Paused, no tick of the game runs; a file that says ticks passed here is not this game's.
  TGame& game = *game_;
  if (game.GameState == gsIdle || game.Paused) {
    done_ = true;
    return;
  }
  const int32_t hiScore = game.HiScore;
  game.TM_MainTimerTimer();
  game.HiScore = hiScore;
  ++ticks_;
  ApplyDue();
  done_ = !refusal_.empty() || game.GameState == gsIdle || ticks_ >= replay_.Ticks;
}

// The tick comparison catches a game that went idle or paused before its claimed end.
bool TReplayRun::Matches() const {
  return done_ && refusal_.empty() && ticks_ == replay_.Ticks && game_->Score == replay_.Score &&
         game_->Level == replay_.Level && (game_->GameState == gsIdle) == replay_.Over;
}

void LeaveReplay(TGame& game) {
  game.EndPause();
  game.ResetKeyStack();
  game.GameState = gsIdle;
  game.GameScreen().ShowMessage("");
  game.GameScreen().ShowIntroPicture();
}

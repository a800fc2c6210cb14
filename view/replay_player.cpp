// Watching a replay on either front end.
#include "replay_player.h"

#include "cycle.h"
#include "game.h"

namespace {

constexpr uint16_t kEscape = 27;
// A life's get-ready text ("Level 1, READY ..." too): in a replay the board says what it shows instead, so that it says
// it is a replay from the first moment.
constexpr std::string_view kReadyText = "READY ...";

}  // namespace

std::string ReplayCaption(int32_t speed, bool paused, bool ended) {
  if (ended) return "END OF REPLAY";
  if (paused) return "REPLAY PAUSED";
  return "REPLAY " + std::to_string(speed) + "X";
}

void TReplayScreen::SetCaption(std::string caption, bool always) {
  if (caption == caption_ && !always) return;
  caption_ = std::move(caption);
  if (blank_ || always) inner_.ShowMessage(caption_);
}

void TReplayScreen::ShowMessage(std::string_view text) {
  blank_ = text.empty() || text.ends_with(kReadyText);
  inner_.ShowMessage(blank_ ? std::string_view(caption_) : text);
}

void TReplayPlayer::Watch(int64_t now, TReplay replay, int32_t speed) {
  End();
  TGame& game = clock_.Game();
  screen_ = std::make_unique<TReplayScreen>(game.GameScreen());
  game.SetGameScreen(screen_.get());
  screen_->SetCaption(ReplayCaption(speed, false, false));
  endCaptionAt_ = -1;
  endShown_ = false;
  clock_.Watch(now, std::move(replay), speed);
  Update(now);
}

bool TReplayPlayer::KeyDown(int64_t now, uint16_t key) {
  if (!Watching()) return false;
  if (key == kEscape) {
    End();
  } else if (clock_.WatchPaused()) {
    clock_.SetWatchPaused(now, false);
  } else if (key == '1' || key == '2' || key == '4') {
    clock_.SetWatchSpeed(now, key - '0');
  }
  Update(now);
  return true;
}

bool TReplayPlayer::Pause(int64_t now) {
  if (!Watching()) return false;
  clock_.SetWatchPaused(now, true);
  Update(now);
  return true;
}

void TReplayPlayer::End() {
  if (!Watching()) return;
  clock_.StopWatching();
  TGame& game = clock_.Game();
  TGameScreen& inner = screen_->Inner();
  if (&game.GameScreen() == screen_.get()) game.SetGameScreen(&inner);
  screen_.reset();
  endCaptionAt_ = -1;
  LeaveReplay(game);
}

void TReplayPlayer::Update(int64_t now) {
  if (!Watching()) return;
  const TReplayRun* run = clock_.Run();
  const bool ended = run == nullptr || run->Done();
  const std::string caption = ReplayCaption(clock_.WatchSpeed(), clock_.WatchPaused(), ended);
  if (!ended || endShown_) {
    screen_->SetCaption(caption);
    return;
  }
  // A crash just before the end must still be seen: the game's text stands a while first.
  if (screen_->GameTextShown() && endCaptionAt_ < 0) endCaptionAt_ = now + EndTextHoldNs;
  const bool due = endCaptionAt_ < 0 || now >= endCaptionAt_;
  screen_->SetCaption(caption, due);
  if (!due) return;
  endShown_ = true;
  endCaptionAt_ = -1;
}

// The recorder.
#include "replay_recorder.h"

#include "cycle.h"
#include "direction_input.h"
#include "game.h"

char ReplayKeyCode(uint16_t key, bool down) {
  const int32_t d = KeyDirection(key);
  if (d < 0) return rcAnyKey;
  return (down ? ReplayDownCodes : ReplayUpCodes)[static_cast<size_t>(d)];
}

void TReplayRecorder::StartGame() {
  Leave();
  current_ = TReplay();
  current_.MazeDigest = MazeTableDigest();
  current_.Version = std::string(ReplayProgramVersion());
  recording_ = true;
  openPause_ = kNone;
  Add(rcStartGame);
  // Start Game keeps the held keys and the pause; the run begins with neither, so they are
  // given again right after it, which leaves the game in the same state.
  for (int32_t i = 1; i <= game_->KeyCount; ++i) Add(ReplayDownCodes[static_cast<size_t>(game_->KeyStack[i])]);
  if (game_->Paused) OpenPause();
}

void TReplayRecorder::Pause() {
  // Pause while paused changes nothing.
  if (recording_ && !game_->Paused) OpenPause();
}

void TReplayRecorder::OpenPause() {
  openPause_ = current_.Events.size();
  Add(rcPause);
}

void TReplayRecorder::KeyDown(uint16_t key) {
  if (!recording_) return;
  const int32_t d = KeyDirection(key);
  // A key changes the game only by ending a pause or by a new direction on top.
  if (game_->Paused || (d >= 0 && d != game_->KeyStack[game_->KeyCount])) Add(ReplayKeyCode(key, true));
  if (game_->Paused) openPause_ = kNone;
}

void TReplayRecorder::KeyUp(uint16_t key) {
  if (!recording_) return;
  const int32_t d = KeyDirection(key);
  for (int32_t i = 1; d >= 0 && i <= game_->KeyCount; ++i)
    if (game_->KeyStack[i] == d) return Add(ReplayKeyCode(key, false));
}

void TReplayRecorder::ReleaseKeys() {
  if (recording_ && game_->KeyCount > 0) Add(rcReleaseKeys);
}

void TReplayRecorder::Second() {
  // Also where it does nothing, paused or not playing: the check sees the countdown's whole beat.
  if (recording_) Add(rcSecond);
}

void TReplayRecorder::Rested(int64_t n) {
  if (recording_ && openPause_ != kNone) current_.Events[openPause_].Span += n;
}

void TReplayRecorder::Stalled(int64_t n) {
  if (!recording_ || n <= 0) return;
  Add(rcStall);
  current_.Events.back().Span = n;
}

void TReplayRecorder::Ran(int64_t n) {
  if (!recording_) return;
  current_.Ticks += n;
  if (game_->GameState == gsIdle) Finish(true);
}

void TReplayRecorder::Leave() {
  if (recording_) Finish(false);
}

TReplay TReplayRecorder::Snapshot() const {
  TReplay replay = current_;
  if (recording_) {
    replay.Score = game_->Score;
    replay.Level = game_->Level;
    replay.Over = false;
  }
  return replay;
}

void TReplayRecorder::Add(char code) { current_.Events.push_back({current_.Ticks, code}); }

void TReplayRecorder::Finish(bool over) {
  recording_ = false;
  openPause_ = kNone;
  current_.Score = game_->Score;
  current_.Level = game_->Level;
  current_.Over = over;
  if (OnGameRecorded) OnGameRecorded(current_);
}

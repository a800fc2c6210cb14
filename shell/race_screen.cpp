#include "race_screen.h"

#include <algorithm>
#include <string_view>

#include "cycle.h"

std::string TRaceScreen::Choose(const TReplay& ghost, TGhostFrom from, int32_t hallRow) {
  const bool wasRacing = racing_;
  std::string why = race_.Choose(ghost, from, hallRow);
  // Choosing mid-game ends the race of the game running; the new ghost waits for Start Game.
  if (why.empty() && wasRacing) {
    racing_ = false;
    SetOverlaid(false);
    view_.ShowRaceScore(false, 0);
  }
  return why;
}

void TRaceScreen::Clear() {
  race_.Clear();
  if (racing_ || watching_) view_.ShowRaceScore(false, 0);
  racing_ = false;
  watching_ = false;
  watched_ = nullptr;
  resultDue_ = -1;
  SetOverlaid(false);
}

void TRaceScreen::StartGame() {
  race_.Start();
  racing_ = race_.Racing();
  racedLine_ = racing_ ? race_.GhostLine() : std::string();
  resultDue_ = -1;
  standing_.clear();
  view_.ShowRaceScore(racing_, 0);
}

void TRaceScreen::SetOverlaid(bool on) {
  if (overlaid_ == on) return;
  overlaid_ = on;
  if (!on) Unhook();
  if (OnOverlaidChanged) OnOverlaidChanged();
  if (on) Hook();
}

void TRaceScreen::Hook() {
  if (hooked_) return;
  TCanvas& canvas = view_.Picture(TGameView::IM_PlayField).Canvas();
  listener_ = canvas.OnChange;
  // The front end shows the overlay now, and the overlay's update tells it of every square these
  // change: told here as well, each would be repainted twice.
  canvas.OnChange = [this](const TRect& r) {
    if (changedCount_ < ChangedPlaces) {
      changed_[changedCount_++] = r;
    } else {
      TRect& all = changed_[ChangedPlaces - 1];
      all = Rect(std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
                 std::max(all.Bottom, r.Bottom));
    }
  };
  hooked_ = true;
}

void TRaceScreen::Unhook() {
  if (!hooked_) return;
  view_.Picture(TGameView::IM_PlayField).Canvas().OnChange = std::move(listener_);
  listener_ = nullptr;
  hooked_ = false;
}

void TRaceScreen::AfterClock(int64_t now) {
  if (resultDue_ >= 0 && now >= resultDue_) {
    resultDue_ = -1;
    char text[24];
    view_.ShowMessage(RaceResultText(resultLead_, text, language_));
    view_.ShowRaceScore(false, 0);
  }
  const TGame& player = clock_.Game();
  if (clock_.Watching() || watching_) return AfterWatchedTick();
  if (!racing_) return;
  race_.CatchUp(clock_.Recorder().Ticks());
  if (player.GameState == gsIdle) {
    // Over: the ghost's game to its end, the result after the game's own last text.
    race_.Finish();
    racing_ = false;
    SetOverlaid(false);
    view_.ShowRaceScore(true, race_.GhostScore());
    resultLead_ = player.Score - race_.GhostScore();
    resultDue_ = now + TRace::ResultDelayNs;
    return;
  }
  // Re-said each time: a new high score writes the label the ghost's score stands in.
  view_.ShowRaceScore(true, race_.GhostScore());

  const std::string& shown = view_.LastMessage();
  if (!player.Paused && (shown.empty() || shown == standing_)) {
    char text[24];
    const std::string_view standing = RaceStandingText(player.Score - race_.GhostScore(), text, language_);
    if (shown != standing) view_.ShowMessage(standing);
    standing_.assign(standing);
  }

  const bool same = race_.SameMaze(player) && !player.Paused;
  const TBitmap& playfield = view_.Picture(TGameView::IM_PlayField);
  if (same && overlaid_) {
    overlay_.Update(playfield, changed_, changedCount_, tiles_, race_.GhostGame(), true);
  } else if (same) {
    overlay_.Compose(playfield, tiles_, race_.GhostGame(), true);
  }
  changedCount_ = 0;
  SetOverlaid(same);
}

// A replay watched that names the ghost chosen now runs with it beside, tick for tick.
void TRaceScreen::AfterWatchedTick() {
  const TReplayRun* run = clock_.Run();
  if (racing_) {
    // A replay took the screen: the race of the game left ends with it.
    racing_ = false;
    race_.Stop();
    view_.ShowRaceScore(false, 0);
  }
  if (!watching_ && run && race_.Chosen()) {
    const std::string_view chosen = race_.GhostLine();
    const std::string_view digest = chosen.substr(0, chosen.find(' '));
    for (const TReplayLine& line : run->Replay().Unknown)
      if (line.Name == GhostLineName && std::string_view(line.Text).substr(0, line.Text.find(' ')) == digest) {
        race_.Start();
        watching_ = true;
        watched_ = run;
        break;
      }
  }
  if (!watching_) return;
  if (!run || run != watched_ || !clock_.Watching()) {
    watching_ = false;
    watched_ = nullptr;
    race_.Stop();
    SetOverlaid(false);
    view_.ShowRaceScore(false, 0);
    return;
  }
  race_.CatchUp(run->Ticks());
  view_.ShowRaceScore(true, race_.GhostScore());
  const bool same = race_.SameMaze(clock_.Game()) && !clock_.Game().Paused;
  const TBitmap& playfield = view_.Picture(TGameView::IM_PlayField);
  if (same && overlaid_)
    overlay_.Update(playfield, changed_, changedCount_, tiles_, race_.GhostGame(), true);
  else if (same)
    overlay_.Compose(playfield, tiles_, race_.GhostGame(), true);
  changedCount_ = 0;
  SetOverlaid(same);
}

int64_t TRaceScreen::NextWake(int64_t) const {
  int64_t wake = clock_.NextWake();
  auto earlier = [&wake](int64_t t) {
    if (t >= 0) wake = wake < 0 ? t : std::min(wake, t);
  };
  earlier(resultDue_);
  const TGame& player = clock_.Game();
  if (racing_ && !clock_.Watching() && !player.Paused && clock_.Schedule().Running()) {
    const int32_t ahead = race_.TicksUntilWork(clock_.Recorder().Ticks());
    if (ahead > 0) earlier(clock_.Schedule().DueTime(ahead));
  }
  return wake;
}

TReplay TRaceScreen::Marked(TReplay replay) const {
  if (racedLine_.empty()) return replay;
  for (const TReplayLine& line : replay.Unknown)
    if (line.Name == GhostLineName) return replay;
  replay.Unknown.push_back({std::string(GhostLineName), racedLine_});
  return replay;
}

/*
 * Vets a recorded game, plays it on a separate TGame up to the player's tick count, and paints its
 * snake over a copy of the playfield. Choose keeps an accepted replay, Start builds a run on it,
 * CatchUp advances the run and Finish plays out the rest; TicksUntilWork relies on CatchUp having
 * moved nextEvent_ to the ghost's next input. TGhostOverlay::Update remembers which snake code it
 * painted in each cell, so it can leave unchanged squares alone. The board texts are written into
 * the caller's buffer, which must outlive the view returned.
 */
#include "race.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "cycle.h"
#include "replay_check.h"

// Hashes the formatted text, so replays that format alike share a digest. The ghost line of a
// raced replay carries it, so a change to the text format or the constants would stop saved
// replays from matching their ghost.
uint64_t GhostDigest(const TReplay& ghost) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : FormatReplay(ghost)) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string GhostSourceText(TGhostFrom from, int32_t hallRow) {
  switch (from) {
    case TGhostFrom::Best: return "best";
    case TGhostFrom::HallRow: return "hall " + std::to_string(hallRow);
    case TGhostFrom::File: return "file";
    case TGhostFrom::Link: return "link";
    case TGhostFrom::World: return "world " + std::to_string(hallRow);
  }
  return "file";
}

std::string GhostRefusal(const TReplay& ghost) {
  // The cheap comparison comes first: a replay from other mazes gets a reason that names both
  // digests, and is not played through at all.
  if (ghost.MazeDigest != MazeTableDigest()) {
    char theirs[17], ours[17];
    std::snprintf(theirs, sizeof theirs, "%016llx", static_cast<unsigned long long>(ghost.MazeDigest));
    std::snprintf(ours, sizeof ours, "%016llx", static_cast<unsigned long long>(MazeTableDigest()));
    return FillText(GAME_TEXT("zumbrax", "This ghost ran on other mazes (%1; this game's are %2)."), {theirs, ours});
  }
  if (ghost.Events.empty() || ghost.Events.front().Code != rcStartGame)
    return GAME_TEXT("zumbrax", "This replay holds no game to race.");
  // On the heap: a game is too big for the page's small stack.
  const auto scratch = std::make_unique<TGame>();
  if (std::string why = CheckReplay(*scratch, ghost); !why.empty()) return FillText(GhostRefusedText, {why});
  return {};
}

namespace {

// `english` in `language`, its %1 the number: into the buffer, cut at its end.
std::string_view WithNumber(const char* english, int32_t n, TLanguage language, char (&buffer)[24]) {
  const char* translated = Translation(language, english);
  const std::string_view pattern = translated ? translated : english;
  // Room for the longest int32_t, "-2147483648", which has 11 characters.
  char number[12];
  const std::string_view digits(number,
                                static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number));
  size_t out = 0;
  const auto put = [&](std::string_view part) {
    // Clamped to the room left, so a long translation is cut instead of overrunning the buffer;
    // once it is full, n is 0 and later parts add nothing.
    const size_t n = std::min(part.size(), sizeof buffer - out);
    std::copy_n(part.begin(), n, buffer + out);
    out += n;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '1') {
      put(digits);
      ++i;
    } else {
      put(pattern.substr(i, 1));
    }
  }
  return std::string_view(buffer, out);
}

}  // namespace

std::string_view RaceStandingText(int32_t lead, char (&buffer)[24], TLanguage language) {
  if (lead > 0) return WithNumber(GAME_TEXT("zumbrax", "AHEAD BY %1!"), lead, language, buffer);
  if (lead < 0) return WithNumber(GAME_TEXT("zumbrax", "BEHIND BY %1!"), -lead, language, buffer);
  return WithNumber(GAME_TEXT("zumbrax", "NECK AND NECK!"), 0, language, buffer);
}

std::string_view RaceResultText(int32_t lead, char (&buffer)[24], TLanguage language) {
  if (lead > 0) return WithNumber(GAME_TEXT("zumbrax", "YOU WIN BY %1!"), lead, language, buffer);
  if (lead < 0) return WithNumber(GAME_TEXT("zumbrax", "GHOST WINS BY %1"), -lead, language, buffer);
  return WithNumber(GAME_TEXT("zumbrax", "A DEAD HEAT!"), 0, language, buffer);
}

std::string TRace::Choose(const TReplay& ghost, TGhostFrom from, int32_t hallRow) {
  // Refusal comes before anything is touched, so a bad replay leaves the earlier ghost and even a
  // running race as they were.
  if (std::string why = GhostRefusal(ghost); !why.empty()) return why;
  // The run was built on ghost_, so it has to go before ghost_ is replaced.
  Stop();
  ghost_ = ghost;
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(GhostDigest(ghost)));
  line_ = std::string(digest) + " " + GhostSourceText(from, hallRow);
  chosen_ = true;
  from_ = from;
  return {};
}

void TRace::Clear() {
  Stop();
  chosen_ = false;
  ghost_ = TReplay();
  line_.clear();
}

void TRace::Start() {
  Stop();
  if (!chosen_) return;
  game_.ResetGame();
  run_.emplace(game_, ghost_);
  // Runs no tick at 0; it only moves nextEvent_ past the events of the starting tick, such as
  // Start Game itself.
  CatchUp(0);
}

// game_ keeps its last state, so the ghost's score can still be read; Start is what resets it.
void TRace::Stop() {
  run_.reset();
  nextEvent_ = 0;
}

// The ghost never runs past `ticks` nor steps back, and stops early where its recording ends.
// nextEvent_ only moves forward until Stop, so repeated calls do not scan old events again.
void TRace::CatchUp(int64_t ticks) {
  if (!run_) return;
  while (!run_->Done() && run_->Ticks() < ticks) run_->Tick();
  const auto& events = ghost_.Events;
  while (nextEvent_ < events.size() && events[nextEvent_].Tick <= run_->Ticks()) ++nextEvent_;
}

int32_t TRace::TicksUntilWork(int64_t ticks) const {
  if (!run_ || run_->Done()) return 0;
  // The ghost's own idle stretches: only its counters move, as in the player's game.
  int64_t ahead = game_.TicksUntilWork();
  // The game is idle but its recording is not done, so the next tick is asked for rather than
  // reporting no work.
  if (ahead == 0 && game_.GameState == gsIdle) ahead = 1;
  // The ghost's next input that can show at once. Keys change no tick's work (the steps keep their
  // beat), a pause of the ghost ends at the tick it began, and its clock is not on the screen, so
  // a countdown second counts only where it may run the ghost's time out.
  int32_t timeLeft = game_.TimeLeft;
  for (size_t i = nextEvent_; i < ghost_.Events.size(); ++i) {
    const TReplayEvent& e = ghost_.Events[i];
    // Skips everything but a Start Game and the second that brings the time to 0. With TimeLeft 3,
    // the first two seconds are passed over and the third one counts.
    if (e.Code == rcSecond ? --timeLeft > 0 : e.Code != rcStartGame) continue;
    const int64_t event = e.Tick - run_->Ticks();
    ahead = ahead == 0 ? event : std::min(ahead, event);
    break;
  }
  if (ahead <= 0) return 0;
  // Counted from the player's tick, which the ghost has caught up with.
  const int64_t behind = ticks - run_->Ticks();
  // At least 1, because 0 would mean no work. Work 8 ticks ahead of a ghost that is 3 behind the
  // player gives 5; if it were 9 behind, the answer would be 1.
  return static_cast<int32_t>(std::max<int64_t>(1, ahead - behind));
}

void TRace::Finish() {
  if (!run_) return;
  while (!run_->Done()) run_->Tick();
}

// False once the run is stopped. Pausing is not looked at here; TRaceScreen tests it separately.
bool TRace::SameMaze(const TGame& player) const {
  auto inLife = [](const TGame& g) {
    return g.GameState == gsReady || g.GameState == gsPlaying || g.GameState == gsDying || g.GameState == gsLevelDone;
  };
  return run_ && inLife(player) && inLife(game_) && player.Level == game_.Level;
}

// One width serves as the stride of both pictures, so shown_ must already have the playfield's
// size and `r` must be clipped to it.
void TGhostOverlay::CopyFrom(const TBitmap& playfield, const TRect& r) {
  const int w = playfield.Width();
  for (int y = r.Top; y < r.Bottom; ++y)
    std::copy_n(playfield.Bits() + size_t(y) * w + r.Left, r.Right - r.Left, shown_.Bits() + size_t(y) * w + r.Left);
}

void TGhostOverlay::Tell(const TRect& r) {
  if (shown_.Canvas().OnChange && !r.IsEmpty()) shown_.Canvas().OnChange(r);
}

void TGhostOverlay::Compose(const TBitmap& playfield, const TBitmap& ghostTiles, const TGame& ghost, bool draw) {
  const TRect whole = Rect(0, 0, playfield.Width(), playfield.Height());
  // A single rectangle as large as the playfield is what Update takes as a call to repaint
  // everything.
  Update(playfield, &whole, 1, ghostTiles, ghost, draw);
}

void TGhostOverlay::FindSnake(const TGame& ghost) {
  const TPlayfield& field = ghost.Playfield;
  auto inside = [&field](int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= field.Width && y <= field.Height; };
  snakeCount_ = 0;
  int32_t x = ghost.TailX, y = ghost.TailY;
  // The step limit ends the walk if the directions lead in a circle.
  for (int32_t steps = 0; steps < field.Width * field.Height && inside(x, y); ++steps) {
    const TCell& cell = field.Cell(x, y);
    if (!IsSnakeCode(cell.Code)) break;
    snake_[snakeCount_++] = (x - 1) + (y - 1) * MaxMazeWidth;
    if (x == ghost.HeadX && y == ghost.HeadY) return;
    x += DirDX[cell.Dir & 3];
    y += DirDY[cell.Dir & 3];
  }
  // The head was not reached, so the cells gathered on the way are dropped before the full search,
  // which would otherwise list them twice.
  snakeCount_ = 0;
  for (int32_t cy = 1; cy <= field.Height; ++cy)
    for (int32_t cx = 1; cx <= field.Width; ++cx)
      if (IsSnakeCode(field.Cell(cx, cy).Code)) snake_[snakeCount_++] = (cx - 1) + (cy - 1) * MaxMazeWidth;
}

void TGhostOverlay::Update(const TBitmap& playfield, const TRect* changed, int32_t count, const TBitmap& ghostTiles,
                           const TGame& ghost, bool draw) {
  const int w = playfield.Width(), h = playfield.Height();
  auto clip = [w, h](TRect r) {
    return Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, w), std::min(r.Bottom, h));
  };
  auto cellRect = [](int32_t i) {
    const int left = (i % MaxMazeWidth) * SheetFrameSize, top = (i / MaxMazeWidth) * SheetFrameSize;
    return Rect(left, top, left + SheetFrameSize, top + SheetFrameSize);
  };
  auto restore = [&](const TRect& area) {
    const TRect r = clip(area);
    if (r.IsEmpty()) return;
    CopyFrom(playfield, r);
    Tell(r);
  };
  // A new number makes all earlier marks in mark_ and told_ stale without clearing the arrays; it
  // is at least 1 on the first update, so their initial zeros do not match.
  ++markNow_;
  const bool whole = shown_.Width() != w || shown_.Height() != h || (count == 1 && changed[0] == Rect(0, 0, w, h));
  if (whole) {
    shown_.SetSize(w, h);
    std::fill_n(shownCode_, Cells, -1);
    std::fill_n(told_, Cells, markNow_);
    drawnCount_ = 0;
    restore(Rect(0, 0, w, h));
  } else {
    // The playfield's new pixels; a ghost square among them must be painted again. A square told
    // here whole needs no telling again when the ghost is drawn on it.
    for (int32_t k = 0; k < count; ++k) {
      const TRect r = clip(changed[k]);
      if (r.IsEmpty()) continue;
      restore(r);
      // Right and Bottom are exclusive, hence the - 1: with squares of 10, a part from 10 to 20
      // touches row 1 only.
      for (int cy = r.Top / SheetFrameSize; cy <= (r.Bottom - 1) / SheetFrameSize && cy < MaxMazeHeight; ++cy)
        for (int cx = r.Left / SheetFrameSize; cx <= (r.Right - 1) / SheetFrameSize && cx < MaxMazeWidth; ++cx) {
          const int32_t i = cx + cy * MaxMazeWidth;
          shownCode_[i] = -1;
          const TRect cell = clip(cellRect(i));
          if (r.Left <= cell.Left && r.Top <= cell.Top && r.Right >= cell.Right && r.Bottom >= cell.Bottom)
            told_[i] = markNow_;
        }
    }
  }
  const bool tilesFit = ghostTiles.Width() >= GhostTilesWidth && ghostTiles.Height() >= GhostTilesHeight;
  // Without drawing, or with a tile picture too small, the snake counts as empty, and the loop
  // below treats each square drawn before as left.
  snakeCount_ = 0;
  if (draw && tilesFit) FindSnake(ghost);
  for (int32_t k = 0; k < snakeCount_; ++k) mark_[snake_[k]] = markNow_;
  // The squares the ghost left show the playfield again.
  for (int32_t k = 0; k < drawnCount_; ++k) {
    const int32_t i = drawn_[k];
    // Still part of the snake, so the last loop decides whether it needs painting.
    if (mark_[i] == markNow_) continue;
    if (shownCode_[i] >= 0) restore(cellRect(i));
    shownCode_[i] = -1;
  }
  // The ghost's squares that do not show it as it stands.
  for (int32_t k = 0; k < snakeCount_; ++k) {
    const int32_t i = snake_[k];
    // Overwrites the old list in place, which is why the squares left behind are dealt with first.
    drawn_[k] = i;
    const int32_t code = ghost.Playfield.Cell(i % MaxMazeWidth + 1, i / MaxMazeWidth + 1).Code;
    if (shownCode_[i] == code) continue;
    const TRect r = clip(cellRect(i));
    // Key-coloured pixels are not painted, so the former piece would show through the new one
    // unless the playfield is put back first.
    if (shownCode_[i] >= 0) CopyFrom(playfield, r);
    shownCode_[i] = code;
    if (r.IsEmpty()) continue;
    // The pieces lie one under the other from tcHead on, so code tcHead + 2 starts two squares
    // down, at pixel row 20.
    const int sheetTop = (code - tcHead) * SheetFrameSize;
    for (int py = r.Top; py < r.Bottom; ++py)
      for (int px = r.Left; px < r.Right; ++px) {
        const TColor c = ghostTiles.Pixel(px - r.Left, sheetTop + py - r.Top);
        if (c != GhostKeyColor) shown_.SetPixel(px, py, c);
      }
    if (told_[i] != markNow_) Tell(r);
  }
  drawnCount_ = snakeCount_;
}

#include "race.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "cycle.h"
#include "replay_check.h"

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
  }
  return "file";
}

std::string GhostRefusal(const TReplay& ghost) {
  if (ghost.MazeDigest != MazeTableDigest()) {
    char text[96];
    std::snprintf(text, sizeof text, "This ghost ran on other mazes (%016llx; this game's are %016llx).",
                  static_cast<unsigned long long>(ghost.MazeDigest), static_cast<unsigned long long>(MazeTableDigest()));
    return text;
  }
  if (ghost.Events.empty() || ghost.Events.front().Code != rcStartGame) return "This replay holds no game to race.";
  // On the heap: a game is too big for the page's small stack.
  const auto scratch = std::make_unique<TGame>();
  if (std::string why = CheckReplay(*scratch, ghost); !why.empty()) return "This ghost cannot be raced: " + why + ".";
  return {};
}

namespace {

std::string_view WithNumber(std::string_view head, int32_t n, std::string_view tail, char (&buffer)[24]) {
  char* p = std::copy(head.begin(), head.end(), buffer);
  p = std::to_chars(p, buffer + sizeof buffer, n).ptr;
  p = std::copy(tail.begin(), tail.end(), p);
  return std::string_view(buffer, static_cast<size_t>(p - buffer));
}

}  // namespace

std::string_view RaceStandingText(int32_t lead, char (&buffer)[24]) {
  if (lead > 0) return WithNumber("AHEAD BY ", lead, "!", buffer);
  if (lead < 0) return WithNumber("BEHIND BY ", -lead, "!", buffer);
  return "NECK AND NECK!";
}

std::string_view RaceResultText(int32_t lead, char (&buffer)[24]) {
  if (lead > 0) return WithNumber("YOU WIN BY ", lead, "!", buffer);
  if (lead < 0) return WithNumber("GHOST WINS BY ", -lead, "", buffer);
  return "A DEAD HEAT!";
}

std::string TRace::Choose(const TReplay& ghost, TGhostFrom from, int32_t hallRow) {
  if (std::string why = GhostRefusal(ghost); !why.empty()) return why;
  Stop();
  ghost_ = ghost;
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(GhostDigest(ghost)));
  line_ = std::string(digest) + " " + GhostSourceText(from, hallRow);
  chosen_ = true;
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
  CatchUp(0);
}

void TRace::Stop() {
  run_.reset();
  nextEvent_ = 0;
}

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
  if (ahead == 0 && game_.GameState == gsIdle) ahead = 1;
  if (nextEvent_ < ghost_.Events.size()) {
    const int64_t event = ghost_.Events[nextEvent_].Tick - run_->Ticks();
    ahead = ahead == 0 ? event : std::min(ahead, event);
  }
  if (ahead <= 0) return 0;
  // Counted from the player's tick, which the ghost has caught up with.
  const int64_t behind = ticks - run_->Ticks();
  return static_cast<int32_t>(std::max<int64_t>(1, ahead - behind));
}

void TRace::Finish() {
  if (!run_) return;
  while (!run_->Done()) run_->Tick();
}

bool TRace::SameMaze(const TGame& player) const {
  auto inLife = [](const TGame& g) {
    return g.GameState == gsReady || g.GameState == gsPlaying || g.GameState == gsDying || g.GameState == gsLevelDone;
  };
  return run_ && inLife(player) && inLife(game_) && player.Level == game_.Level;
}

void TGhostOverlay::Compose(const TBitmap& playfield, const TBitmap& ghostTiles, const TGame& ghost, bool draw) {
  if (shown_.Width() != playfield.Width() || shown_.Height() != playfield.Height())
    shown_.SetSize(playfield.Width(), playfield.Height());
  std::copy_n(playfield.Bits(), size_t(playfield.Width()) * size_t(playfield.Height()), shown_.Bits());
  const bool tilesFit = ghostTiles.Width() >= GhostTilesWidth && ghostTiles.Height() >= GhostTilesHeight;
  if (draw && tilesFit) {
    const TPlayfield& field = ghost.Playfield;
    for (int32_t y = 1; y <= field.Height; ++y)
      for (int32_t x = 1; x <= field.Width; ++x) {
        const int32_t code = field.Cell(x, y).Code;
        if (!IsSnakeCode(code)) continue;
        const int left = (x - 1) * SheetFrameSize, top = (y - 1) * SheetFrameSize;
        const int sheetTop = (code - tcHead) * SheetFrameSize;
        for (int dy = 0; dy < SheetFrameSize; ++dy)
          for (int dx = 0; dx < SheetFrameSize; ++dx) {
            const TColor c = ghostTiles.Pixel(dx, sheetTop + dy);
            if (c == GhostKeyColor || left + dx >= shown_.Width() || top + dy >= shown_.Height()) continue;
            shown_.SetPixel(left + dx, top + dy, c);
          }
      }
  }
  if (shown_.Canvas().OnChange) shown_.Canvas().OnChange(TRect{0, 0, shown_.Width(), shown_.Height()});
}

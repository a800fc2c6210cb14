// The headless check: the claim's bounds, the countdown's beat and the game played to its end.
#include "replay_check.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "cycle.h"
#include "game.h"
#include "game_clock.h"
#include "levels.h"
#include "playfield.h"
#include "replay_beat.h"
#include "replay_run.h"

namespace {

constexpr int64_t kBeat = ReplayBeatTicks;

// What the bounds need of each maze, read from the records as the loader reads them.
struct TMazeFacts {
  int64_t Pills = 0;
  int64_t Cells = 0;
  int64_t Width = 0;
  int64_t FewestSteps = 0;  // no single life clears the maze in fewer
};

// The maze catalogue's (docs/mazes.md) proven least steps of a clear, for the mazes of this
// digest; for other mazes only the pills bound a clear.
constexpr uint64_t kCatalogueDigest = 0x8ba3629a0cd2b816;
constexpr int64_t kCatalogueSteps[LevelCount] = {187, 160, 169, 142, 135, 135, 150, 171, 134, 217, 186,
                                                 171, 162, 155, 118, 230, 158, 169, 205, 180, 128, 209};

const std::array<TMazeFacts, LevelCount>& Mazes() {
  static const std::array<TMazeFacts, LevelCount> facts = [] {
    std::array<TMazeFacts, LevelCount> all{};
    const bool catalogued = MazeTableDigest() == kCatalogueDigest;
    for (int32_t m = 0; m < LevelCount; ++m) {
      const uint8_t* record = LevelTable + m * LevelRecordSize;
      const int32_t offset = record[LowByteOf(RecordTileDataOffsetAt)];
      const int32_t width = record[LowByteOf(RecordWidthAt)];
      const int32_t height = record[LowByteOf(RecordHeightAt)];
      TMazeFacts& f = all[static_cast<size_t>(m)];
      f.Width = width;
      f.Cells = int64_t{width} * height;
      for (int32_t i = 0; i < width * height && offset + i < LevelRecordSize; ++i)
        f.Pills += record[offset + i] == tcPill;
      f.FewestSteps = catalogued ? kCatalogueSteps[m] : f.Pills;
    }
    return all;
  }();
  return facts;
}

const TMazeFacts& MazeOf(int64_t level) { return Mazes()[static_cast<size_t>((level - 1) % LevelCount)]; }

int64_t ClockOf(int64_t level) {
  // The formula in a wider type: a claimed level may be far beyond where int32 arithmetic holds.
  const int64_t round = (level - 1) / LevelCount;
  return std::max<int64_t>(LevelTimes[(level - 1) % LevelCount] - 5 * std::min<int64_t>(round, 1'000'000),
                           MinTimeLimit);
}

// The playing ticks one life can have with no pause or stall: its clock's seconds, the first
// coming up to one beat after GO!, each up to a beat late.
int64_t PlayTicks(int64_t level) { return kBeat * (ClockOf(level) + 2); }
// What one pause or stall can add to a life's playing ticks: the seconds the check lets it swallow
// (a stall: the one it may hand over late and the next), and their lateness.
constexpr int64_t kHoldTicks = 3 * kBeat;

// The longest stretch of one life outside play: getting ready, then shrinking or retracting the
// longest snake the maze can hold, the crash's wait and the fading head included.
int64_t OffPlayTicks(const TMazeFacts& maze) {
  const int64_t ready = int64_t{TicksPerReadyRedraw} * (AppearLastFrame + 2);
  const int64_t shrink = int64_t{TicksPerShrink} * (maze.Cells + VanishLastFrame + 2) - StepTicksAfterCrash;
  return ready + shrink;
}

}  // namespace

int64_t ReplayFewestSteps(int32_t maze) { return Mazes()[static_cast<size_t>(maze - 1)].FewestSteps; }

int64_t ReplayHolds(const TReplay& replay) {
  return std::count_if(replay.Events.begin(), replay.Events.end(),
                       [](const TReplayEvent& e) { return e.Code == rcPause || e.Code == rcStall; });
}

// A level is reached when every level before it was cleared. One life clears a maze only in as
// many steps as its shortest clear (the maze catalogue's exact search bounds it from below), two
// ticks a step. A lost life keeps the pills eaten, so a maze may be cleared over several lives
// instead, each eating at most one pill a step; there is one spare life at the start and one more
// each fifth clear. A level whose clock is too short for its maze then costs a spare life or the
// pauses and stalls that lengthen one life enough. Counting the spare lives as if all were there
// from the start, and spending them where they save the most pauses, can only overstate how far
// a game gets.
int64_t ReplayHoldsToReach(int32_t level) {
  // No file holds more pauses than this, and past the clock's floor every level costs one.
  const int64_t mostHolds = static_cast<int64_t>(ReplayMaxFileSize) / 4;
  int64_t floorLevel = 1;
  while (ClockOf(floorLevel) > MinTimeLimit) ++floorLevel;
  if (level > (floorLevel + 1 + mostHolds) * 5 / 4 + LevelCount) return -1;
  struct TCost {
    int64_t Lives;  // spare lives instead
    int64_t Holds;  // pauses and stalls instead
  };
  std::vector<TCost> costs;
  int64_t holds = 0;
  for (int64_t l = 1; l < level; ++l) {
    const TMazeFacts& maze = MazeOf(l);
    const int64_t steps = PlayTicks(l) / TicksPerStep;
    if (steps >= maze.FewestSteps) continue;
    const int64_t held = ((maze.FewestSteps - steps) * TicksPerStep + kHoldTicks - 1) / kHoldTicks;
    costs.push_back({std::max<int64_t>(1, (maze.Pills + steps - 1) / steps - 1), held});
    holds += held;
  }
  // The spare lives go where each saves the most.
  std::sort(costs.begin(), costs.end(),
            [](const TCost& a, const TCost& b) { return a.Holds * b.Lives > b.Holds * a.Lives; });
  double spare = StartLives - 1 + double((int64_t{level} - 1) / ExtraLifeEvery);
  double saved = 0;
  for (const TCost& c : costs) {
    if (spare <= 0) break;
    const double part = std::min(1.0, spare / double(c.Lives));
    saved += part * double(c.Holds);
    spare -= part * double(c.Lives);
  }
  return std::max<int64_t>(0, holds - static_cast<int64_t>(saved));
}

// Every life ends, and each life at most plays its clock out, then shrinks or retracts the
// longest snake; the game-over sweep last. Lives: one per level cleared, and the lives lost,
// at most the lives at the start and those five clears give.
int64_t ReplayLongestGame(int32_t level, int64_t holds) {
  int64_t life = 0, sweep = 0;
  for (int64_t m = 1; m <= LevelCount && m <= level; ++m) {
    life = std::max(life, PlayTicks(m) + OffPlayTicks(MazeOf(m)));
    sweep = std::max(sweep, 10 * MazeOf(m).Width / 2 + 1);
  }
  const int64_t lives = int64_t{level} - 1 + StartLives + (int64_t{level} - 1) / ExtraLifeEvery;
  return lives * life + sweep + holds * kHoldTicks;
}

std::string_view ReplayCheckKind(const TReplay& replay) {
  return replay.Format >= 2 ? "format 2: every countdown second, pause and stall checked"
                            : "format 1: the countdown checked to one second for each pause";
}

namespace {

std::string EndState(int32_t score, int32_t level, int64_t tick, bool over) {
  return "score " + std::to_string(score) + ", level " + std::to_string(level) + " at tick " + std::to_string(tick) +
         (over ? ", game over" : ", game not over");
}

std::string Refused(const std::string& why) { return why + ": " + std::string(ReplayMismatchText); }

}  // namespace

std::string CheckReplay(TGame& game, const TReplay& replay) {
  if (replay.Rules != GameRules)
    return Refused("made under rules " + std::to_string(replay.Rules) + "; this game plays rules " +
                   std::to_string(GameRules));
  const int64_t holds = ReplayHolds(replay);
  const int64_t needed = ReplayHoldsToReach(replay.Level);
  if (needed < 0 || needed > holds)
    return Refused("claims level " + std::to_string(replay.Level) + ", which no game reaches with " +
                   std::to_string(holds) + " pauses and stalls");
  const int64_t longest = ReplayLongestGame(replay.Level, holds);
  if (replay.Ticks > longest)
    return Refused("claims " + std::to_string(replay.Ticks) + " ticks; a game to level " +
                   std::to_string(replay.Level) + " with " + std::to_string(holds) +
                   " pauses and stalls lasts at most " + std::to_string(longest));

  // On a clock of its own, whose game shows nothing but has the screen's size, which the sweep's
  // ticks are read from; afterwards the game stands as the replay left it, on its own screen.
  const auto clock = std::make_unique<TGameClock>();
  clock->Game() = game;
  clock->Watch(0, replay);
  clock->RunWatchedToEnd();
  const TReplayRun& run = *clock->Run();
  game = clock->Game();
  if (!run.Refusal().empty()) return Refused(run.Refusal());
  if (run.Matches()) return {};
  return Refused("reached " + EndState(game.Score, game.Level, run.Ticks(), game.GameState == gsIdle) + " instead of " +
                 EndState(replay.Score, replay.Level, replay.Ticks, replay.Over));
}

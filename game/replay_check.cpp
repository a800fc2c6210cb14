// The headless check: the claim's bounds, the countdown's beat and the game played to its end.
#include "replay_check.h"

#include <algorithm>
#include <array>

#include "cycle.h"
#include "game_screen.h"
#include "levels.h"
#include "playfield.h"
#include "replay_run.h"

namespace {

// Ticks of the 50 ms tick per countdown second.
constexpr int64_t kBeat = CountdownInterval / MainTickInterval;

// What the bounds need of each maze, read from the records as the loader reads them.
struct TMazeFacts {
  int64_t Pills = 0;
  int64_t Cells = 0;
  int64_t Width = 0;
};

const std::array<TMazeFacts, LevelCount>& Mazes() {
  static const std::array<TMazeFacts, LevelCount> facts = [] {
    std::array<TMazeFacts, LevelCount> all{};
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
    }
    return all;
  }();
  return facts;
}

const TMazeFacts& MazeOf(int64_t level) { return Mazes()[static_cast<size_t>((level - 1) % LevelCount)]; }

int64_t ClockOf(int64_t level) {
  // The formula in a wider type: a claimed level may be far beyond where int32 arithmetic holds.
  const int64_t round = (level - 1) / LevelCount;
  return std::max<int64_t>(LevelTimes[(level - 1) % LevelCount] - 5 * std::min<int64_t>(round, 1'000'000), MinTimeLimit);
}

// The playing ticks one life can have with no pause or stall: its clock's seconds, the first
// coming up to one beat after GO!, each up to a beat late.
int64_t PlayTicks(int64_t level) { return kBeat * (ClockOf(level) + 2); }
// What one pause or stall can add to a life's playing ticks: the second it swallows, and its lateness.
constexpr int64_t kHoldTicks = 2 * kBeat;

// The longest stretch of one life outside play: getting ready, then shrinking or retracting the
// longest snake the maze can hold, the crash's wait and the fading head included.
int64_t OffPlayTicks(const TMazeFacts& maze) {
  const int64_t ready = int64_t{TicksPerReadyRedraw} * (AppearLastFrame + 2);
  const int64_t shrink = int64_t{TicksPerShrink} * (maze.Cells + VanishLastFrame + 2) - StepTicksAfterCrash;
  return ready + shrink;
}

}  // namespace

int64_t ReplayLateTicks(int32_t format) { return format >= 2 ? 1 : 5; }

int64_t ReplayHolds(const TReplay& replay) {
  return std::count_if(replay.Events.begin(), replay.Events.end(),
                       [](const TReplayEvent& e) { return e.Code == rcPause || e.Code == rcStall; });
}

// A level is reached when every level before it was cleared: each pill took a step of two ticks,
// within the lives' playing ticks. A lost life keeps the pills eaten, so a level may take several
// lives; there are one spare at the start and one more each fifth clear. Spare lives are counted
// as if they could be split, and spent as early as there is need (an earlier level's life plays
// longer), which can only overstate how far a game gets; what they leave over must come from
// pauses and stalls.
int64_t ReplayHoldsToReach(int32_t level) {
  double spare = StartLives - 1;
  double held = 0;  // playing ticks that must come from pauses and stalls
  double lastCycle = -1;
  for (int64_t l = 1; l < level; ++l) {
    const double need = double(TicksPerStep) * double(MazeOf(l).Pills);
    const double life = double(PlayTicks(l));
    const double short_ = std::max(0.0, need - life);
    const double lives = std::min(spare, short_ / life);
    spare -= lives;
    held += short_ - lives * life;
    if (l % ExtraLifeEvery == 0) spare += 1;
    // Once the clock is at its floor, every round of the mazes is alike: if one round needs
    // nothing held, none ever will.
    if (ClockOf(l) == MinTimeLimit && l % LevelCount == 0) {
      if (lastCycle >= 0 && held <= lastCycle) return 0;
      lastCycle = held;
    }
    if (held > 1e15) return -1;
  }
  return static_cast<int64_t>(held / double(kHoldTicks));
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

// The countdown's beat, in the ticks of the schedule: the game's ticks and, in format 2, the
// schedule's ticks while paused and those a stall dropped. Every beat, a second is due; it may
// come up to `late` ticks after its place. A second that comes early is taken as the new beat (a
// faster clock costs only the player). Format 2 keeps every second, so a due one is missing unless
// it fell in a pause; format 1 kept only seconds that counted, so it is missing only where the
// clock counted all around it, and a pause leaves the beat unknown until the next second.
class TCountdownBeat {
 public:
  explicit TCountdownBeat(int32_t format) : v2_(format >= 2), late_(ReplayLateTicks(format)) {}

  // Tick `tick` has run; its events have not been applied yet.
  std::string Reach(int64_t tick) {
    tick_ = tick;
    const int64_t at = At();
    if (!v2_) {
      while (beatKnown_ && at > due_ + late_) {
        if (lastNotCounting_ < due_ - late_) return Missing();
        due_ += kBeat;
      }
      return {};
    }
    if (beatKnown_ ? at > due_ + late_ : at > firstBy_) return Missing();
    return {};
  }

  void Event(const TReplayEvent& e) {
    switch (e.Code) {
      case rcStartGame:
        Unknown(0, kBeat + late_);
        break;
      case rcSecond:
        Second();
        break;
      case rcPause:
        if (!v2_) {
          Unknown(0, 0);
          break;
        }
        inPause_ = true;
        shift_ += e.Span;
        pauseTo_ = At();
        break;
      case rcStall:
        shift_ += e.Span;
        EndPause();
        Unknown(At(), kBeat + late_);
        overdue_ = true;
        break;
      case rcReleaseKeys:
        break;
      default:
        // A key down ends a pause; one up does not.
        if (ReplayUpCodes.find(e.Code) == std::string_view::npos) EndPause();
        break;
    }
  }

  // After the tick's events: whether the countdown counted (format 1's seconds were kept then).
  std::string Settled(bool counting) {
    if (v2_) return {};
    if (!counting) {
      lastNotCounting_ = tick_;
      countingRun_ = 0;
    } else if (!beatKnown_ && ++countingRun_ > kBeat + late_) {
      return Missing();
    }
    return {};
  }

 private:
  int64_t At() const { return tick_ + shift_; }

  void Unknown(int64_t from, int64_t within) {
    beatKnown_ = false;
    firstBy_ = from + within;
    countingRun_ = 0;
  }

  void Second() {
    lastSecond_ = tick_;
    // A clock waking from a stall may hand over an overdue second before the next on its beat.
    if (overdue_) {
      overdue_ = false;
      Unknown(inPause_ ? pauseTo_ : At(), kBeat + late_);
      return;
    }
    if (inPause_) {
      // Somewhere in the pause; where the beat does not place it, at the pause's end, the
      // kindest reading.
      if (beatKnown_ && due_ <= pauseTo_ + late_) {
        due_ += kBeat;
      } else {
        beatKnown_ = true;
        due_ = pauseTo_ + kBeat;
      }
      return;
    }
    const int64_t at = At();
    if (beatKnown_ && at >= due_ - late_) {
      due_ += kBeat;
      return;
    }
    beatKnown_ = true;
    due_ = at + kBeat;
  }

  // The seconds due while paused fell in the pause; the game dropped them.
  void EndPause() {
    if (!inPause_) return;
    inPause_ = false;
    if (!beatKnown_) {
      firstBy_ = std::max(firstBy_, pauseTo_ + kBeat + late_);
      return;
    }
    while (due_ <= pauseTo_) due_ += kBeat;
  }

  std::string Missing() const {
    return "the countdown runs slower than the game's: no second from tick " + std::to_string(lastSecond_) +
           " to tick " + std::to_string(tick_);
  }

  bool v2_;
  int64_t late_;
  int64_t tick_ = 0;
  int64_t shift_ = 0;  // schedule ticks outside the game's: paused or dropped
  bool beatKnown_ = false;
  int64_t due_ = 0;      // where the next second belongs, while the beat is known
  int64_t firstBy_ = 0;  // where the first second must have come by, while it is not
  int64_t lastSecond_ = 0;
  bool overdue_ = false;  // since a stall, no second yet
  bool inPause_ = false;
  int64_t pauseTo_ = 0;
  int64_t lastNotCounting_ = -1;
  int64_t countingRun_ = 0;
};

std::string EndState(int32_t score, int32_t level, int64_t tick, bool over) {
  return "score " + std::to_string(score) + ", level " + std::to_string(level) + " at tick " + std::to_string(tick) +
         (over ? ", game over" : ", game not over");
}

std::string Refused(const std::string& why) { return why + ": " + std::string(ReplayMismatchText); }

}  // namespace

std::string CheckReplay(const TReplay& replay) {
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

  TGameScreen& screen = GameScreen();
  // The cycle's own screen of none, which still takes the sweep's ticks as a window does.
  SetGameScreen(nullptr);
  TReplayRun run(replay);
  TCountdownBeat beat(replay.Format);
  size_t next = 0;
  auto settle = [&] {
    std::string wrong = beat.Reach(run.Ticks());
    for (; wrong.empty() && next < replay.Events.size() && replay.Events[next].Tick == run.Ticks(); ++next)
      beat.Event(replay.Events[next]);
    return wrong.empty() ? beat.Settled(GameState == gsPlaying && !Paused) : wrong;
  };
  std::string wrong = settle();
  while (wrong.empty() && !run.Done()) {
    const int64_t before = run.Ticks();
    run.Tick();
    if (run.Ticks() != before) wrong = settle();
  }
  SetGameScreen(&screen);
  if (!wrong.empty()) return Refused(wrong);
  if (run.Matches()) return {};
  return Refused("reached " + EndState(Score, Level, run.Ticks(), GameState == gsIdle) + " instead of " +
                 EndState(replay.Score, replay.Level, replay.Ticks, replay.Over));
}

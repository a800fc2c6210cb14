// Waking only for ticks with work must leave the game exactly as a timer firing every 50 ms
// left it. A player (keys, the solver's plan, Start Game, Pause, the countdown) plays against
// that timer in virtual time, one millisecond at a time, and every tick is checked against
// TicksUntilWork; the same inputs at the same moments then go to an owner that wakes only when
// TTickSchedule says. Every screen call, with the moment it was made, and the whole game state
// at every input must agree. ZUMBRAX_TICKS_SEED replays one seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cycle.h"
#include "game_driver.h"
#include "solver.h"
#include "state_digest.h"
#include "tick_schedule.h"

namespace {

constexpr int64_t kMs = 1'000'000;  // the schedule's times are nanoseconds
constexpr int64_t kPlayMs = 180'000;

enum class TInput { Start, Pause, KeyDown, KeyUp, Countdown };

struct TScriptEntry {
  int64_t Ms;
  TInput Input;
  int32_t Key = 0;
};

// A screen call with the moment it was made, or an input's mark with the whole state.
struct TStamped {
  int64_t Ms;
  TScreenCall Call;
  uint64_t Digest = 0;
  bool Input = false;
  friend bool operator==(const TStamped&, const TStamped&) = default;
};

void PrintTo(const TStamped& s, std::ostream* os) {
  *os << s.Ms << " ms: ";
  if (s.Input) {
    *os << "input, state " << std::hex << s.Digest << std::dec;
  } else {
    *os << "call " << static_cast<int>(s.Call.Kind) << " \"" << s.Call.Text << "\" " << s.Call.X << "," << s.Call.Y;
  }
}

class TTimeline {
 public:
  explicit TTimeline(TGameDriver& game) : game_(game) {}
  std::vector<TStamped> Log;

  // Runs `what` at virtual time `ms`, stamping the screen calls it makes.
  void At(int64_t ms, const std::function<void()>& what) {
    const size_t from = game_.Screen.Calls.size();
    what();
    for (size_t i = from; i < game_.Screen.Calls.size(); ++i) Log.push_back({ms, game_.Screen.Calls[i]});
  }
  void Mark(int64_t ms) { Log.push_back({ms, {}, StateDigest(game_, true), true}); }

  void Apply(const TScriptEntry& e) {
    switch (e.Input) {
      case TInput::Start: game_.Start1Click(); break;
      case TInput::Pause: game_.Pause(); break;
      case TInput::KeyDown: game_.Press(e.Key); break;
      case TInput::KeyUp: game_.Release(e.Key); break;
      case TInput::Countdown: game_.TM_TimeTimer(); break;
    }
  }

 private:
  TGameDriver& game_;
};

const std::vector<int32_t>& Maze1Plan() {
  static const std::vector<int32_t> plan = SolveMaze(1);
  return plan;
}

struct TReferenceRun {
  std::vector<TScriptEntry> Script;
  std::vector<TStamped> Log;
  uint64_t FinalDigest = 0;
  std::map<int32_t, int64_t> TicksIn;  // ticks run per state, paused ones under -1
  std::string RuleFault;
  int64_t Ticks = 0;
};

// The timer as it was: enabled when the window is made, firing every 50 ms; a tick that finds
// the game idle disables it, and Start Game enables it (from then) when it is disabled.
TReferenceRun PlayAgainstPlainTimer(uint32_t seed) {
  TReferenceRun run;
  TGameDriver game;
  game.Countdown = false;
  TTimeline line(game);
  std::mt19937 rng(seed);
  auto chance = [&rng](int32_t oneIn) { return std::uniform_int_distribution<int32_t>(1, oneIn)(rng) == 1; };
  auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };

  bool timerOn = true;
  int64_t nextTick = MainTickInterval;
  int64_t nextSecond = pick(1, CountdownInterval);
  bool held[4] = {};
  bool following = false, steeredThisStep = false;
  size_t planStep = 0;

  auto input = [&](int64_t ms, TInput what, int32_t key = 0) {
    const TScriptEntry e{ms, what, key};
    run.Script.push_back(e);
    line.Mark(ms);
    line.At(ms, [&] { line.Apply(e); });
    if (what == TInput::Start) {
      if (!timerOn) {
        timerOn = true;
        nextTick = ms + MainTickInterval;
      }
      following = game.Level == 1 && chance(2);
      planStep = 0;
    }
  };
  auto press = [&](int64_t ms, int32_t d) {
    if (held[d]) return;
    held[d] = true;
    input(ms, TInput::KeyDown, DirectionKey(d));
  };
  auto release = [&](int64_t ms, int32_t d) {
    if (!held[d]) return;
    held[d] = false;
    input(ms, TInput::KeyUp, DirectionKey(d));
  };

  for (int64_t ms = 0; ms <= kPlayMs && run.RuleFault.empty(); ++ms) {
    if (timerOn && ms == nextTick) {
      // The rule under test: which ticks have work.
      const int32_t ahead = game.TicksUntilWork();
      const uint64_t before = StateDigest(game, false), beforeAll = StateDigest(game, true);
      const size_t calls = game.Screen.Calls.size();
      run.TicksIn[game.Paused ? -1 : game.GameState] += 1;
      line.At(ms, [&game] { game.TM_MainTimerTimer(); });
      ++run.Ticks;
      const bool drew = game.Screen.Calls.size() != calls;
      if (ahead == 0 && (drew || StateDigest(game, true) != beforeAll))
        run.RuleFault = "a tick with none due changed the game at " + std::to_string(ms) + " ms";
      if (ahead > 1 && (drew || StateDigest(game, false) != before))
        run.RuleFault =
            "a tick " + std::to_string(ahead) + " before the next with work did some at " + std::to_string(ms) + " ms";
      if (ahead == 1 && !drew) run.RuleFault = "the tick with work drew nothing at " + std::to_string(ms) + " ms";
      nextTick += MainTickInterval;
      if (game.GameState == gsIdle) timerOn = false;
      if (game.StepTicks == 0) steeredThisStep = false;
    }
    if (ms == nextSecond) {
      input(ms, TInput::Countdown);
      nextSecond += CountdownInterval;
    }
    // The player.
    if (game.GameState == gsIdle && chance(2000)) input(ms, TInput::Start);
    if (chance(90'000)) input(ms, TInput::Start);
    if (!game.Paused && game.GameState != gsIdle && chance(20'000)) input(ms, TInput::Pause);
    if (game.Paused && chance(1500)) {
      const int32_t d = pick(0, 3);
      if (held[d]) release(ms, d);
      press(ms, d);
    }
    if (game.GameState == gsPlaying && following && !game.Paused) {
      if (game.StepTicks == TicksPerStep - 1 && !steeredThisStep && chance(8)) {
        steeredThisStep = true;
        const int32_t want = planStep < Maze1Plan().size() ? Maze1Plan()[planStep] : -1;
        ++planStep;
        for (int32_t d = 0; d < 4; ++d)
          if (d != want) release(ms, d);
        if (want >= 0) press(ms, want);
      }
    } else if (chance(160)) {
      const int32_t d = pick(0, 3);
      if (chance(2)) {
        press(ms, d);
      } else {
        release(ms, d);
      }
    }
  }
  line.Mark(kPlayMs);
  run.Log = std::move(line.Log);
  run.FinalDigest = StateDigest(game, true);
  return run;
}

// The owner that TFM_Main is: it wakes when TTickSchedule says, and before each input runs the
// ticks due by then.
std::vector<TStamped> ReplayWakingOnlyForWork(const std::vector<TScriptEntry>& script, uint64_t& finalDigest,
                                              int64_t& wakes) {
  TGameDriver game;
  game.Countdown = false;
  TTimeline line(game);
  TTickSchedule ticks;
  ticks.Start(0);
  int64_t wake = ticks.NextWake(game);
  wakes = 0;
  auto wakeUntil = [&](int64_t ms) {
    while (wake >= 0 && wake <= ms * kMs) {
      const int64_t at = wake;
      ++wakes;
      line.At(at / kMs, [&] { ticks.RunDue(game, at); });
      wake = ticks.NextWake(game);
    }
  };
  for (const TScriptEntry& e : script) {
    wakeUntil(e.Ms);
    line.At(e.Ms, [&] { ticks.RunDue(game, e.Ms * kMs); });
    line.Mark(e.Ms);
    line.At(e.Ms, [&] { line.Apply(e); });
    if (e.Input == TInput::Start) ticks.GameStarted(e.Ms * kMs);
    wake = ticks.NextWake(game);
  }
  wakeUntil(kPlayMs);
  line.At(kPlayMs, [&] { ticks.RunDue(game, kPlayMs * kMs); });
  line.Mark(kPlayMs);
  finalDigest = StateDigest(game, true);
  return std::move(line.Log);
}

std::vector<uint32_t> Seeds() {
  if (const char* s = std::getenv("ZUMBRAX_TICKS_SEED")) return {static_cast<uint32_t>(std::strtoul(s, nullptr, 10))};
  return {1, 2, 3};
}

TEST(TickSchedule, WakingOnlyForTicksWithWorkPlaysTheSameGame) {
  std::map<int32_t, int64_t> ticksIn;
  for (const uint32_t seed : Seeds()) {
    SCOPED_TRACE("ZUMBRAX_TICKS_SEED=" + std::to_string(seed));
    const TReferenceRun reference = PlayAgainstPlainTimer(seed);
    ASSERT_EQ(reference.RuleFault, "");
    for (const auto& [state, n] : reference.TicksIn) ticksIn[state] += n;

    uint64_t digest = 0;
    int64_t wakes = 0;
    const std::vector<TStamped> log = ReplayWakingOnlyForWork(reference.Script, digest, wakes);
    ASSERT_EQ(log.size(), reference.Log.size());
    for (size_t i = 0; i < log.size(); ++i)
      ASSERT_EQ(log[i], reference.Log[i]) << "entry " << i << " at " << reference.Log[i].Ms << " ms";
    EXPECT_EQ(digest, reference.FinalDigest);
    // The point of it: well under one wake per tick.
    EXPECT_LT(wakes * 10, reference.Ticks * 7) << wakes << " wakes for " << reference.Ticks << " ticks";
    std::cout << "seed " << seed << ": " << reference.Script.size() << " inputs, " << reference.Ticks << " ticks, "
              << wakes << " wakes\n";
  }
  // Every state, and the pause, was played through.
  if (std::getenv("ZUMBRAX_TICKS_SEED")) return;
  for (const int32_t state : {-1, int32_t{gsIdle}, int32_t{gsReady}, int32_t{gsPlaying}, int32_t{gsDying},
                              int32_t{gsLevelDone}, int32_t{gsGameOver}})
    EXPECT_GT(ticksIn[state], 0) << "no tick in " << (state < 0 ? "a pause" : StateName(state));
}

TEST(TickSchedule, ALateWakeRunsEveryDueTickInOrderAndAStallStartsAgain) {
  TGameDriver game;
  game.Start1Click();
  TTickSchedule ticks;
  ticks.Start(0);
  const int64_t tick = TTickSchedule::TickNs;
  // 3 ticks due at once: all run.
  ticks.RunDue(game, 3 * tick + tick / 2);
  EXPECT_EQ(ticks.TicksRun(), 3);
  EXPECT_EQ(game.PhaseTicks, 3);
  // Not yet due: nothing runs, and the wake keeps the phase.
  ticks.RunDue(game, 4 * tick - 1);
  EXPECT_EQ(ticks.TicksRun(), 3);
  EXPECT_EQ(ticks.NextWake(game), (TicksPerReadyRedraw)*tick);
  // A stall far past the catch-up bound runs one tick and counts the next from then.
  const int64_t late = 1000 * tick + 7;
  ticks.RunDue(game, late);
  EXPECT_EQ(ticks.TicksRun(), 4);
  EXPECT_EQ(game.PhaseTicks, 4);
  EXPECT_EQ(ticks.NextWake(game), late + (TicksPerReadyRedraw - 4) * tick);
}

TEST(TickSchedule, PausedNoWakeIsDueAndTheKeyKeepsThePhase) {
  TGameDriver game;
  game.Start1Click();
  TTickSchedule ticks;
  ticks.Start(0);
  const int64_t tick = TTickSchedule::TickNs;
  ticks.RunDue(game, 2 * tick);
  game.Pause();
  EXPECT_EQ(ticks.NextWake(game), -1);
  // Ten minutes of pause: the ticks count nothing and none is run.
  ticks.RunDue(game, 12'000 * tick + tick / 3);
  EXPECT_EQ(game.PhaseTicks, 2);
  EXPECT_EQ(ticks.TicksRun(), 12'000);
  game.Press(keyX);
  EXPECT_EQ(ticks.NextWake(game), (12'000 + TicksPerReadyRedraw - 2) * tick);
}

}  // namespace

// The game clock keeps the countdown as well as the tick: its seconds keep the phase of the clock's
// start, its wake asks for them in play only, a late wake leaves the game as punctual ones would,
// and a stall is caught up by one rule for the player's game and a replay watched at any pace.
#include <gtest/gtest.h>

#include <vector>

#include "demo_replay.h"
#include "game_clock.h"
#include "state_digest.h"

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond = TGameClock::SecondNs;

// The clock woken only when it asks, up to `until`; the moments it was woken.
std::vector<int64_t> WakeAsAsked(TGameClock& clock, int64_t until) {
  std::vector<int64_t> wakes;
  for (int64_t at; (at = clock.NextWake()) >= 0 && at <= until;) {
    clock.Wake(at);
    wakes.push_back(at);
  }
  return wakes;
}

TEST(GameClock, TheCountdownKeepsTheClocksPhaseNotTheTicksAndIsAskedForOnlyInPlay) {
  TGameClock clock;
  const int64_t start = 7 * kMs;
  clock.Start(start);
  // The first tick finds the game idle and ends the schedule; Start Game starts the ticks anew at
  // its own moment, off the countdown's phase.
  clock.Wake(60 * kMs);
  const int64_t started = 80 * kMs;
  clock.StartGame(started);
  std::vector<int64_t> seconds;
  for (int64_t at; (at = clock.NextWake()) >= 0 && at <= 30 * kSecond;) {
    const int32_t timeLeft = clock.Game().TimeLeft;
    clock.Wake(at);
    if (clock.Game().TimeLeft != timeLeft) seconds.push_back(at);
  }
  // From GO! on, 77 ticks after Start Game, every second of the clock counted, at its moment.
  ASSERT_GE(seconds.size(), 20u);
  EXPECT_EQ(seconds[0], start + 4 * kSecond);
  for (size_t i = 1; i < seconds.size(); ++i) EXPECT_EQ(seconds[i] - seconds[i - 1], kSecond) << i;
  EXPECT_NE((seconds[0] - started) % TTickSchedule::TickNs, 0) << "on a tick's moment";

  // Paused, nothing is asked for, and the pause's seconds count nothing.
  clock.Pause(30 * kSecond + 500 * kMs);
  EXPECT_EQ(clock.NextWake(), -1);
  const int32_t paused = clock.Game().TimeLeft;
  clock.KeyDown(34 * kSecond + 200 * kMs, 'X');
  EXPECT_EQ(clock.Game().TimeLeft, paused);
  // Afterwards the phase is the clock's still.
  WakeAsAsked(clock, 35 * kSecond + start);
  EXPECT_EQ(clock.Game().TimeLeft, paused - 1);
}

// Woken late, but short of a stall, the clock runs the ticks and the seconds due in the order
// they fell due: the game stands as on a clock woken whenever it asked.
TEST(GameClock, ALateWakeLeavesTheGameAsPunctualWakesDo) {
  for (const int64_t every : {int64_t{17} * kMs, int64_t{330} * kMs, int64_t{730} * kMs, int64_t{990} * kMs}) {
    SCOPED_TRACE(every / kMs);
    TGameClock punctual, late;
    for (TGameClock* clock : {&punctual, &late}) {
      clock->Start(3 * kMs);
      clock->StartGame(20 * kMs);
    }
    for (int64_t t = every; t < 60 * kSecond; t += every) {
      WakeAsAsked(punctual, t);
      punctual.Wake(t);
      late.Wake(t);
      ASSERT_EQ(StateDigest(late.Game(), true), StateDigest(punctual.Game(), true)) << t / kMs << " ms";
    }
    EXPECT_EQ(late.Game().Lives, 1) << "the first life ran out of time, by the countdown";
  }
}

// After a stall, one tick and the next one interval of its pace after the wake: the player's game
// and a replay watched at 1, 2 and 4 times alike.
TEST(GameClock, AStallRunsOneTickAndTheNextOneIntervalOnAtEveryPace) {
  TGame demoGame;
  const TReplay demo = DemoReplay(demoGame);
  for (const int32_t speed : {0, 1, 2, 4}) {  // 0: the player's game
    SCOPED_TRACE(speed);
    TGameClock clock;
    clock.Start(0);
    if (speed == 0)
      clock.StartGame(kMs);
    else
      clock.Watch(kMs, demo, speed);
    WakeAsAsked(clock, 5 * kSecond);
    const int64_t before = clock.Schedule().TicksRun();
    const int64_t late = 30 * kSecond + 123;
    clock.Wake(late);
    EXPECT_EQ(clock.Schedule().TicksRun(), before + 1);
    EXPECT_EQ(clock.Schedule().DueTime(1), late + TTickSchedule::TickNs / (speed == 0 ? 1 : speed));
  }
}

}  // namespace

// The check against forgers: a clear of maze 1 with its countdown seconds removed, thinned, moved
// or hidden behind pauses and stalls that did not happen; claims longer than any game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "levels.h"
#include "playfield.h"
#include "replay_file.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TReplay Committed(const char* name) {
  const TReplayParse read = ParseReplay(ReadText(std::string(ZUMBRAX_SOURCE_DIR "/tests/game/") + name));
  EXPECT_TRUE(read.Ok) << name << ": " << read.Error;
  return read.Replay;
}

// The claim a forger would write: what the edited inputs really reach, played on the game's
// handlers with no beat to keep.
TReplay Reclaimed(TReplay replay) {
  TGame game;
  game.ResetKeyStack();
  size_t next = 0;
  auto apply = [&](int64_t tick) {
    for (; next < replay.Events.size() && replay.Events[next].Tick == tick; ++next) {
      const char code = replay.Events[next].Code;
      const size_t down = ReplayDownCodes.find(code), up = ReplayUpCodes.find(code);
      if (code == rcStartGame)
        game.Start1Click();
      else if (code == rcPause)
        game.Pause();
      else if (code == rcSecond)
        game.TM_TimeTimer();
      else if (code == rcReleaseKeys)
        game.ReleaseAllKeys();
      else if (code == rcAnyKey)
        game.DirectionKeyDown(0);
      else if (down != std::string_view::npos)
        game.DirectionKeyDown(SteerKey(static_cast<int32_t>(down)));
      else if (up != std::string_view::npos)
        game.DirectionKeyUp(SteerKey(static_cast<int32_t>(up)));
    }
  };
  apply(0);
  for (int64_t tick = 1; tick <= replay.Ticks && game.GameState != gsIdle && !game.Paused; ++tick) {
    game.TM_MainTimerTimer();
    apply(tick);
  }
  replay.Score = game.Score;
  replay.Level = game.Level;
  replay.Over = game.GameState == gsIdle;
  return replay;
}

std::string Checked(const TReplay& replay) {
  const TReplayParse read = ParseReplay(FormatReplay(replay));
  if (!read.Ok) return "unreadable: " + read.Error;
  TGame game;
  return CheckReplay(game, read.Replay);
}

using TEdit = std::function<void(std::vector<TReplayEvent>&)>;

// The `n`th countdown second (from 0), or all where n < 0, taken out.
TEdit WithoutSecond(int n) {
  return [n](std::vector<TReplayEvent>& events) {
    int seen = 0;
    std::erase_if(events, [&](const TReplayEvent& e) { return e.Code == rcSecond && (n < 0 || seen++ == n); });
  };
}
TEdit WithoutLastSecond() {
  return [](std::vector<TReplayEvent>& events) {
    events.erase(std::find_if(events.rbegin(), events.rend(), [](auto& e) { return e.Code == rcSecond; }).base() - 1);
  };
}
TEdit ExtraSecond(int64_t tick) {
  return [tick](std::vector<TReplayEvent>& events) {
    events.insert(std::find_if(events.begin(), events.end(), [&](auto& e) { return e.Tick > tick; }), {tick, rcSecond});
  };
}
TEdit EveryOtherSecond() {
  return [](std::vector<TReplayEvent>& events) {
    int seen = 0;
    std::erase_if(events, [&](const TReplayEvent& e) { return e.Code == rcSecond && seen++ % 2 == 1; });
  };
}
TEdit SecondMoved(int n, int64_t by) {
  return [n, by](std::vector<TReplayEvent>& events) {
    int seen = 0;
    for (TReplayEvent& e : events)
      if (e.Code == rcSecond && seen++ == n) e.Tick += by;
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.Tick < b.Tick; });
  };
}
// A pause of `span` schedule ticks and the key that ends it, put in `before` ticks before the
// `n`th second (or a stall, with `code`).
TEdit PauseBeforeSecond(int n, int64_t span, char code = rcPause, int64_t before = 3) {
  return [=](std::vector<TReplayEvent>& events) {
    int seen = 0;
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].Code == rcSecond && seen++ == n) {
        const int64_t tick = events[i].Tick - before;
        auto at = std::find_if(events.begin(), events.end(), [&](auto& e) { return e.Tick > tick; });
        if (code == rcPause) at = events.insert(at, {tick, rcAnyKey});
        events.insert(at, {tick, code, span});
        return;
      }
  };
}
// The seconds from the `n`th on, `by` ticks earlier or later.
TEdit SecondsFromMoved(int n, int64_t by) {
  return [n, by](std::vector<TReplayEvent>& events) {
    int seen = 0;
    for (TReplayEvent& e : events)
      if (e.Code == rcSecond && seen++ >= n) e.Tick += by;
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.Tick < b.Tick; });
  };
}
TEdit Both(TEdit a, TEdit b) {
  return [a, b](std::vector<TReplayEvent>& events) {
    a(events);
    b(events);
  };
}

const char* const kSlower = "the countdown runs slower than the game's";

// The clear of maze 1 as the game records it now and as an earlier build did, and a game the page
// recorded (tests/web/test_web.py makes it again).
TEST(ReplayCheck, TheCommittedRecordingsCheck) {
  for (const char* name :
       {"maze1_clear.zumbrax-replay", "maze1_clear_v2.zumbrax-replay", "../web/page_game_v2.zumbrax-replay"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Checked(Committed(name)), "");
  }
}

// The forgery that was found twice: the seconds taken out, and the claim raised to what the game
// then reaches.
TEST(ReplayCheck, AClearWithItsSecondsRemovedIsRefusedAtItsHigherScore) {
  for (const char* name : {"maze1_clear.zumbrax-replay", "maze1_clear_v2.zumbrax-replay"}) {
    SCOPED_TRACE(name);
    TReplay forged = Committed(name);
    ASSERT_EQ(forged.Score, 229);
    WithoutSecond(-1)(forged.Events);
    forged = Reclaimed(forged);
    EXPECT_EQ(forged.Score, 249);
    const std::string report = Checked(forged);
    EXPECT_NE(report.find(kSlower), std::string::npos) << report;
    EXPECT_NE(report.find(ReplayMismatchText), std::string::npos) << report;
  }
}

TEST(ReplayCheck, TheCountdownMayNotRunSlowerThanTheGamesOwn) {
  struct TCase {
    const char* What;
    const char* File;
    TEdit Edit;
    bool Refused;
  };
  const char* v1 = "maze1_clear.zumbrax-replay";
  const char* v2 = "maze1_clear_v2.zumbrax-replay";
  const TCase cases[] = {
      {"every other second", v1, EveryOtherSecond(), true},
      {"every other second", v2, EveryOtherSecond(), true},
      {"one second in play", v1, WithoutSecond(10), true},
      {"one second in play", v2, WithoutSecond(10), true},
      // Format 2 keeps the seconds that counted nothing too: getting ready, paused.
      {"a second while getting ready", v2, WithoutSecond(2), true},
      {"the last second", v2, WithoutLastSecond(), true},
      // Format 1's front ends handed a second over late on a busy machine; the clock keeps its place.
      {"a second 5 ticks late", v1, SecondMoved(10, 5), false},
      {"a second 6 ticks late", v1, SecondMoved(10, 6), true},
      {"a second 1 tick late", v2, SecondMoved(10, 1), false},
      {"a second 2 ticks late", v2, SecondMoved(10, 2), true},
      {"every second 5 ticks late", v2, SecondsFromMoved(0, 5), false},
      {"each second a tick later than the last", v2,
       [](std::vector<TReplayEvent>& events) {
         int seen = 0;
         for (TReplayEvent& e : events)
           if (e.Code == rcSecond && seen < 15) e.Tick += seen++;
         std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.Tick < b.Tick; });
       },
       true},
      {"a second early", v2, SecondMoved(10, -7), true},
      {"a second early", v1, SecondMoved(10, -7), true},
      {"a second more", v2, ExtraSecond(300), false},
      // A pause drops the second that falls in it, and the seconds after it come as many ticks
      // of the game sooner as it lasted.
      {"a second in a pause", v2, Both(Both(PauseBeforeSecond(10, 5), WithoutSecond(10)), SecondsFromMoved(10, -5)),
       false},
      {"a second in a pause, the beat not moved", v2, Both(PauseBeforeSecond(10, 5), WithoutSecond(10)), true},
      {"a second beside a pause of no length", v2, Both(PauseBeforeSecond(10, 0, rcPause, 3), WithoutSecond(10)), true},
      {"two seconds in a pause of a beat", v2,
       Both(PauseBeforeSecond(10, 20), Both(WithoutSecond(10), WithoutSecond(10))), true},
      {"a second beside any pause", v1, Both(PauseBeforeSecond(10, 0), WithoutSecond(10)), false},
      {"two seconds beside a pause", v1, Both(PauseBeforeSecond(10, 0), Both(WithoutSecond(10), WithoutSecond(10))),
       true},
      {"three seconds around a stall", v2,
       Both(PauseBeforeSecond(10, 20, rcStall), Both(WithoutSecond(10), Both(WithoutSecond(10), WithoutSecond(10)))),
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.File << ": " << c.What);
    TReplay replay = Committed(c.File);
    c.Edit(replay.Events);
    replay = Reclaimed(replay);
    const std::string report = Checked(replay);
    if (c.Refused)
      EXPECT_NE(report.find(kSlower), std::string::npos) << report;
    else
      EXPECT_EQ(report, "");
  }
}

TEST(ReplayCheck, ClaimsBeyondTheLongestGameAreRefusedBeforeAnyTick) {
  TReplay replay = Committed("maze1_clear_v2.zumbrax-replay");
  struct TCase {
    const char* What;
    std::function<void(TReplay&)> Edit;
    const char* Message;
  };
  const TCase cases[] = {
      {"a hundred million ticks", [](TReplay& r) { r.Ticks = 100'000'000; },
       "claims 100000000 ticks; a game to level 2"},
      {"level 400", [](TReplay& r) { r.Level = 400; }, "claims level 400, which no game reaches with 0 pauses"},
      {"other rules", [](TReplay& r) { r.Rules = 2; }, "made under rules 2; this game plays rules 1"},
      {"game over", [](TReplay& r) { r.Over = true; },
       "reached score 229, level 2 at tick 617, game not over instead of score 229, level 2 at tick 617, game over"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TReplay forged = replay;
    c.Edit(forged);
    const std::string report = Checked(forged);
    EXPECT_NE(report.find(c.Message), std::string::npos) << report;
    EXPECT_NE(report.find(ReplayMismatchText), std::string::npos) << report;
  }
}

// The bound on levels rests on the catalogue's exact search: the check must know its figures.
TEST(ReplayCheck, KnowsTheCataloguesFewestStepsForEveryMaze) {
  std::ifstream in(ZUMBRAX_SOURCE_DIR "/docs/mazes.md");
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    int maze = 0, pills = 0, steps = 0;
    char name[64], shortest[32];
    if (std::sscanf(line.c_str(), "| %d | %63[^|]| %d | %d | %31[^|]|", &maze, name, &pills, &steps, shortest) != 5)
      continue;
    SCOPED_TRACE(line);
    const std::string s = shortest;
    const int64_t fewest = s.rfind("yes", 0) == 0 ? steps : std::stoll(s.substr(s.find("under ") + 6));
    EXPECT_EQ(ReplayFewestSteps(maze), fewest);
    ++rows;
  }
  EXPECT_EQ(rows, LevelCount);
}

// The bounds follow the rules: every maze can be cleared while the clock is long, none once it is
// at its floor without pauses, and each pause or stall buys a bounded stretch.
TEST(ReplayCheck, TheLongestGameGrowsWithTheLevelAndThePausesAndStaysFinite) {
  EXPECT_EQ(ReplayHoldsToReach(1), 0);
  EXPECT_EQ(ReplayHoldsToReach(LevelCount + 1), 0) << "the demo clears every maze at 40 s";
  const int64_t far = ReplayHoldsToReach(1000);
  EXPECT_GT(far, 0) << "at the clock's floor no maze is cleared without pauses";
  EXPECT_GE(ReplayHoldsToReach(2000), far);
  EXPECT_GT(ReplayLongestGame(2, 0), 617);
  EXPECT_LT(ReplayLongestGame(1, 0), 10'000);
  EXPECT_GT(ReplayLongestGame(2, 5), ReplayLongestGame(2, 0));
  EXPECT_GT(ReplayLongestGame(50, 0), ReplayLongestGame(2, 0));
  // The 99-byte file: Start Game and a claim of 100,000,000 ticks.
  TReplay r;
  r.Format = 1;
  r.MazeDigest = MazeTableDigest();
  r.Events = {{0, rcStartGame}};
  r.Level = 1;
  r.Ticks = 100'000'000;
  EXPECT_EQ(FormatReplay(r).size(), 99u);
  const std::string report = Checked(r);
  EXPECT_NE(report.find("claims 100000000 ticks"), std::string::npos) << report;
  // Within the bound, the check stops at the first missing second rather than at the claim.
  r.Ticks = ReplayLongestGame(1, 0);
  EXPECT_NE(Checked(r).find(kSlower), std::string::npos);
}

}  // namespace

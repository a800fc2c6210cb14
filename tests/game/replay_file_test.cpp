// Games recorded through the game clock, written, read back and played again headless and at 4×;
// every kind of bad replay file in one table.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo_replay.h"
#include "game.h"
#include "game_clock.h"
#include "replay_file.h"
#include "screen_recorder.h"
#include "state_digest.h"

namespace {

// Records games through a TGameClock, whose recorder hands over a TReplay when a game ends or is
// left, then sends that through FormatReplay, ParseReplay and CheckReplay, which plays it again
// and compares the result with its claim. One test compares a live game with its replay at four
// times the speed, tick by tick; another feeds the parser spoiled texts. Game state is global, so
// tests call ResetGame before replaying, and the recorder's Leave must come before an unfinished
// recording is used.
constexpr int64_t kMs = 1'000'000;
// Clock times are in nanoseconds, so a tick of 50 ms is 50,000,000.
constexpr int64_t kTick = 50 * kMs;
// The order matters: the test at 4× draws only from the first four entries, while TStream draws
// from them all.
const uint16_t kKeys[] = {'N', 'Q', 'M', 'A', 'X', 37, 39};

// The game's state without what no rule reads and a replay need not make the same: the key
// stack's entries above its top (a replay gives only the keys that changed something) and the
// directions left on cells that are no longer snake (an earlier game's).
uint64_t LiveState(TGame& game) {
  for (int32_t i = game.KeyCount + 1; i <= KeyStackCapacity; ++i) game.KeyStack[i] = 0;
  uint8_t dirs[MaxMazeHeight][MaxMazeWidth];
  for (int32_t y = 0; y < MaxMazeHeight; ++y)
    for (int32_t x = 0; x < MaxMazeWidth; ++x) {
      TCell& c = game.Playfield.Cells[y][x];
      dirs[y][x] = c.Dir;
      if (!IsSnakeCode(c.Code)) c.Dir = 0;
    }
  const uint64_t digest = StateDigest(game, true);
  for (int32_t y = 0; y < MaxMazeHeight; ++y)
    for (int32_t x = 0; x < MaxMazeWidth; ++x) game.Playfield.Cells[y][x].Dir = dirs[y][x];
  return digest;
}

// A restless player on the clock: Start Game now and then, pauses, keys down and up at any moment
// of a tick, the countdown on a phase of its own, a focus loss. The machine is busy too: wakes
// come late, and now and then it stalls for seconds (a suspended laptop); with `sleepInPause` the
// front end does not wake while paused, as the clock lets it.
struct TStream {
  // The constructor plays the whole stream, so Games is complete once the object exists. The
  // recorder's callback holds this object's address, so a TStream must not be copied or moved.
  TGameClock Clock;
  std::vector<TReplay> Games;

  explicit TStream(unsigned seed, bool sleepInPause = false, int64_t end = 300'000 * kMs) {
    Clock.Game().SetHiScore(1'000'000);
    Clock.Recorder().OnGameRecorded = [this](const TReplay& r) { Games.push_back(r); };
    // The countdown's seconds 640.012345 ms into each second of the clock; the ticks start with
    // Start Game.
    Clock.Start(640 * kMs + 12'345 - 1000 * kMs);
    std::mt19937 random(seed);
    int64_t nextWake = kTick + 300'000, nextInput = 3 * kMs;
    Clock.StartGame(1 * kMs);
    while (true) {
      const int64_t t = std::min(nextWake, nextInput);
      if (t >= end) break;
      if (t == nextWake) {
        if (!(sleepInPause && Clock.Game().Paused)) Clock.Wake(t);
        nextWake += kTick;
        if (random() % 40 == 0) nextWake += (100 + random() % 800) * kMs;
      } else {
        const unsigned r = random() % 800;
        const uint16_t key = kKeys[random() % std::size(kKeys)];
        if (r < 2)
          Clock.StartGame(t);
        else if (r < 12)
          Clock.Pause(t);
        else if (r < 20)
          Clock.ReleaseKeys(t);
        else if (r < 23) {
          const int64_t awake = t + (1100 + random() % 6000) * kMs + random() % kMs;
          Clock.Wake(awake);
          nextWake = awake + kTick;
          nextInput = awake;
        } else if (r % 2)
          Clock.KeyDown(t, key);
        else
          Clock.KeyUp(t, key);
        nextInput += (20 + random() % 300) * kMs + random() % kMs;
      }
    }
    Clock.Wake(end);
    Clock.Recorder().Leave();
  }
};

TEST(ReplayFile, EveryGameOfARestlessPlayerOnABusyMachineReadsBackAndChecks) {
  int64_t pauses = 0, stalls = 0, over = 0;
  for (const bool sleepInPause : {false, true})
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (sleepInPause ? ", no wake while paused" : ""));
      TStream stream(seed, sleepInPause);
      ASSERT_GE(stream.Games.size(), 2u);
      for (const TReplay& game : stream.Games) {
        const std::string text = FormatReplay(game);
        const TReplayParse read = ParseReplay(text);
        ASSERT_TRUE(read.Ok) << read.Error << "\n" << text;
        EXPECT_EQ(read.Replay, game);
        TGame check;
        check.SetHiScore(1'000'000);
        EXPECT_EQ(CheckReplay(check, read.Replay), "") << text;
        over += game.Over;
        for (const TReplayEvent& e : game.Events) {
          pauses += e.Code == rcPause && e.Span > 0;
          stalls += e.Code == rcStall;
        }
      }
    }
  EXPECT_GE(over, 1) << "no game of the streams reached game over";
  EXPECT_GE(pauses, 10) << "the streams paused too little to tell";
  EXPECT_GE(stalls, 10) << "the streams stalled too little to tell";
}

TEST(ReplayFile, AGameThatDoesNotReachItsClaimIsReportedAsNotMatching) {
  TStream stream(5);
  ASSERT_FALSE(stream.Games.empty());
  TReplay replay = stream.Games.front();
  replay.Score += 2;
  TGame check;
  const std::string report = CheckReplay(check, replay);
  EXPECT_NE(report.find("instead of score " + std::to_string(replay.Score)), std::string::npos) << report;
  EXPECT_NE(report.find("does not match this version of the game"), std::string::npos) << report;
}

// The catalogue's plan for maze 1 (docs/mazes.md): one request per step.
std::string CataloguePlan(int maze) {
  std::ifstream in(std::string(ZUMBRAX_SOURCE_DIR) + "/docs/mazes.md");
  std::string line, plan;
  bool inMaze = false, inPlan = false;
  while (std::getline(in, line)) {
    if (line.rfind("## Maze ", 0) == 0)
      inMaze = line.rfind("## Maze " + std::to_string(maze) + ":", 0) == 0;
    else if (inMaze && line == "```" && !plan.empty() && inPlan)
      break;
    else if (inMaze && line == "Plan:")
      inPlan = true;
    else if (inMaze && inPlan && line != "```")
      plan += line;
  }
  return plan;
}

// Plays a plan on the clock as a player would: each request's key pressed before its step and let
// go when the next request differs; the countdown every 20 ticks.
TReplay PlayPlanOnClock(TGameClock& clock, const std::string& plan) {
  const TGame& game = clock.Game();
  TReplay recorded;
  clock.Recorder().OnGameRecorded = [&](const TReplay& r) { recorded = r; };
  // The countdown's seconds 3 ms after every 7th tick of 20, as the committed recording has them:
  // the clock's seconds keep its start's phase, the ticks start with Start Game.
  clock.Start(7 * kTick + 3 * kMs - 20 * kTick);
  clock.StartGame(1);
  int64_t t = 1;
  auto advance = [&](int64_t to) {
    clock.Wake(to);
    t = to;
  };
  while (game.GameState != gsPlaying) advance(t + kTick);
  int held = -1;
  for (char c : plan) {
    const int want = c == '.' ? -1 : static_cast<int>(std::string_view("LURD").find(c));
    // Just before the step's tick.
    while (game.StepTicks != TicksPerStep - 1) advance(t + kTick);
    if (want != held) {
      if (held >= 0) clock.KeyUp(t + kMs, SteerKey(held));
      if (want >= 0) clock.KeyDown(t + kMs, SteerKey(want));
      held = want;
    }
    advance(t + kTick);
  }
  if (held >= 0) clock.KeyUp(t + kMs, SteerKey(held));
  // Into level 2, then left.
  while (game.Level == 1) advance(t + kTick);
  clock.Recorder().Leave();
  return recorded;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReplayFile, AClearOfMaze1FitsInUnderAKilobyteAndReplays) {
  const std::string plan = CataloguePlan(1);
  ASSERT_EQ(plan.size(), 199u);
  TGameClock clock;
  clock.Game().SetHiScore(2000);
  const TReplay replay = PlayPlanOnClock(clock, plan);
  ASSERT_EQ(replay.Level, 2);
  const std::string text = FormatReplay(replay);
  EXPECT_LT(text.size(), 1024u) << text;
  TGame check;
  EXPECT_EQ(CheckReplay(check, ParseReplay(text).Replay), "");
  const std::string committed = ZUMBRAX_SOURCE_DIR "/tests/game/maze1_clear_v2.zumbrax-replay";
  if (text != ReadText(committed)) {
    const std::string actual = ZUMBRAX_BINARY_DIR "/maze1_clear_v2.zumbrax-replay";
    std::ofstream(actual, std::ios::binary) << text;
    ADD_FAILURE() << "the recording differs from the committed one: diff -u " << committed << " " << actual;
  }
}

// Files of format 1, which players keep in their halls: the same clear recorded by an earlier
// version (the page's test watches it too) and a game recorded on the page.
TEST(ReplayFile, Format1FilesStillReadAndPlayToTheirClaims) {
  for (const char* name : {"tests/game/maze1_clear.zumbrax-replay", "tests/web/page_game.zumbrax-replay"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadText(std::string(ZUMBRAX_SOURCE_DIR "/") + name);
    const TReplayParse read = ParseReplay(text);
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(read.Replay.Format, 1);
    TGame game;
    EXPECT_EQ(CheckReplay(game, read.Replay), "");
    EXPECT_EQ(game.Score, read.Replay.Score);
    EXPECT_EQ(FormatReplay(read.Replay), text) << "written back";
  }
}

// The live game's screen calls and state after each tick, against the same game watched at 4×.
struct TTickLog {
  // Written again at each look during a tick, so the entry that stays is the last one, with that
  // tick's inputs applied.
  std::map<int64_t, uint64_t> State;  // after the tick and its inputs
  std::vector<TScreenCall> Calls;
};

TEST(ReplayFile, WatchedAt4xTheGameMakesTheLiveGamesScreenCallsTickForTick) {
  TGameClock clock;
  TGame& game = clock.Game();
  TScreenRecorder live(game);
  TTickLog liveLog;
  game.SetHiScore(1'000'000);
  TReplay replay;
  clock.Recorder().OnGameRecorded = [&](const TReplay& r) {
    if (replay.Events.empty()) replay = r;
  };
  // The countdown's seconds 17 ms into each second; the ticks start with Start Game.
  clock.Start(17 * kMs - 20 * kTick);
  game.SetGameScreen(&live);
  std::mt19937 random(7);
  clock.StartGame(kMs);
  for (int64_t t = kMs; game.GameState != gsIdle || t < 2 * kTick; t += kMs) {
    // A wake a little after each tick, and whenever the clock asks (its countdown's seconds).
    if (const int64_t asked = clock.NextWake(); t % kTick == kMs || (asked >= 0 && asked <= t)) clock.Wake(t);
    if (random() % 90 == 0) clock.KeyDown(t, kKeys[random() % 4]);
    if (random() % 90 == 0) clock.KeyUp(t, kKeys[random() % 4]);
    if (random() % 9000 == 0) clock.Pause(t);
    liveLog.State[clock.Recorder().Ticks()] = LiveState(game);
    ASSERT_LT(t, 3'600'000 * kMs);
  }
  ASSERT_TRUE(replay.Over);
  liveLog.Calls = live.Calls;

  // From the state the live game began in, so that even what no rule reads compares.
  TGameClock player;
  TGame& watchedGame = player.Game();
  watchedGame.SetHiScore(1'000'000);
  TScreenRecorder watched(watchedGame);
  TTickLog watchedLog;
  watchedGame.SetGameScreen(&watched);
  player.Start(0);
  player.Watch(0, ParseReplay(FormatReplay(replay)).Replay, 4);
  const int64_t stepNs = kTick / 4;
  for (int64_t t = 0; !player.Run()->Done(); t += stepNs / 3) {
    player.Wake(t);
    watchedLog.State[player.Run()->Ticks()] = LiveState(watchedGame);
    ASSERT_LT(t, 3'600'000 * kMs);
  }
  watchedGame.SetGameScreen(nullptr);
  EXPECT_TRUE(player.Run()->Matches());
  EXPECT_EQ(player.Run()->Ticks(), replay.Ticks);
  watchedLog.Calls = watched.Calls;
  ASSERT_EQ(watchedLog.Calls.size(), liveLog.Calls.size());
  for (size_t i = 0; i < liveLog.Calls.size(); ++i) ASSERT_EQ(watchedLog.Calls[i], liveLog.Calls[i]) << "call " << i;
  for (const auto& [tick, state] : liveLog.State) ASSERT_EQ(watchedLog.State[tick], state) << "tick " << tick;
}

// A sound replay to spoil.
std::string GoodText(uint64_t digest = MazeTableDigest(), int32_t format = ReplayFormatVersion) {
  TReplay r;
  r.Format = format;
  r.Version = format >= 2 ? "1.1" : "";
  r.MazeDigest = digest;
  r.Events = {{0, rcStartGame}, {30, rcDownLeft}, {32, rcUpLeft}, {40, rcSecond}};
  r.Score = 0;
  r.Level = 1;
  r.Ticks = 50;
  return FormatReplay(r);
}

// The text with a new check line, as a careful forger or another program would write it.
std::string Resealed(std::string text) {
  text = text.substr(0, text.rfind("check "));
  // A 32-bit FNV-1a hash over everything before the check line. It has to agree with the one
  // ParseReplay computes, or the resealed cases would be turned down as damaged before their own
  // fault was reached.
  uint32_t h = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits.
  for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  char line[24];
  std::snprintf(line, sizeof line, "check %08x\n", h);
  return text + line;
}

// Replaces the first match only. If nothing matches, the text comes back sound and its case fails
// on Ok, so a pattern that no longer fits the format is noticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
  return Resealed(Replaced(text, from, to));
}

TEST(ReplayFile, EveryKindOfBadFileGetsAMessageNamingWhatIsWrong) {
  const std::string good = GoodText();
  const std::string old = GoodText(MazeTableDigest(), 1);
  ASSERT_TRUE(ParseReplay(good).Ok) << ParseReplay(good).Error << good;
  ASSERT_TRUE(ParseReplay(old).Ok) << ParseReplay(old).Error << old;
  struct TCase {
    const char* What;
    std::string Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"empty", "", "not a zUMbRAX replay"},
      {"foreign", "GIF89a\x01\x02", "not a zUMbRAX replay"},
      {"foreign text", "[main]\nHiScore=1\n", "not a zUMbRAX replay"},
      {"oversized", good + std::string(ReplayMaxFileSize, 'x'), "too big for a replay"},
      {"truncated", good.substr(0, good.size() - 5), "truncated"},
      {"truncated mid-events", good.substr(0, good.find("2l")), "truncated"},
      {"damaged", Replaced(good, "30L", "31L"), "damaged"},
      {"damaged check line", Replaced(good, "check ", "check z"), "truncated"},
      {"newer format", Edited(good, "replay 2", "replay 3"), "made for format 3; this game reads formats 1 to 2"},
      {"format 0", Edited(good, "replay 2", "replay 0"), "made for format 0"},
      {"wrong digest", GoodText(MazeTableDigest() ^ 1), "played on other mazes"},
      {"no score", Edited(good, "score 0", "points 0"), "line 3: expected \"score\""},
      {"level 0", Edited(good, "level 1", "level 0"), "line 4: expected \"level\""},
      {"ticks past range", Edited(good, "ticks 50", "ticks 999999999999"), "line 5"},
      {"no end", Edited(good, "end left", "end maybe"), "line 6: expected \"end over\""},
      {"no version", Edited(good, "game 1.1\n", ""), "line 7: expected \"game\""},
      {"a version with a space", Edited(good, "game 1.1", "game 1 1"), "line 7: expected \"game\""},
      {"rules 0", Edited(good, "rules 1", "rules 0"), "line 8: expected \"rules\""},
      {"an unknown line that does not print", Edited(good, "rules 1\n", "rules 1\nghost a\x01\n"),
       "line 9: \"ghost a\x01\" is neither a header line nor an event"},
      {"a header line twice", Edited(good, "rules 1\n", "rules 1\nscore 900\n"), "line 9: a second \"score\" line"},
      {"not starting with Start Game", Edited(good, "0G\n", "0S\n"), "line 9: the game does not begin"},
      {"a second Start Game", Edited(good, "8S", "8G"), "line 12: a second Start Game"},
      {"events after the end", Edited(good, "ticks 50", "ticks 35"), "line 12: an event at tick 40, after"},
      {"bad key", Edited(good, "30L", "30Z"), "line 10: 'Z' is no key or command"},
      {"bad line", Edited(good, "30L", "3 0L"), "line 10: \"3 0L\" is no event"},
      {"a number after a key", Edited(good, "30L", "30L7"), "line 10: \"30L7\" is no event"},
      {"leading zero", Edited(good, "30L", "030L"), "line 10"},
      {"empty line", Edited(good, "30L\n", "30L\n\n"), "line 11: an empty line"},
      {"CRLF", Edited(good, "30L\n", "30L\r\n"), "line 10: \"30L\r\" is no event"},
      {"a pause without its length", Edited(good, "30L\n", "30L\n0P\n"), "line 11: \"0P\" lacks its length"},
      {"a stall shorter than the clock drops", Edited(good, "30L\n", "30L\n0C19\n"), "line 11: a stall of 19 ticks"},
      {"format 1: a stall", Edited(old, "30L\n", "30L\n0C25\n"), "line 9: 'C' is no key or command"},
      {"format 1: a pause with a length", Edited(old, "30L\n", "30L\n0P5\n"), "line 9: \"0P5\" is no event"},
      {"format 1: a header line of format 2", Edited(old, "end left\n", "end left\ngame 1.1\n"),
       "line 7: \"game 1.1\" is no event"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TReplayParse read = ParseReplay(c.Text);
    EXPECT_FALSE(read.Ok);
    EXPECT_NE(read.Error.find(c.Message), std::string::npos) << "got: " << read.Error;
  }
}

// Upper-case hex digits are read as the document promises, though never written.
TEST(ReplayFile, UpperCaseHexDigitsRead) {
  auto upper = [](std::string& text, size_t from) {
    for (size_t i = from; text[i] != '\n'; ++i)
      text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  };
  std::string text = GoodText();
  upper(text, text.find("mazes ") + 6);
  text = Resealed(text);
  upper(text, text.rfind("check ") + 6);
  ASSERT_NE(text.find("mazes 8BA3629A0CD2B816\n"), std::string::npos) << text;
  const TReplayParse read = ParseReplay(text);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(FormatReplay(read.Replay), GoodText());
}

// A later version's header lines (a raced ghost, say) are kept as they stood and written back.
TEST(ReplayFile, UnknownHeaderLinesAreKeptAndWrittenBack) {
  const std::string text = Edited(GoodText(), "rules 1\n", "rules 1\nghost 0123abcd hall row 3\nx-y-2 \n");
  const TReplayParse read = ParseReplay(text);
  ASSERT_TRUE(read.Ok) << read.Error;
  const std::vector<TReplayLine> expected = {{"ghost", "0123abcd hall row 3"}, {"x-y-2", ""}};
  EXPECT_EQ(read.Replay.Unknown, expected);
  EXPECT_EQ(FormatReplay(read.Replay), text);
}

}  // namespace

namespace {

TEST(DemoReplay, PlaysTheCataloguesPlansThroughAll22MazesAndReplaysToItsClaim) {
  TGame game;
  const TReplay demo = DemoReplay(game);
  EXPECT_EQ(demo.Level, LevelCount + 1);
  EXPECT_FALSE(demo.Over);
  game = TGame();
  EXPECT_EQ(CheckReplay(game, ParseReplay(FormatReplay(demo)).Replay), "");
  EXPECT_EQ(game.Level, LevelCount + 1);
}

}  // namespace

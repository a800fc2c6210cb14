// The race: the ghost's game plays as its replay does alone, and the player's game is the same
// game with a ghost beside it as without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "count_allocations.h"
#include "direction_input.h"
#include "game_clock.h"
#include "game_view.h"
#include "picture_sizes.h"
#include "race.h"
#include "race_screen.h"
#include "replay_check.h"
#include "state_digest.h"
#include "status_text.h"

namespace {

TReplay ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ZUMBRAX_SOURCE_DIR) + "/tests/game/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TReplayParse parse = ParseReplay(text.str());
  EXPECT_TRUE(parse.Ok) << name << ": " << parse.Error;
  return parse.Replay;
}

// A restless player through the clock as a front end drives it: Start Game, keys, now and then a
// pause ended by a key; the ghost caught up and drawn after every tick as a front end would.
struct TPlayed {
  std::vector<uint64_t> States;
  TReplay Replay;
  int32_t Score = 0;
};

// Plain pictures of the real ones' sizes; the ghost's with an opaque left column.
void LoadPlain(TBitmap& bitmap, const std::string& name) {
  const TPictureSize* size = PictureSizeOf(name);
  const int w = size ? size->Width : GhostTilesWidth;
  const int h = size ? size->Height : GhostTilesHeight;
  bitmap.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bitmap.SetPixel(x, y,
                      name == "ghost"   ? (x > 0 ? GhostKeyColor : clWhite)
                      : name == "tiles" ? RGBColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y))
                                        : clWhite);
}

TPlayed Play(unsigned seed, const TReplay* ghost, int ticks, bool onView = false) {
  TGameClock clock;
  TRace race;
  TGhostOverlay overlay;
  TBitmap playfield(190, 210), tiles(GhostTilesWidth, GhostTilesHeight);
  TGameView view(clSilver, clock.Game());
  TRaceScreen screen(clock, view);
  if (onView) {
    view.StartUp(LoadPlain, 0);
    screen.LoadTiles(LoadPlain);
  }
  if (ghost) {
    EXPECT_EQ(race.Choose(*ghost, TGhostFrom::File), "");
    EXPECT_EQ(screen.Choose(*ghost, TGhostFrom::File), "");
  }
  std::mt19937 random(seed);
  int64_t now = 0;
  clock.Start(now);
  TPlayed out;
  auto start = [&] {
    clock.StartGame(now);
    race.Start();
    screen.StartGame();
  };
  start();
  for (int i = 0; i < ticks; ++i) {
    now += TTickSchedule::TickNs;
    const unsigned r = random() % 100;
    const uint16_t key = SteerKey(static_cast<int32_t>(random() % 4));
    if (r < 12)
      clock.KeyDown(now, key);
    else if (r < 20)
      clock.KeyUp(now, key);
    else if (r == 20)
      clock.Pause(now);
    else if (r == 21)
      clock.KeyDown(now, 0);
    else
      clock.Wake(now);
    race.CatchUp(clock.Recorder().Ticks());
    overlay.Compose(playfield, tiles, race.GhostGame(), race.SameMaze(clock.Game()));
    if (onView) screen.AfterClock(now);
    out.States.push_back(StateDigest(clock.Game(), true));
  }
  out.Replay = clock.Recorder().Snapshot();
  out.Score = clock.Game().Score;
  return out;
}

TEST(Race, ThePlayersGameIsTheSameWithAndWithoutAGhost) {
  const TReplay cleared = ReadFixture("maze1_clear_v2.zumbrax-replay");
  const TPlayed other = Play(7, nullptr, 3'000);
  for (const TReplay* ghost : {&cleared, &other.Replay}) {
    for (unsigned seed : {3u, 4u}) {
      const TPlayed alone = Play(seed, nullptr, 3'000);
      const TPlayed raced = Play(seed, ghost, 3'000, seed == 4);
      ASSERT_EQ(alone.States.size(), raced.States.size());
      for (size_t t = 0; t < alone.States.size(); ++t)
        ASSERT_EQ(alone.States[t], raced.States[t]) << "seed " << seed << ", tick " << t;
      EXPECT_EQ(alone.Replay, raced.Replay) << "seed " << seed;
      EXPECT_TRUE(alone.Replay.Unknown.empty());
      EXPECT_EQ(alone.Score, raced.Score);
    }
  }
}

// The ghost against its replay played alone, tick by tick: the snake, the score, the level.
TEST(Race, TheGhostPlaysTickForTickAsItsReplayAlone) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  TGame alone;
  TReplayRun run(alone, ghost);
  std::vector<uint64_t> states{StateDigest(alone, true)};
  while (!run.Done()) {
    run.Tick();
    states.push_back(StateDigest(alone, true));
  }
  ASSERT_TRUE(run.Matches());

  TRace race;
  ASSERT_EQ(race.Choose(ghost, TGhostFrom::Best), "");
  for (int round = 0; round < 2; ++round) {  // a second Start Game races the same ghost again
    race.Start();
    race.CatchUp(0);
    for (size_t t = 0; t < states.size(); ++t) {
      race.CatchUp(static_cast<int64_t>(t));
      ASSERT_EQ(StateDigest(race.GhostGame(), true), states[t]) << "tick " << t;
    }
    EXPECT_EQ(race.GhostScore(), ghost.Score);
    EXPECT_EQ(race.GhostGame().Level, ghost.Level);
  }
  // Catching up in strides, as a front end that sleeps through idle ticks does, lands the same.
  race.Start();
  for (size_t t = 0; t < states.size(); t += 37) {
    race.CatchUp(static_cast<int64_t>(t));
    ASSERT_EQ(StateDigest(race.GhostGame(), true), states[t]) << "tick " << t;
  }
}

// The ghost wakes the front end only where it has work, and never later than that.
TEST(Race, TicksUntilWorkNeverSleepsThroughAGhostStep) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  TRace race;
  ASSERT_EQ(race.Choose(ghost, TGhostFrom::Best), "");
  race.Start();
  TGame shadow;
  TReplayRun run(shadow, ghost);
  int64_t t = 0, wakes = 0;
  while (race.TicksUntilWork(t) > 0) {
    const int64_t next = t + race.TicksUntilWork(t);
    // Every tick skipped changes nothing visible: the snake and the board stay.
    for (; run.Ticks() + 1 < next && !run.Done();) {
      const int32_t headX = shadow.HeadX, headY = shadow.HeadY, score = shadow.Score;
      run.Tick();
      ASSERT_EQ(shadow.HeadX, headX) << "tick " << run.Ticks();
      ASSERT_EQ(shadow.HeadY, headY);
      ASSERT_EQ(shadow.Score, score);
    }
    if (!run.Done()) run.Tick();
    t = next;
    race.CatchUp(t);
    ++wakes;
  }
  EXPECT_LT(wakes, ghost.Ticks);
  EXPECT_EQ(race.GhostScore(), ghost.Score);
}

TEST(Race, AGhostThatCannotBeRacedIsRefusedWithTheReason) {
  const TReplay good = ReadFixture("maze1_clear_v2.zumbrax-replay");
  struct TCase {
    const char* Name;
    void (*Spoil)(TReplay&);
    const char* Reason;
  };
  const TCase cases[] = {
      {"other mazes", [](TReplay& r) { r.MazeDigest ^= 1; }, "other mazes"},
      {"no game", [](TReplay& r) { r.Events.clear(); }, "no game"},
      {"claims more than it plays", [](TReplay& r) { r.Score += 10; }, "cannot be raced"},
      {"other rules", [](TReplay& r) { r.Rules = 9; }, "rules 9"},
  };
  for (const TCase& c : cases) {
    TRace race;
    ASSERT_EQ(race.Choose(good, TGhostFrom::HallRow, 2), "");
    const std::string line = race.GhostLine();
    TReplay bad = good;
    c.Spoil(bad);
    const std::string why = race.Choose(bad, TGhostFrom::File);
    EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Name << ": " << why;
    // The ghost chosen before stays.
    EXPECT_TRUE(race.Chosen());
    EXPECT_EQ(race.GhostLine(), line);
  }
}

TEST(Race, TheReplayLineNamesTheGhostByDigestAndSourceOnly) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  TRace race;
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(GhostDigest(ghost)));
  for (auto [from, row, source] :
       {std::tuple{TGhostFrom::Best, 0, "best"}, std::tuple{TGhostFrom::HallRow, 3, "hall 3"},
        std::tuple{TGhostFrom::File, 0, "file"}, std::tuple{TGhostFrom::Link, 0, "link"},
        std::tuple{TGhostFrom::World, 12, "world 12"}}) {
    ASSERT_EQ(race.Choose(ghost, from, row), "");
    EXPECT_EQ(race.GhostLine(), std::string(digest) + " " + source);
  }
  race.Clear();
  EXPECT_FALSE(race.Chosen());
  race.Start();
  EXPECT_FALSE(race.Racing());
}

TEST(Race, BoardTextsFitTheBoardInEveryLanguage) {
  struct TCase {
    int32_t Lead;
    const char* Standing;
    const char* Result;
  };
  const TCase cases[] = {
      {40, "AHEAD BY 40!", "YOU WIN BY 40!"},
      {-7, "BEHIND BY 7!", "GHOST WINS BY 7"},
      {0, "NECK AND NECK!", "A DEAD HEAT!"},
      {99'999'999, "AHEAD BY 99999999!", "YOU WIN BY 99999999!"},
      {-99'999'999, "BEHIND BY 99999999!", "GHOST WINS BY 99999999"},
  };
  for (const TLanguageInfo& language : Languages())
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(language.Code) + " " + std::to_string(c.Lead));
      char a[24], b[24];
      const std::string_view standing = RaceStandingText(c.Lead, a, language.Id);
      const std::string_view result = RaceResultText(c.Lead, b, language.Id);
      if (language.Id == TLanguage::English) {
        EXPECT_EQ(standing, c.Standing);
        EXPECT_EQ(result, c.Result);
      } else {
        // Translated, not the English left standing.
        EXPECT_NE(standing, c.Standing);
        EXPECT_NE(result, c.Result);
      }
      for (const std::string_view text : {standing, result}) {
        EXPECT_LE(text.size(), 22u) << text;
        // The board's letters: anything else shows as a blank.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 32 && ch < 127; })) << text;
        if (c.Lead != 0) {
          EXPECT_NE(text.find(std::to_string(std::abs(c.Lead))), std::string_view::npos) << text;
        }
      }
    }
}

// The overlay paints the ghost's pieces over a copy: the key colour shows the maze, the player's
// picture is left as it was.
TEST(Race, TheOverlayDrawsTheGhostOverACopyOfThePlayfield) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  TRace race;
  ASSERT_EQ(race.Choose(ghost, TGhostFrom::Best), "");
  race.Start();
  race.CatchUp(60);
  TBitmap playfield(190, 210), tiles(GhostTilesWidth, GhostTilesHeight);
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 190; ++x) playfield.SetPixel(x, y, RGBColor(1, 2, 3));
  for (int y = 0; y < GhostTilesHeight; ++y)
    for (int x = 0; x < GhostTilesWidth; ++x) tiles.SetPixel(x, y, x == 0 ? clWhite : GhostKeyColor);
  TGhostOverlay overlay;
  overlay.Compose(playfield, tiles, race.GhostGame(), true);
  const TPlayfield& field = race.GhostGame().Playfield;
  int snakeCells = 0;
  for (int32_t y = 1; y <= field.Height; ++y)
    for (int32_t x = 1; x <= field.Width; ++x) {
      const bool snake = IsSnakeCode(field.Cell(x, y).Code);
      snakeCells += snake;
      const int px = (x - 1) * 10, py = (y - 1) * 10;
      EXPECT_EQ(overlay.Picture().Pixel(px, py + 5), snake ? clWhite : RGBColor(1, 2, 3)) << x << "," << y;
      EXPECT_EQ(overlay.Picture().Pixel(px + 5, py + 5), RGBColor(1, 2, 3));
    }
  EXPECT_GE(snakeCells, 2);
  EXPECT_EQ(playfield.Pixel(0, 5), RGBColor(1, 2, 3));
  overlay.Compose(playfield, tiles, race.GhostGame(), false);
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 190; ++x) ASSERT_EQ(overlay.Picture().Pixel(x, y), RGBColor(1, 2, 3));
}

// Step by step the overlay tells the front end of every pixel it changed, and of each square once:
// where the playfield changed under the ghost's moves (the ghost on the player's snake), elsewhere,
// and not at all.
TEST(Race, TheOverlayTellsEachChangedSquareOnce) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  enum class TUnder { GhostsSquares, Elsewhere, Nothing };
  for (const TUnder under : {TUnder::GhostsSquares, TUnder::Elsewhere, TUnder::Nothing}) {
    SCOPED_TRACE(static_cast<int>(under));
    TRace race;
    ASSERT_EQ(race.Choose(ghost, TGhostFrom::Best), "");
    race.Start();
    TBitmap playfield(190, 210), tiles;
    LoadPlain(tiles, "ghost");
    for (int y = 0; y < 210; ++y)
      for (int x = 0; x < 190; ++x) playfield.SetPixel(x, y, RGBColor(1, 2, 3));
    TGhostOverlay overlay;
    std::vector<TRect> told;
    overlay.Picture().Canvas().OnChange = [&told](const TRect& r) { told.push_back(r); };
    int64_t ticks = 80;
    race.CatchUp(ticks);
    overlay.Compose(playfield, tiles, race.GhostGame(), true);
    int moves = 0;
    for (int step = 0; step < 60; ++step) {
      std::vector<int32_t> codes;
      const TPlayfield& field = race.GhostGame().Playfield;
      for (int32_t y = 1; y <= field.Height; ++y)
        for (int32_t x = 1; x <= field.Width; ++x) codes.push_back(field.Cell(x, y).Code);
      const std::vector<uint32_t> before(overlay.Picture().Bits(), overlay.Picture().Bits() + 190 * 210);
      ticks += 2;
      race.CatchUp(ticks);
      // The playfield's parts drawn meanwhile, with a colour of their own.
      std::vector<TRect> changed;
      for (int32_t y = 1; y <= field.Height; ++y)
        for (int32_t x = 1; x <= field.Width; ++x) {
          const bool moved = codes[size_t((y - 1) * field.Width + x - 1)] != field.Cell(x, y).Code;
          if (under == TUnder::GhostsSquares && moved)
            changed.push_back(Rect((x - 1) * 10, (y - 1) * 10, x * 10, y * 10));
          moves += moved;
        }
      if (under == TUnder::Elsewhere) changed.push_back(Rect(step % 19 * 10, 200, step % 19 * 10 + 10, 210));
      for (const TRect& r : changed)
        for (int y = r.Top; y < r.Bottom; ++y)
          for (int x = r.Left; x < r.Right; ++x) playfield.SetPixel(x, y, RGBColor(uint8_t(step), 5, 6));
      told.clear();
      overlay.Update(playfield, changed.data(), static_cast<int32_t>(changed.size()), tiles, race.GhostGame(), true);

      TGhostOverlay whole;
      whole.Compose(playfield, tiles, race.GhostGame(), true);
      const uint32_t* shown = overlay.Picture().Bits();
      ASSERT_TRUE(std::equal(shown, shown + 190 * 210, whole.Picture().Bits())) << "step " << step;
      int toldSquares[21][19] = {};
      for (const TRect& r : told)
        for (int cy = r.Top / 10; cy < (r.Bottom + 9) / 10; ++cy)
          for (int cx = r.Left / 10; cx < (r.Right + 9) / 10; ++cx) ++toldSquares[cy][cx];
      for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 190; ++x) {
          ASSERT_LE(toldSquares[y / 10][x / 10], 1) << "square " << x / 10 << "," << y / 10 << " at step " << step;
          if (shown[y * 190 + x] != before[size_t(y) * 190 + x]) {
            ASSERT_EQ(toldSquares[y / 10][x / 10], 1) << "pixel " << x << "," << y << " at step " << step;
          }
        }
    }
    EXPECT_GT(moves, 60);  // the ghost moved meanwhile
  }
}

// A whole race on the game's own view: the ghost's score in the column, the standing where the
// board is blank, the result after the game's last text, the ghost over the playfield only while
// both are in one maze, and the player's replay naming its ghost.
TEST(Race, AWholeRaceOnTheView) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  TGameClock clock;
  TGameView view(clSilver, clock.Game());
  view.StartUp(LoadPlain, 99'999);
  TRaceScreen screen(clock, view);
  screen.LoadTiles(LoadPlain);
  TBitmap ghostTiles;
  LoadPlain(ghostTiles, "ghost");
  int overlaidChanges = 0;
  screen.OnOverlaidChanged = [&] { ++overlaidChanges; };
  ASSERT_EQ(screen.Choose(ghost, TGhostFrom::HallRow, 1), "");
  int64_t now = 0;
  clock.Start(now);
  clock.StartGame(now);
  screen.StartGame();
  EXPECT_EQ(view.Box(TGameView::LAB_nix).Caption, "Ghost:");
  std::vector<std::string> board;
  bool overlaidOnLevelTwo = false;
  int64_t wakes = 0;
  // The player never steers: the clock runs out on every life, while the ghost clears maze 1.
  while (clock.Game().GameState != gsIdle && wakes < 100'000) {
    const int64_t wake = screen.NextWake(now);
    ASSERT_GE(wake, now);
    now = wake;
    clock.Wake(now);
    screen.AfterClock(now);
    ++wakes;
    if (board.empty() || board.back() != view.LastMessage()) board.push_back(view.LastMessage());
    EXPECT_EQ(view.Box(TGameView::LAB_HiScore).Caption, ScoreCaption(screen.Race().GhostScore()));
    if (screen.Overlaid()) {
      // Updated square by square, the picture is what a whole repaint would be.
      TGhostOverlay whole;
      whole.Compose(view.Picture(TGameView::IM_PlayField), ghostTiles, screen.Race().GhostGame(), true);
      const TBitmap& shown = screen.Picture();
      ASSERT_TRUE(std::equal(shown.Bits(), shown.Bits() + shown.Width() * shown.Height(), whole.Picture().Bits()))
          << "after wake " << wakes;
      EXPECT_EQ(screen.Race().GhostGame().Level, clock.Game().Level);
      overlaidOnLevelTwo |= screen.Race().GhostGame().Level == 2;
    }
  }
  ASSERT_EQ(clock.Game().GameState, gsIdle);
  EXPECT_FALSE(overlaidOnLevelTwo);  // the player never reached it
  EXPECT_GE(overlaidChanges, 2);
  auto said = [&board](const std::string& text) { return std::find(board.begin(), board.end(), text) != board.end(); };
  EXPECT_TRUE(said("NECK AND NECK!")) << "the standing where the board went blank";
  EXPECT_TRUE(
      std::any_of(board.begin(), board.end(), [](const std::string& t) { return t.starts_with("BEHIND BY "); }));
  const int32_t lead = clock.Game().Score - ghost.Score;
  ASSERT_LT(lead, 0);
  EXPECT_EQ(board.back(), "INSERT COIN ?!?");
  // The result follows the game's own last text, and the high score comes back.
  EXPECT_EQ(screen.NextWake(now), now + TRace::ResultDelayNs);
  now += TRace::ResultDelayNs;
  screen.AfterClock(now);
  EXPECT_EQ(view.LastMessage(), "GHOST WINS BY " + std::to_string(-lead));
  EXPECT_EQ(view.Box(TGameView::LAB_nix).Caption, "Hi Score:");
  EXPECT_EQ(screen.NextWake(now), clock.NextWake());

  const TReplay marked = screen.Marked(clock.Recorder().Last());
  ASSERT_EQ(marked.Unknown.size(), 1u);
  EXPECT_EQ(marked.Unknown[0].Name, "ghost");
  EXPECT_EQ(marked.Unknown[0].Text, screen.Race().GhostLine());
  EXPECT_NE(marked.Unknown[0].Text.find(" hall 1"), std::string::npos);
  // The line survives the file, and the marked replay still checks as the game it was.
  TReplayParse back = ParseReplay(FormatReplay(marked));
  ASSERT_TRUE(back.Ok) << back.Error;
  EXPECT_EQ(back.Replay, marked);
  TGame scratch;
  EXPECT_EQ(CheckReplay(scratch, back.Replay), "");
  // Watched again, the raced game shows its ghost beside it while the ghost is at hand; a replay
  // that names none shows none.
  for (const bool named : {true, false}) {
    TReplay watched = marked;
    if (!named) watched.Unknown.clear();
    clock.Watch(now, watched);
    bool overlaid = false;
    while (clock.Watching() && !clock.Run()->Done()) {
      now = clock.NextWake();
      clock.Wake(now);
      screen.AfterClock(now);
      overlaid |= screen.Overlaid();
      if (screen.Overlaid()) {
        ASSERT_EQ(screen.Race().GhostGame().Level, clock.Game().Level);
        EXPECT_EQ(view.Box(TGameView::LAB_nix).Caption, "Ghost:");
      }
    }
    EXPECT_EQ(overlaid, named);
    clock.StopWatching();
    screen.AfterClock(now);
    EXPECT_FALSE(screen.Overlaid());
    EXPECT_EQ(view.Box(TGameView::LAB_nix).Caption, "Hi Score:");
  }
  // Cleared, the next game is no race and its replay has no ghost line.
  screen.Clear();
  clock.StartGame(now);
  screen.StartGame();
  EXPECT_EQ(view.Box(TGameView::LAB_nix).Caption, "Hi Score:");
  EXPECT_TRUE(screen.Marked(clock.Recorder().Snapshot()).Unknown.empty());
}

// A race allocates nothing while the games run: from the first tick on, a game with a ghost
// beside it allocates exactly what the same game alone does.
TEST(Race, NothingIsAllocatedWhileTheGamesRun) {
  const TReplay ghost = ReadFixture("maze1_clear_v2.zumbrax-replay");
  auto play = [&ghost](bool withGhost) {
    TGameClock clock;
    TGameView view(clSilver, clock.Game());
    view.StartUp(LoadPlain, 99'999);
    TRaceScreen screen(clock, view);
    screen.LoadTiles(LoadPlain);
    // The board's texts looked up in a catalog as the standing changes.
    screen.SetLanguage(TLanguage::German);
    if (withGhost) {
      EXPECT_EQ(screen.Choose(ghost, TGhostFrom::Best), "");
    }
    int64_t now = 0;
    clock.Start(now);
    clock.StartGame(now);
    screen.StartGame();
    screen.AfterClock(now);
    const long before = allocations.load();
    for (int wakes = 0; clock.Game().GameState != gsIdle && wakes < 100'000; ++wakes) {
      now = screen.NextWake(now);
      clock.Wake(now);
      screen.AfterClock(now);
    }
    return allocations.load() - before;
  };
  const long alone = play(false);
  EXPECT_EQ(play(true), alone);
}

}  // namespace

// Games are values: two seeded games run on two threads at once, or interleaved on one, and each
// goes tick for tick as it does alone; a copy plays on as the original does and draws nowhere.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "screen_recorder.h"
#include "state_digest.h"

namespace {

constexpr int32_t kTicksPerSecond = CountdownInterval / MainTickInterval;
constexpr int kTicks = 12'000;  // several whole games each

// A restless player on one game: keys down and up, now and then a pause, Start Game whenever the
// game is idle, the countdown every 20 ticks. The game's state after every tick.
class TSeededPlayer {
 public:
  explicit TSeededPlayer(unsigned seed) : random_(seed) {}

  TGame Game;

  uint64_t Tick() {
    if (Game.GameState == gsIdle && random_() % 40 == 0) Game.Start1Click();
    const unsigned r = random_() % 200;
    const uint16_t key = SteerKey(static_cast<int32_t>(random_() % 4));
    if (r < 30)
      Game.DirectionKeyDown(key);
    else if (r < 50)
      Game.DirectionKeyUp(key);
    else if (r == 50)
      Game.Pause();
    else if (r == 51)
      Game.ReleaseAllKeys();
    Game.TM_MainTimerTimer();
    if (++ticks_ % kTicksPerSecond == 0) Game.TM_TimeTimer();
    return StateDigest(Game, true);
  }

 private:
  std::mt19937 random_;
  int64_t ticks_ = 0;
};

std::vector<uint64_t> PlayAlone(unsigned seed) {
  TSeededPlayer player(seed);
  std::vector<uint64_t> states;
  for (int i = 0; i < kTicks; ++i) states.push_back(player.Tick());
  return states;
}

// The two games must differ, or the comparisons below could not tell them apart.
class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    aloneA_ = PlayAlone(11);
    aloneB_ = PlayAlone(12);
    ASSERT_NE(aloneA_, aloneB_);
  }
  std::vector<uint64_t> aloneA_, aloneB_;
};

TEST_F(TwoGames, OnTwoThreadsAtOnceEachPlaysAsItDoesAlone) {
  std::vector<uint64_t> a, b;
  std::thread first([&a] { a = PlayAlone(11); });
  std::thread second([&b] { b = PlayAlone(12); });
  first.join();
  second.join();
  EXPECT_EQ(a, aloneA_);
  EXPECT_EQ(b, aloneB_);
}

TEST_F(TwoGames, InterleavedOnOneThreadEachPlaysAsItDoesAlone) {
  // Uneven turns, so neither game's ticks line up with the other's.
  TSeededPlayer a(11), b(12);
  std::mt19937 turns(5);
  std::vector<uint64_t> statesA, statesB;
  while (statesA.size() < kTicks || statesB.size() < kTicks) {
    for (unsigned n = turns() % 4; n > 0 && statesA.size() < kTicks; --n) statesA.push_back(a.Tick());
    for (unsigned n = turns() % 4; n > 0 && statesB.size() < kTicks; --n) statesB.push_back(b.Tick());
  }
  EXPECT_EQ(statesA, aloneA_);
  EXPECT_EQ(statesB, aloneB_);
}

TEST(GameCopy, PlaysOnAsTheOriginalDoesAndDrawsNowhereWhileTheOriginalKeepsItsScreen) {
  TSeededPlayer original(11);
  TScreenRecorder screen(original.Game);
  original.Game.SetGameScreen(&screen);
  for (int i = 0; i < 3000; ++i) original.Tick();
  ASSERT_NE(original.Game.GameState, gsIdle);

  TSeededPlayer copy = original;
  EXPECT_NE(&copy.Game.GameScreen(), &screen);
  EXPECT_EQ(&original.Game.GameScreen(), &screen);
  const size_t calls = screen.Calls.size();
  std::vector<uint64_t> fromCopy;
  for (int i = 0; i < 3000; ++i) fromCopy.push_back(copy.Tick());
  EXPECT_EQ(screen.Calls.size(), calls) << "the copy drew on the original's screen";
  // Its own screen of none keeps the playfield's size, so a sweep there takes as long.
  EXPECT_EQ(copy.Game.GameScreen().PlayfieldWidth(), 10 * copy.Game.Playfield.Width);

  std::vector<uint64_t> fromOriginal;
  for (int i = 0; i < 3000; ++i) fromOriginal.push_back(original.Tick());
  EXPECT_EQ(fromCopy, fromOriginal);
  EXPECT_GT(screen.Calls.size(), calls);

  // Assigned a state, a game keeps the screen it had.
  TGame restored;
  TScreenRecorder other(restored);
  restored.SetGameScreen(&other);
  restored = copy.Game;
  EXPECT_EQ(&restored.GameScreen(), &other);
  EXPECT_EQ(StateDigest(restored, true), StateDigest(copy.Game, true));
}

}  // namespace

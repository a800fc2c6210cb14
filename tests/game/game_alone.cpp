// The game needs nothing but itself: with no screen attached and nothing of the view linked, seeded
// random players play whole games through every state to game over, and the run fails if one
// never ends or the game takes memory from the heap while it runs. Exits 0 when every game ended
// with the intro state and a plausible score, and nothing was allocated.
#include <cstdio>
#include <random>

#include "count_allocations.h"
#include "cycle.h"
#include "direction_input.h"
#include "game.h"

namespace {

constexpr int kGames = 20;
// 2 lives of at most 40 s each, plus the ready, dying and sweep phases: far below this.
constexpr long kMaxTicks = 20'000;
constexpr int kTicksPerSecond = CountdownInterval / MainTickInterval;

bool PlayOne(unsigned seed) {
  // Each game starts from the program-start state, so every new score is a new high score.
  TGame game;
  std::mt19937 random(seed);
  const uint16_t keys[] = {vkSteerLeft, vkSteerUp, vkSteerRight, vkSteerDown};
  game.Start1Click();
  for (long tick = 1; tick <= kMaxTicks; ++tick) {
    // Now and then a key pressed or let go, as a restless player would.
    if (random() % 6 == 0) {
      const uint16_t key = keys[random() % 4];
      if (random() % 2)
        game.DirectionKeyDown(key);
      else
        game.DirectionKeyUp(key);
    }
    game.TM_MainTimerTimer();
    if (tick % kTicksPerSecond == 0) game.TM_TimeTimer();
    if (game.GameState == gsIdle) return game.Lives == 0 && game.Score >= 0 && game.HiScore == game.Score;
  }
  std::fprintf(stderr, "game %u: still in state %d after %ld ticks\n", seed, static_cast<int>(game.GameState),
               kMaxTicks);
  return false;
}

}  // namespace

int main() {
  int ended = 0;
  const long before = allocations.load();
  for (int g = 0; g < kGames; ++g) {
    if (PlayOne(static_cast<unsigned>(g + 1))) ++ended;
  }
  const long allocated = allocations.load() - before;
  std::printf("%d of %d games played to game over with no screen, %ld allocations\n", ended, kGames, allocated);
  return ended == kGames && allocated == 0 ? 0 : 1;
}

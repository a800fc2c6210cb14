// The game needs nothing but itself: with no screen attached and nothing of the view linked, seeded
// random players play whole games through every state to game over, and the run fails if one
// never ends. Exits 0 when every game ended with the intro state and a plausible score.
#include <cstdio>
#include <random>

#include "cycle.h"
#include "direction_input.h"
#include "playfield.h"

namespace {

constexpr int kGames = 20;
// 2 lives of at most 40 s each, plus the ready, dying and sweep phases: far below this.
constexpr long kMaxTicks = 20'000;
constexpr int kTicksPerSecond = CountdownInterval / MainTickInterval;

bool PlayOne(unsigned seed) {
  ResetGame();
  ResetKeyStack();
  SetGameScreen(nullptr);
  std::mt19937 random(seed);
  const uint16_t keys[] = {vkSteerLeft, vkSteerUp, vkSteerRight, vkSteerDown};
  Start1Click();
  for (long tick = 1; tick <= kMaxTicks; ++tick) {
    // Now and then a key pressed or let go, as a restless player would.
    if (random() % 6 == 0) {
      const uint16_t key = keys[random() % 4];
      if (random() % 2) DirectionKeyDown(key);
      else DirectionKeyUp(key);
    }
    TM_MainTimerTimer();
    if (tick % kTicksPerSecond == 0) TM_TimeTimer();
    if (GameState == gsIdle) return Lives == 0 && Score >= 0 && HiScore == Score;
  }
  std::fprintf(stderr, "game %u: still in state %d after %ld ticks\n", seed, static_cast<int>(GameState), kMaxTicks);
  return false;
}

}  // namespace

int main() {
  int ended = 0;
  for (int g = 0; g < kGames; ++g) {
    // Each game starts from the program-start state, so every new score is a new high score.
    if (PlayOne(static_cast<unsigned>(g + 1))) ++ended;
  }
  std::printf("%d of %d games played to game over with no screen\n", ended, kGames);
  return ended == kGames ? 0 : 1;
}

// The demo's replay as a file, for bench/race_cost.py: the player's keys it types into the real
// program at their ticks, and the ghost it races.
#include <cstdio>
#include <fstream>
#include <memory>

#include "demo_replay.h"
#include "game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.zumbrax-replay\n", argv[0]);
    return 2;
  }
  const auto game = std::make_unique<TGame>();
  std::ofstream out(argv[1], std::ios::binary);
  out << FormatReplay(DemoReplay(*game));
  return out.flush() ? 0 : 1;
}

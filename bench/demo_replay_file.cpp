// The demo's replay as a file, for bench/race_cost.py: the player's keys it types into the real
// program at their ticks, and the ghost it races. With --first-maze, the tick on which a replay
// leaves its first maze (or its last tick): how long two games can share maze 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "demo_replay.h"
#include "game.h"
#include "replay_format.h"
#include "replay_run.h"

namespace {

int FirstMazeEnd(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TReplayParse parse = ParseReplay(text);
  if (!parse.Ok) {
    std::fprintf(stderr, "%s: %s\n", path, parse.Error.c_str());
    return 1;
  }
  const auto game = std::make_unique<TGame>();
  TReplayRun run(*game, std::move(parse.Replay));
  int level = -1, lives = -1;
  while (!run.Done()) {
    run.Tick();
    if (game->Lives != lives) std::fprintf(stderr, "tick %lld: %d lives\n", static_cast<long long>(run.Ticks()), lives = game->Lives);
    if (level < 0 && game->Level > 0) level = game->Level;
    if (level > 0 && game->Level != level) break;
  }
  std::printf("%lld\n", static_cast<long long>(run.Ticks()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--first-maze") return FirstMazeEnd(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--plan") {
    const auto game = std::make_unique<TGame>();
    std::ofstream out(argv[3], std::ios::binary);
    out << FormatReplay(PlansReplay(*game, {argv[2]}));
    return out.flush() ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.zumbrax-replay | --first-maze REPLAY\n", argv[0]);
    return 2;
  }
  const auto game = std::make_unique<TGame>();
  std::ofstream out(argv[1], std::ios::binary);
  out << FormatReplay(DemoReplay(*game));
  return out.flush() ? 0 : 1;
}

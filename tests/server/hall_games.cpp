// Makes games for the hall's tests and load runs from the game's own rules:
//   hall_games claim IN OUT      IN's inputs with the claim they really reach (a forger's file)
//   hall_games mix DIR COUNT     COUNT different games of mixed lengths, cut from the demo
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "cycle.h"
#include "demo_replay.h"
#include "game.h"
#include "game_check.h"
#include "replay_file.h"

namespace {

bool Write(const std::string& path, const TReplay& replay) {
  std::ofstream out(path, std::ios::binary);
  out << FormatReplay(replay);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "claim" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TReplayParse read = ParseReplay(text);
    if (!read.Ok) {
      std::cerr << argv[2] << ": " << read.Error << "\n";
      return 1;
    }
    return Write(argv[3], ReachedClaim(read.Replay, 0)) ? 0 : 1;
  }
  if (what == "mix" && argc == 4) {
    const std::string dir = argv[2];
    const int count = std::stoi(argv[3]);
    TGame game;
    game.ResetGame();
    const TReplay demo = DemoReplay(game);
    std::set<std::string> seen;
    // Lengths spread from ten seconds to the whole demo, the same game never twice.
    const int64_t shortest = 200;
    int64_t step = std::max<int64_t>(11, (demo.Ticks - shortest) / std::max(1, count));
    int made = 0;
    for (int64_t round = 0; made < count && round < 64; ++round)
      for (int64_t t = shortest + round * 5; t <= demo.Ticks && made < count; t += step) {
        const TReplay game = ReachedClaim(demo, t);
        if (game.Score <= 0) continue;
        const TGameCheck check = CheckGame(game);
        if (!check.Refusal.empty() || !seen.insert(check.GameDigest).second) continue;
        char name[64];
        std::snprintf(name, sizeof name, "/game-%05d%s", made++, ReplayFileExtension);
        if (!Write(dir + name, game)) return 1;
      }
    std::cout << made << " games, the longest " << demo.Ticks << " ticks\n";
    return made == count ? 0 : 1;
  }
  std::cerr << "usage: hall_games claim IN OUT | hall_games mix DIR COUNT\n";
  return 2;
}

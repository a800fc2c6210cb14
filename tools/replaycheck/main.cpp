// zumbrax-replay-check: plays replay files headless with nothing but the game's rules and says,
// for each, whether it reaches its claimed score at its claimed tick.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game.h"
#include "replay_check.h"
#include "replay_format.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zumbrax-replay-check <file" << ReplayFileExtension << "> ...\n";
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // One byte more than a replay may have is enough to tell it is too big.
    if (in) {
      text.resize(ReplayMaxFileSize + 1);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
      std::cout << path << ": cannot be read\n";
      ++failed;
      continue;
    }
    const TReplayParse read = ParseReplay(text);
    if (!read.Ok) {
      std::cout << path << ": " << read.Error << "\n";
      ++failed;
      continue;
    }
    TGame game;
    const std::string report = CheckReplay(game, read.Replay);
    if (report.empty()) {
      std::cout << path << ": matches: score " << read.Replay.Score << ", level " << read.Replay.Level << ", "
                << read.Replay.Ticks << " ticks" << (read.Replay.Over ? ", game over" : "") << "\n";
    } else {
      std::cout << path << ": " << report << "\n";
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

// The browser build's game code under Node: the committed replay produced again, byte for byte,
// and the solver's plan for maze 1 played headless, for the page test to play the same way.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cycle.h"
#include "game_driver.h"
#include "replay.h"
#include "solver.h"

namespace {

int CheckReplay(const std::string& expectedPath, const std::string& actualPath) {
  const std::string actual = Replay();
  std::ifstream in(expectedPath, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  if (!in) {
    std::cerr << "cannot read " << expectedPath << "\n";
    return 1;
  }
  if (expected.str() != actual) {
    std::ofstream(actualPath, std::ios::binary) << actual;
    std::cerr << "the replay differs from " << expectedPath << "\nwhat it gave is in " << actualPath << "\n  diff -u "
              << expectedPath << " " << actualPath << "\n";
    return 1;
  }
  std::cout << "the replay equals " << expectedPath << "\n";
  return 0;
}

// As the headless test of a cleared first maze plays it: the countdown's phase 7, the plan from
// the first step. Prints the plan ('.' no key, else the letter held for that step), the tick of
// GO! and the score when level 2 gets ready.
int PlayPlan() {
  const std::vector<int32_t> plan = SolveMaze(1);
  TGameDriver game;
  game.CountdownPhase = 7;
  game.Start1Click();
  const int64_t go = game.RunUntilState(gsPlaying, 200);
  game.PlayPlan(plan);
  if (game.GameState != gsLevelDone || game.RunUntilState(gsReady, 1000) < 0 || game.Level != 2) {
    std::cerr << "the plan did not clear maze 1\n";
    return 1;
  }
  std::string keys;
  for (int32_t d : plan) keys += d < 0 ? '.' : "NQMA"[d];
  std::cout << "plan " << keys << "\ngo " << go << "\nscore " << game.Score << "\nmessage " << game.Screen.LastMessage
            << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "replay" && argc == 4) return CheckReplay(argv[2], argv[3]);
  if (command == "plan") return PlayPlan();
  std::cerr << "usage: node_games replay <expected> <actual> | plan\n";
  return 2;
}

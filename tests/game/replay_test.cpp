// Two whole games in maze 1 replayed from a fixed script of keys and commands. The log of
// board texts, state, score, lives and level changes, each with its tick, must match the
// committed replay_expected.txt line for line; a change there is reviewed like code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "replay.h"

namespace {

TEST(Replay, TwoScriptedGamesGiveTheCommittedLog) {
  const std::string expectedPath = ZUMBRAX_SOURCE_DIR "/tests/game/replay_expected.txt";
  const std::string actualPath = ZUMBRAX_BINARY_DIR "/replay_actual.txt";
  const std::string actual = Replay();
  // The same script gives the same game every time.
  ASSERT_EQ(Replay(), actual);

  std::ifstream in(expectedPath);
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() != actual) {
    std::ofstream(actualPath) << actual;
    FAIL() << "the replay differs from " << expectedPath << "\nwhat it gave is in " << actualPath << "\n  diff -u "
           << expectedPath << " " << actualPath;
  }
}

}  // namespace

// The quit-write killed at random moments: the settings file must always be whole, holding the
// old or the new high score, with at most the one temporary file beside it.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>

#include "file_fixture.h"
#include "ini_file.h"
#include "settings.h"

namespace {

using std::chrono::steady_clock;

// The player's notes make the file a few kilobytes, as a long-kept one may be.
std::string Notes() {
  std::string notes;
  for (int i = 0; i < 60; ++i) notes += "; note " + std::to_string(i) + ": kept as written, whatever the game does\n";
  return notes;
}

// Every line a comment, a section or a key with a decimal value: an INI file, nothing cut off.
bool IsWholeIniFile(const std::string& text) {
  static const std::regex line(R"((;[^\n]*|\[main\]|[A-Za-z0-9]+=-?[0-9]+)?)");
  if (text.empty() || text.back() != '\n') return false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (!std::regex_match(text.substr(at, end - at), line)) return false;
    at = end + 1;
  }
  return true;
}

void SpinFor(std::chrono::nanoseconds wait) {
  const auto until = steady_clock::now() + wait;
  while (steady_clock::now() < until) {
  }
}

class SettingsKill : public TFileFixture {};

TEST_F(SettingsKill, AKillAtAnyMomentOfTheQuitWriteLeavesAWholeFileAndAtMostOneTemporaryFile) {
  const std::string path = PathOf("ZUMBRAX.INI");
  const TSettingsFile file{path, {}};
  WriteFile(path, Notes() + "[main]\nLeft=0\nTop=0\nHiScore=5000\nHi2=25\n");

  // How long one write takes here, so the kills fall before, inside and after it.
  const auto start = steady_clock::now();
  constexpr int kCalibration = 10;
  for (int i = 0; i < kCalibration; ++i) {
    TSettings s = ReadSettings(file);
    s.HiScore = 5000;
    WriteSettings(file, s);
  }
  const auto writeTime = (steady_clock::now() - start) / kCalibration;

  constexpr unsigned kSeed = 20261222;
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(writeTime).count() * 3 / 2);
  constexpr int kRounds = 300;
  const auto budget = steady_clock::now() + std::chrono::seconds(60);
  int rounds = 0, keptOld = 0, gotNew = 0, leftTemporary = 0, finishedFirst = 0;
  int32_t old = 5000, oldLeft = 0;
  for (; rounds < kRounds && steady_clock::now() < budget; ++rounds) {
    const int32_t next = old + 2 + rounds;  // always better, so a finished write shows
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      TSettings s;
      s.Window = {rounds + 1, rounds + 1};
      s.HiScore = next;
      const char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(2);
      try {
        WriteSettings(file, s);
      } catch (const EIniFileException&) {
        _exit(3);
      }
      _exit(0);
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    SpinFor(std::chrono::nanoseconds(moment(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the write failed in round " << rounds;
      ++finishedFirst;
    }

    const std::string text = ReadFile(path);
    ASSERT_TRUE(IsWholeIniFile(text)) << "round " << rounds << ":\n" << text;
    ASSERT_EQ(text.substr(0, Notes().size()), Notes()) << "round " << rounds;
    const TSettings now = ReadSettings(file);
    ASSERT_TRUE(now.HiScore == old || now.HiScore == next) << "round " << rounds << ": " << now.HiScore;
    // Place and score come from the same write.
    EXPECT_EQ(now.Window.Left, now.HiScore == next ? rounds + 1 : oldLeft) << "round " << rounds;
    std::vector<std::string> names = Names(Dir);
    const bool temporary = std::find(names.begin(), names.end(), ".ZUMBRAX.INI.tmp") != names.end();
    ASSERT_EQ(names.size(), temporary ? 2u : 1u) << "round " << rounds;
    leftTemporary += temporary;
    (now.HiScore == next ? gotNew : keptOld) += 1;
    old = now.HiScore;
    oldLeft = now.Window.Left;
  }
  EXPECT_GE(rounds, 50) << "too few rounds in the time allowed";
  // The kills must have landed inside the write, not all before or after it.
  EXPECT_GT(keptOld, 0);
  EXPECT_GT(gotNew, 0);
  std::printf(
      "%d rounds (one write %.2f ms, seed %u): %d kept the old score, %d had the new one "
      "(%d finished before the kill), %d left the temporary file\n",
      rounds, std::chrono::duration<double, std::milli>(writeTime).count(), kSeed, keptOld, gotNew, finishedFirst,
      leftTemporary);

  // The next write takes the leftover over and leaves nothing beside the file.
  TSettings s = ReadSettings(file);
  WriteSettings(file, s);
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"ZUMBRAX.INI"});
}

}  // namespace

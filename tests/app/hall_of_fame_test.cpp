// The hall of fame's ten places, ties, names and its file; a game over in the window that enters
// it asks for a name once and keeps its replay.
#include "hall_of_fame.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <random>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "playfield.h"
#include "replay_commands.h"
#include "window_fixture.h"

namespace {

// Checks the hall in three layers: plain calls on THall values, files in a fixture's temporary
// folder, and whole games in a real window. The window tests swap in static hooks for the clock,
// the name box and the file dialog, so a game runs by moving fakeNow forward, with no waiting.
// PlayAGame drives Start Game, the timer handler and key presses, and the tests then read the
// hall, replay and settings back from disk. The last test forks and runs this binary again, so
// that the same game is played under another user id.
THallEntry Entry(int32_t score, const char* name) {
  THallEntry e;
  e.Score = score;
  e.Name = name;
  e.Date = "2026-12-25";
  e.Level = 1 + score / 100;
  e.Replay = std::string(name) + ".zumbrax-replay";
  return e;
}

// Scores 100 to 1000 belong to p0 to p9, and the empty Replay returned ten times shows that
// nothing is pushed out while there is room.
TEST(HallOfFame, KeepsTheTenBestAndATieGoesBelowTheGameThatMadeTheScoreFirst) {
  THall hall;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(EnterHall(hall, Entry(100 * (i + 1), ("p" + std::to_string(i)).c_str())).Replay, "");
  ASSERT_EQ(hall.Entries.size(), 10u);
  EXPECT_EQ(hall.Entries.front().Score, 1000);
  EXPECT_EQ(hall.Entries.back().Score, 100);
  // A place is the count of entries scoring at least as much: 550 stands below 1000, 900, 800, 700
  // and 600, so 5. A score of 100 ties with the last entry and would stand at 10, past the end,
  // hence -1.
  struct TCase {
    int32_t Score;
    int Place;
  } cases[] = {{1001, 0}, {1000, 1}, {550, 5}, {101, 9}, {100, -1}, {0, -1}};
  for (const TCase& c : cases) EXPECT_EQ(HallPlaceFor(hall, c.Score), c.Place) << c.Score;
  // A tie with the fifth goes right below it; the last one is pushed out with its replay.
  const THallEntry out = EnterHall(hall, Entry(600, "tie"));
  // 600 ties with p5 at index 4 and takes index 5. The entries below move down one, and p0 with
  // its 100 points falls off; the caller gets it back and so learns which replay no longer has a
  // place.
  EXPECT_EQ(out.Replay, "p0.zumbrax-replay");
  EXPECT_EQ(hall.Entries[4].Name, "p5");
  EXPECT_EQ(hall.Entries[5].Name, "tie");
  EXPECT_EQ(hall.Entries.size(), 10u);
}

class HallFile : public TFileFixture {};

// Entered as 300 then 500, so equality after reading covers the sorted order as well as each
// entry's fields. The test does not create "sub" itself before writing there.
TEST_F(HallFile, ReadsBackWhatItWroteAndSkipsBrokenPlaces) {
  THall hall;
  hall.LastName = "Ann";
  EnterHall(hall, Entry(300, "Ann"));
  EnterHall(hall, Entry(500, "Bob"));
  const std::string path = Dir + "/sub/" + HallFileName;
  WriteHall(path, hall);
  const THall read = ReadHall(path);
  EXPECT_EQ(read.Entries, hall.Entries);
  EXPECT_EQ(read.LastName, "Ann");
  // A place whose replay would lie outside the replay folder is no place.
  std::ofstream(Dir + "/bad.ini") << "[1]\nScore=5\nReplay=../../etc/passwd\n[2]\nScore=7\nReplay=x\nName=Cy\n";
  const THall bad = ReadHall(Dir + "/bad.ini");
  // The broken section 1 leaves no gap: Cy, written as section 2, becomes entry 0.
  ASSERT_EQ(bad.Entries.size(), 1u);
  EXPECT_EQ(bad.Entries[0].Name, "Cy");
}

// Line breaks and tabs are dropped, not turned into spaces, and blanks at the ends are trimmed.
// The limit counts characters, not bytes: 22 two-byte UTF-8 characters are kept whole, 44 bytes in
// all. A name of blanks alone becomes empty.
TEST(HallOfFame, NamesAreOneLineOfAtMost22Characters) {
  struct TCase {
    const char* Typed;
    const char* Kept;
  } cases[] = {
      {"  Ann  ", "Ann"},
      {"A\nB\tC", "ABC"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuv"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"   ", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(HallName(c.Typed), c.Kept) << c.Typed;
}

TEST(HallOfFame, AnInstalledGameKeepsItsReplaysInTheUsersDataFolder) {
  const TSettingsFile settings{"/home/p/.config/zumbrax/ZUMBRAX.INI", {}};
  // The variable is set only around the call that reads it. The second call passes false and gets
  // a replay folder beside the settings file, without using the data folder.
  setenv("XDG_DATA_HOME", "/home/p/data", 1);
  const THallFiles installed = HallFilesFor(settings, true);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(installed.Path, "/home/p/.config/zumbrax/HALLOFFAME.INI");
  EXPECT_EQ(installed.ReplayDir, "/home/p/data/zumbrax/replays");
  const THallFiles portable = HallFilesFor({"/games/zumbrax/ZUMBRAX.INI", {}}, false);
  EXPECT_EQ(portable.ReplayDir, "/games/zumbrax/replays");
}

// Nanoseconds, moved only by the tests' own loops. It outlives a test, so each one that plays sets
// it to 0 first; PlayAGame's limits count from there.
int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }
int asked = 0;
// Gives the name with blanks and a line break around it, so that finding "Zed" in the hall proves
// the typed text was cleaned on its way in.
bool Answer(const std::string&, const std::string&, std::string& name) {
  ++asked;
  name = "  Zed\n";
  return true;
}

class HallWindow : public TMainWindowTest {
 protected:
  // The hooks are static and would carry over into the next test's window, so the real clock and
  // name box are put back here.
  void TearDown() override {
    TMainWindowTest::TearDown();
    TFM_Main::NowNs = TFM_Main::SteadyNowNs;
    TReplayCommands::AskName = InputQuery;
  }
  // A game of random steering on the fake clock, from Start Game to its game over.
  void PlayAGame() {
    // Expects fakeNow to be 0 and the window to be shown.
    Window->Start1.Click();
    std::mt19937 random(3);
    const Qt::Key keys[] = {Qt::Key_N, Qt::Key_Q, Qt::Key_M, Qt::Key_A};
    // Steps of 1 ms. The first second runs whatever the state is, so a game still idle at the
    // start is not taken for one that has ended. A timer call comes every 50 ms and a key every 97
    // ms, so most keys land inside a tick; where both fall together, as at 4850 ms, the timer goes
    // first. The fixed seed repeats the same choice of keys on each run.
    for (; Game().GameState != gsIdle || fakeNow < 1000 * 1'000'000; fakeNow += 1'000'000) {
      if (fakeNow % 50'000'000 == 0) Window->TM_MainTimer.OnTimer();
      if (fakeNow % 97'000'000 == 0) QTest::keyPress(Widget(), keys[random() % 4]);
      // Ends a game that never finishes after 600 s of fake time. A fatal assertion leaves only
      // this method, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
      ASSERT_LT(fakeNow, 600'000'000'000);
    }
  }
};

TEST_F(HallWindow, AGameOverThatEntersAsksForANameOnceAndKeepsAReplayThatMatches) {
  fakeNow = 0;
  asked = 0;
  TFM_Main::NowNs = FakeNow;
  TReplayCommands::AskName = Answer;
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(PlayAGame());
  EXPECT_EQ(asked, 1);
  const THallFiles files = Window->Replays->HallFiles();
  const THall hall = ReadHall(files.Path);
  ASSERT_EQ(hall.Entries.size(), 1u);
  EXPECT_EQ(hall.Entries[0].Name, "Zed");
  EXPECT_EQ(hall.LastName, "Zed");
  EXPECT_EQ(hall.Entries[0].Score, Game().Score);
  TReplay replay;
  std::string error;
  ASSERT_TRUE(TReplayCommands::ReadReplayFile(files.ReplayDir + "/" + hall.Entries[0].Replay, replay, error)) << error;
  // The replay is checked on a fresh game that shares nothing with the window's; an empty string
  // means no mismatch.
  TGame check;
  EXPECT_EQ(CheckReplay(check, replay), "");
}

std::string openedFile;
std::string OpenChosen(const std::string&, const std::string&, const std::string&) { return openedFile; }

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game that enters the hall with a new high score: its place is the high score, in the window
// and in the settings file, where the score is believed. Watching a replay, its own or a better
// one on a copy that never saw it, changes neither.
TEST_F(HallWindow, TheHallsBestIsTheHighScoreAndAReplayWatchedChangesNeither) {
  fakeNow = 0;
  TFM_Main::NowNs = FakeNow;
  TReplayCommands::AskName = Answer;
  // A believed high score of 0, so that any game makes a new one.
  TSettings zero;
  zero.HiScore = 0;
  // Written before the window is created, since the window takes its high score from this file.
  WriteSettings(SettingsFileFor(ProgramDir()), zero);
  CreateAndShow();
  ASSERT_EQ(Game().HiScore, 0);
  ASSERT_NO_FATAL_FAILURE(PlayAGame());
  const THallFiles files = Window->Replays->HallFiles();
  const THall hall = ReadHall(files.Path);
  ASSERT_EQ(hall.Entries.size(), 1u);
  const int32_t best = hall.Entries[0].Score;
  ASSERT_GT(best, 0);
  EXPECT_EQ(Game().HiScore, best);
  EXPECT_EQ(ReadSettings(SettingsFileFor(ProgramDir(), false)).HiScore, best);

  // Starts at a value no finished game is expected to have, so the later comparison with best
  // cannot pass unless a replay reached its end.
  int32_t scoreAtTheEnd = -1;
  const auto watchToTheEnd = [&] {
    ASSERT_TRUE(Window->Replays->Watching());
    QTest::keyClick(Widget(), Qt::Key_4);
    // fakeNow runs on from the game just played, so the limit covers playing and watching
    // together, not one replay alone.
    while (Window->LastMessage() != "END OF REPLAY") {
      fakeNow += 5'000'000;
      Window->TM_MainTimer.OnTimer();
      ASSERT_LT(fakeNow, 1'200'000'000'000);
    }
    // Read before Escape, because leaving the replay may change what Game() holds.
    scoreAtTheEnd = Game().Score;
    QTest::keyClick(Widget(), Qt::Key_Escape);
  };
  // Taken after the game has saved its results and before anything is watched, so the byte
  // comparisons below show only what watching does.
  const std::string hallText = Contents(files.Path), settingsText = Contents(SettingsPath());
  Window->Replays->WatchLastItem.Click();
  ASSERT_NO_FATAL_FAILURE(watchToTheEnd());
  EXPECT_EQ(Game().HiScore, best);
  EXPECT_EQ(Contents(files.Path), hallText);
  EXPECT_EQ(Contents(SettingsPath()), settingsText);

  // Another copy with no hall, its high score 0: the replay's score beats it.
  const std::string other = PathOf("other");
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  WriteSettings(SettingsFileFor(other + "/"), zero);
  // Built from the copied files value, so the path still points into the first copy's folder after
  // its window is gone.
  openedFile = files.ReplayDir + "/" + hall.Entries[0].Replay;
  TReplayCommands::OpenFile = OpenChosen;
  Window.reset();
  Window = NewForm<TFM_Main>(other + "/");
  ASSERT_TRUE(ShowAndActivate(*Window));
  ASSERT_EQ(Game().HiScore, 0);
  Window->Replays->WatchReplayItem.Click();
  // Taken once the replay is open, so the comparison afterwards covers playing it and leaving it.
  const std::string hiScoreCaption = Window->LAB_HiScore.Caption();
  ASSERT_NO_FATAL_FAILURE(watchToTheEnd());
  // TearDown restores the clock and the name box; this hook is put back here.
  TReplayCommands::OpenFile = OpenFileDialog;
  // The replay did reach a score above this copy's 0, so the unchanged high score below means
  // something.
  EXPECT_EQ(scoreAtTheEnd, best);
  EXPECT_EQ(Game().HiScore, 0);
  EXPECT_EQ(Window->LAB_HiScore.Caption(), hiScoreCaption);
  EXPECT_EQ(ReadSettings(SettingsFileFor(other + "/", false)).HiScore, 0);
  EXPECT_TRUE(ReadHall(Window->Replays->HallFiles().Path).Entries.empty());
}

// The installed game's run for the test below, started by it as this binary again, as the user
// it chose; it plays one game into the hall and answers the name box.
TEST_F(HallWindow, DISABLED_InstalledGamePlayedByTheUserStartedForIt) {
  // The parent passes the program's folder through the environment. The DISABLED_ prefix keeps
  // this test out of ordinary runs, where the variable is not set.
  const char* prefix = std::getenv("ZUMBRAX_HALL_PREFIX");
  ASSERT_NE(prefix, nullptr);
  fakeNow = 0;
  asked = 0;
  TFM_Main::NowNs = FakeNow;
  TReplayCommands::AskName = Answer;
  Window = NewForm<TFM_Main>(std::string(prefix) + "/bin/");
  ASSERT_TRUE(ShowAndActivate(*Window));
  ASSERT_NO_FATAL_FAILURE(PlayAGame());
  EXPECT_EQ(asked, 1);
}

// Maps each path to its mode, size and modification time in nanoseconds. Comparing two maps shows
// files added, removed or rewritten; even a file created and deleted again in bin changes that
// folder's time. lstat describes a link itself, not its target.
std::map<std::string, std::string> TreeOf(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat st {};
    lstat(entry.path().c_str(), &st);
    tree[entry.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                  std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return tree;
}

// An installed game (the program in prefix/bin, its help in prefix/share/zumbrax) played by root
// and by uid 65534: the hall, its replay and the settings land in that user's own folders, owned
// by that user and private, and nothing is written beside the installed program.
TEST_F(HallWindow, AnInstalledGameKeepsTheHallInTheUsersOwnFoldersAsRootAndAsNobody) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play as two users";
  struct TRow {
    const char* Name;
    bool Nobody;
    bool DataHomeSet;  // else $HOME/.local/share
  } rows[] = {{"root, XDG_DATA_HOME set", false, true}, {"uid 65534, no XDG_DATA_HOME", true, false}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const uid_t uid = row.Nobody ? NobodyId : 0;
    const std::string root = PathOf(row.Nobody ? "nobody" : "root");
    const std::string prefix = root + "/prefix", home = root + "/home", data = root + "/data";
    // Parents come before children, as mkdir makes one level at a time. These folders stay root's,
    // while home and data are handed to the player.
    for (const std::string& d : {root, prefix, prefix + "/bin", prefix + "/share", prefix + "/share/zumbrax"})
      ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    std::ofstream(prefix + "/share/zumbrax/zumbrax.hlp") << "help";
    for (const std::string& d : {home, data}) {
      ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
      ASSERT_EQ(chown(d.c_str(), uid, uid), 0) << d;
    }
    const auto prefixBefore = TreeOf(prefix);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Groups must go before the user id, since after setuid the process may no longer change
      // them. _exit leaves without running the parent's exit handlers, and 77 tells the parent to
      // skip.
      if (row.Nobody && (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0)) _exit(77);
      // Set in the child only, so the parent's environment stays as it was. With XDG_CONFIG_HOME
      // unset, the settings folder is derived from HOME.
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      if (row.DataHomeSet)
        setenv("XDG_DATA_HOME", data.c_str(), 1);
      else
        unsetenv("XDG_DATA_HOME");
      setenv("ZUMBRAX_HALL_PREFIX", prefix.c_str(), 1);
      // Starting the binary afresh gives the child its own Qt and test state instead of a forked
      // copy. The filter names the test above as text, so renaming that test means changing it
      // here too.
      execl("/proc/self/exe", "test_app", "--gtest_also_run_disabled_tests",
            "--gtest_filter=HallWindow.DISABLED_InstalledGamePlayedByTheUserStartedForIt", nullptr);
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The root row comes first, so its checks are already done when the second row is skipped.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game's run failed: status " << status;

    EXPECT_EQ(TreeOf(prefix), prefixBefore) << "something was written beside the installed program";
    const std::string config = home + "/.config/zumbrax";
    const std::string replays = (row.DataHomeSet ? data : home + "/.local/share") + "/zumbrax/replays";
    const THall hall = ReadHall(config + "/" + HallFileName);
    ASSERT_EQ(hall.Entries.size(), 1u);
    EXPECT_EQ(hall.Entries[0].Name, "Zed");
    const std::string replay = replays + "/" + hall.Entries[0].Replay;
    for (const std::string& path : {config + "/" + HallFileName, replay, replays, config}) {
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
      EXPECT_EQ(st.st_uid, uid) << path;
      EXPECT_EQ(st.st_gid, uid) << path;
      if (S_ISDIR(st.st_mode)) {
        // No group or other bits may be set: 0700 & 077 is 0, while 0755 & 077 leaves 055. Only
        // the two folders are held to this; the files are checked for their owner.
        EXPECT_EQ(st.st_mode & 077, 0u) << path << " is open to others";
      }
    }
    TReplay kept;
    std::string error;
    EXPECT_TRUE(TReplayCommands::ReadReplayFile(replay, kept, error)) << error;
    EXPECT_EQ(kept.Score, hall.Entries[0].Score);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      // Runs before the prefix is passed over, so leftover temporary files are looked for there
      // too; ownership is checked only outside it, as the installed program belongs to root.
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
      struct stat st {};
      ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
      if (entry.path().string().starts_with(prefix)) continue;
      EXPECT_EQ(st.st_uid, uid) << entry.path() << " is not the player's";
    }
  }
}

}  // namespace

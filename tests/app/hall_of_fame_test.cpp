// The hall of fame's ten places, ties, names and its file; a game over in the window that enters
// it asks for a name once and keeps its replay.
#include "hall_of_fame.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <random>

#include "playfield.h"
#include "replay_commands.h"
#include "window_fixture.h"

namespace {

THallEntry Entry(int32_t score, const char* name) {
  THallEntry e;
  e.Score = score;
  e.Name = name;
  e.Date = "2026-12-25";
  e.Level = 1 + score / 100;
  e.Replay = std::string(name) + ".zumbrax-replay";
  return e;
}

TEST(HallOfFame, KeepsTheTenBestAndATieGoesBelowTheGameThatMadeTheScoreFirst) {
  THall hall;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(EnterHall(hall, Entry(100 * (i + 1), ("p" + std::to_string(i)).c_str())).Replay, "");
  ASSERT_EQ(hall.Entries.size(), 10u);
  EXPECT_EQ(hall.Entries.front().Score, 1000);
  EXPECT_EQ(hall.Entries.back().Score, 100);
  struct TCase {
    int32_t Score;
    int Place;
  } cases[] = {{1001, 0}, {1000, 1}, {550, 5}, {101, 9}, {100, -1}, {0, -1}};
  for (const TCase& c : cases) EXPECT_EQ(HallPlaceFor(hall, c.Score), c.Place) << c.Score;
  // A tie with the fifth goes right below it; the last one is pushed out with its replay.
  const THallEntry out = EnterHall(hall, Entry(600, "tie"));
  EXPECT_EQ(out.Replay, "p0.zumbrax-replay");
  EXPECT_EQ(hall.Entries[4].Name, "p5");
  EXPECT_EQ(hall.Entries[5].Name, "tie");
  EXPECT_EQ(hall.Entries.size(), 10u);
}

class HallFile : public TFileFixture {};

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
  ASSERT_EQ(bad.Entries.size(), 1u);
  EXPECT_EQ(bad.Entries[0].Name, "Cy");
}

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
  setenv("XDG_DATA_HOME", "/home/p/data", 1);
  const THallFiles installed = HallFilesFor(settings, true);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(installed.Path, "/home/p/.config/zumbrax/HALLOFFAME.INI");
  EXPECT_EQ(installed.ReplayDir, "/home/p/data/zumbrax/replays");
  const THallFiles portable = HallFilesFor({"/games/zumbrax/ZUMBRAX.INI", {}}, false);
  EXPECT_EQ(portable.ReplayDir, "/games/zumbrax/replays");
}

int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }
int asked = 0;
bool Answer(const std::string&, const std::string&, std::string& name) {
  ++asked;
  name = "  Zed\n";
  return true;
}

class HallWindow : public TMainWindowTest {
 protected:
  void TearDown() override {
    TMainWindowTest::TearDown();
    TFM_Main::NowNs = TFM_Main::SteadyNowNs;
    TReplayCommands::AskName = InputQuery;
  }
};

TEST_F(HallWindow, AGameOverThatEntersAsksForANameOnceAndKeepsAReplayThatMatches) {
  fakeNow = 0;
  asked = 0;
  TFM_Main::NowNs = FakeNow;
  TReplayCommands::AskName = Answer;
  CreateAndShow();
  Window->Start1.Click();
  std::mt19937 random(3);
  const Qt::Key keys[] = {Qt::Key_N, Qt::Key_Q, Qt::Key_M, Qt::Key_A};
  for (; GameState != gsIdle || fakeNow < 1000 * 1'000'000; fakeNow += 1'000'000) {
    if (fakeNow % 50'000'000 == 0) Window->TM_MainTimer.OnTimer();
    if (fakeNow % 1'000'000'000 == 0) Window->TM_Time.OnTimer();
    if (fakeNow % 97'000'000 == 0) QTest::keyPress(Widget(), keys[random() % 4]);
    ASSERT_LT(fakeNow, 600'000'000'000);
  }
  EXPECT_EQ(asked, 1);
  const THallFiles files = Window->Replays->HallFiles();
  const THall hall = ReadHall(files.Path);
  ASSERT_EQ(hall.Entries.size(), 1u);
  EXPECT_EQ(hall.Entries[0].Name, "Zed");
  EXPECT_EQ(hall.LastName, "Zed");
  EXPECT_EQ(hall.Entries[0].Score, Score);
  TReplay replay;
  std::string error;
  ASSERT_TRUE(TReplayCommands::ReadReplayFile(files.ReplayDir + "/" + hall.Entries[0].Replay, replay, error)) << error;
  ResetGame();
  EXPECT_EQ(CheckReplay(replay), "");
}

}  // namespace

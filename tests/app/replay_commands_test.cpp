// A game played through the window's real handlers, saved from the Game menu, opened again and
// watched at 4×: the same game to the same picture, the steering keys doing nothing meanwhile, the
// high score untouched, Escape ending it.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../game/state_digest.h"
#include "replay_commands.h"
#include "window_fixture.h"

namespace {

constexpr int64_t kMs = 1'000'000;
int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }
std::string chosenFile;
std::string ChooseFile(const std::string&, const std::string&, const std::string&) { return chosenFile; }

const Qt::Key kSteering[] = {Qt::Key_N, Qt::Key_Q, Qt::Key_M, Qt::Key_A};

std::vector<TColor> PixelsOf(const TBitmap& b) {
  std::vector<TColor> pixels;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y));
  return pixels;
}

class ReplayCommands : public TMainWindowTest {
 protected:
  void SetUp() override {
    TMainWindowTest::SetUp();
    fakeNow = 0;
    TFM_Main::NowNs = FakeNow;
    TReplayCommands::OpenFile = ChooseFile;
    TReplayCommands::SaveFile = ChooseFile;
  }
  void TearDown() override {
    TMainWindowTest::TearDown();
    TFM_Main::NowNs = TFM_Main::SteadyNowNs;
    TReplayCommands::OpenFile = OpenFileDialog;
    TReplayCommands::SaveFile = SaveFileDialog;
  }
  // Time moves on to `t`, the window's timers firing as they fall due.
  void RunTo(int64_t t) {
    for (; fakeNow < t; fakeNow += kMs) {
      if (fakeNow % (50 * kMs) == 0) Window->TM_MainTimer.OnTimer();
      if (fakeNow % (1000 * kMs) == 370 * kMs && !Window->Replays->Watching()) Window->TM_Time.OnTimer();
    }
  }
};

TEST_F(ReplayCommands, AGameSavedOpenedAndWatchedAt4xEndsAsItDidAndLeavesTheHighScore) {
  CreateAndShow();
  SetHiScore(0);
  Window->Start1.Click();
  std::mt19937 random(11);
  while (GameState != gsIdle) {
    RunTo(fakeNow + (20 + random() % 200) * kMs);
    const Qt::Key key = kSteering[random() % 4];
    if (random() % 2) QTest::keyPress(Widget(), key);
    else QTest::keyRelease(Widget(), key);
    ASSERT_LT(fakeNow, 600'000 * kMs);
  }
  RunTo(fakeNow + 200 * kMs);
  const int32_t liveLevel = Level;
  const std::vector<TColor> livePicture = PixelsOf(Window->IM_PlayField.Picture());
  const int32_t liveScore = Score;
  ASSERT_EQ(HiScore, liveScore);  // the live game set it

  chosenFile = Dir + "/best";
  Window->Replays->SaveLastAs1.Click();
  chosenFile += ReplayFileExtension;
  std::ifstream saved(chosenFile);
  ASSERT_TRUE(saved) << "nothing saved at " << chosenFile;

  SetHiScore(0);
  Window->View.ShowHiScore();
  const std::string hiScoreCaption = Window->LAB_HiScore.Caption();
  Window->Replays->WatchReplay1.Click();
  ASSERT_TRUE(Window->Replays->Watching());
  QTest::keyClick(Widget(), Qt::Key_4);
  bool sawReplayCaption = false;
  while (Window->LastMessage() != "END OF REPLAY") {
    RunTo(fakeNow + 5 * kMs);
    sawReplayCaption |= Window->LastMessage() == "REPLAY 4X";
    // A steering key changes nothing of the game being watched.
    Window->TM_MainTimer.OnTimer();
    const uint64_t before = StateDigest(true);
    QTest::keyPress(Widget(), kSteering[random() % 4]);
    ASSERT_EQ(StateDigest(true), before);
    ASSERT_LT(fakeNow, 600'000 * kMs);
  }
  EXPECT_TRUE(sawReplayCaption);
  EXPECT_EQ(Score, liveScore);
  EXPECT_EQ(HiScore, 0);
  EXPECT_EQ(Window->LAB_HiScore.Caption(), hiScoreCaption);
  EXPECT_EQ(PixelsOf(Window->IM_PlayField.Picture()), livePicture);
  EXPECT_EQ(Level, liveLevel);

  QTest::keyClick(Widget(), Qt::Key_Escape);
  EXPECT_FALSE(Window->Replays->Watching());
  EXPECT_EQ(GameState, gsIdle);
}

TEST_F(ReplayCommands, ABadFileIsNamedWithWhatIsWrongAndNothingPlays) {
  CreateAndShow();
  chosenFile = Dir + "/bad" + ReplayFileExtension;
  std::ofstream(chosenFile) << "zumbrax-replay 1\nmazes 00\n";
  TReplay replay;
  std::string error;
  EXPECT_FALSE(TReplayCommands::ReadReplayFile(chosenFile, replay, error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  EXPECT_FALSE(TReplayCommands::ReadReplayFile(Dir + "/none", replay, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(TReplayCommands::WriteReplayFile(Dir + "/no/folder/x", replay, error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST_F(ReplayCommands, StartGameEndsTheDemoAndStartsAGame) {
  CreateAndShow();
  Window->Replays->WatchDemo1.Click();
  ASSERT_TRUE(Window->Replays->Watching());
  RunTo(fakeNow + 8000 * kMs);
  EXPECT_EQ(GameState, gsPlaying) << Window->LastMessage();
  Window->Start1.Click();
  EXPECT_FALSE(Window->Replays->Watching());
  EXPECT_EQ(GameState, gsReady);
  EXPECT_EQ(Window->LastMessage(), "Level 1, READY ...");
}

}  // namespace

// A game played through the window's real handlers, saved from the Game menu, opened again and
// watched at 4×: the same game to the same picture, the steering keys doing nothing meanwhile, the
// high score untouched, Escape ending it.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../game/state_digest.h"
#include "game_screen.h"
#include "replay_commands.h"
#include "translator.h"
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
  // Time moves on to `t`, the window's timer firing every tick (the clock takes the countdown's
  // seconds in turn).
  void RunTo(int64_t t) {
    for (; fakeNow < t; fakeNow += kMs) {
      if (fakeNow % (50 * kMs) == 0) Window->TM_MainTimer.OnTimer();
    }
  }
};

TEST_F(ReplayCommands, AGameSavedOpenedAndWatchedAt4xEndsAsItDidAndLeavesTheHighScore) {
  CreateAndShow();
  Game().SetHiScore(0);
  Window->Start1.Click();
  std::mt19937 random(11);
  while (Game().GameState != gsIdle) {
    RunTo(fakeNow + (20 + random() % 200) * kMs);
    const Qt::Key key = kSteering[random() % 4];
    if (random() % 2)
      QTest::keyPress(Widget(), key);
    else
      QTest::keyRelease(Widget(), key);
    ASSERT_LT(fakeNow, 600'000 * kMs);
  }
  RunTo(fakeNow + 200 * kMs);
  const int32_t liveLevel = Game().Level;
  const std::vector<TColor> livePicture = PixelsOf(Window->IM_PlayField.Picture());
  const int32_t liveScore = Game().Score;
  ASSERT_EQ(Game().HiScore, liveScore);  // the live game set it

  chosenFile = Dir + "/best";
  Window->Replays->SaveLastAsItem.Click();
  chosenFile += ReplayFileExtension;
  std::ifstream saved(chosenFile);
  ASSERT_TRUE(saved) << "nothing saved at " << chosenFile;

  Game().SetHiScore(0);
  Window->View.ShowHiScore();
  const std::string hiScoreCaption = Window->LAB_HiScore.Caption();
  Window->Replays->WatchReplayItem.Click();
  ASSERT_TRUE(Window->Replays->Watching());
  QTest::keyClick(Widget(), Qt::Key_4);
  bool sawReplayCaption = false;
  while (Window->LastMessage() != "END OF REPLAY") {
    RunTo(fakeNow + 5 * kMs);
    sawReplayCaption |= Window->LastMessage() == "REPLAY 4X";
    // A steering key changes nothing of the game being watched.
    Window->TM_MainTimer.OnTimer();
    const uint64_t before = StateDigest(Game(), true);
    QTest::keyPress(Widget(), kSteering[random() % 4]);
    ASSERT_EQ(StateDigest(Game(), true), before);
    ASSERT_LT(fakeNow, 600'000 * kMs);
  }
  EXPECT_TRUE(sawReplayCaption);
  EXPECT_EQ(Game().Score, liveScore);
  EXPECT_EQ(Game().HiScore, 0);
  EXPECT_EQ(Window->LAB_HiScore.Caption(), hiScoreCaption);
  EXPECT_EQ(PixelsOf(Window->IM_PlayField.Picture()), livePicture);
  EXPECT_EQ(Game().Level, liveLevel);

  QTest::keyClick(Widget(), Qt::Key_Escape);
  EXPECT_FALSE(Window->Replays->Watching());
  EXPECT_EQ(Game().GameState, gsIdle);
}

// The screen calls that reach the window's view, each with the tick it fell in (the ticks begun
// since Start Game) and what the status boxes and the playfield show after it.
class TCallLog final : public TGameScreen {
 public:
  explicit TCallLog(TGameView& view) : view_(view) {}
  int64_t Tick = 0;
  std::vector<std::pair<int64_t, std::string>> Calls;

  void DrawPlayfield() override {
    view_.DrawPlayfield();
    const TBitmap& picture = view_.Picture(TGameView::IM_PlayField);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        hash = (hash ^ static_cast<uint64_t>(picture.Pixel(x, y))) * 1099511628211ull;
    Add("DrawPlayfield " + std::to_string(hash));
  }
  void ShowMessage(std::string_view text) override {
    view_.ShowMessage(text);
    Add("ShowMessage " + std::string(text));
  }
  void ShowScore() override {
    view_.ShowScore();
    Add("ShowScore " + view_.Box(TGameView::LAB_Score).Caption);
  }
  void ShowTime() override {
    view_.ShowTime();
    Add("ShowTime " + view_.Box(TGameView::LAB_Time).Caption);
  }
  void ShowLevelAndLives() override {
    view_.ShowLevelAndLives();
    Add("ShowLevelAndLives " + view_.Box(TGameView::LAB_Level).Caption + " " + view_.Box(TGameView::LAB_Lives).Caption);
  }
  void SetTimeColorBlack() override {
    Forward("SetTimeColorBlack", [&] { view_.SetTimeColorBlack(); });
  }
  void SetTimeColorRed() override {
    Forward("SetTimeColorRed", [&] { view_.SetTimeColorRed(); });
  }
  void SetPlayfieldSize(int32_t width, int32_t height) override {
    Forward("SetPlayfieldSize " + std::to_string(width) + "x" + std::to_string(height),
            [&] { view_.SetPlayfieldSize(width, height); });
  }
  int32_t PlayfieldWidth() const override { return view_.PlayfieldWidth(); }
  int32_t PlayfieldHeight() const override { return view_.PlayfieldHeight(); }
  void SetPlayfieldVisible(bool visible) override {
    Forward(std::string("SetPlayfieldVisible ") + (visible ? "1" : "0"), [&] { view_.SetPlayfieldVisible(visible); });
  }
  void SetPenToButtonFace() override {
    Forward("SetPenToButtonFace", [&] { view_.SetPenToButtonFace(); });
  }
  void MoveTo(int32_t x, int32_t y) override {
    Forward("MoveTo " + std::to_string(x) + "," + std::to_string(y), [&] { view_.MoveTo(x, y); });
  }
  void LineTo(int32_t x, int32_t y) override {
    Forward("LineTo " + std::to_string(x) + "," + std::to_string(y), [&] { view_.LineTo(x, y); });
  }
  void ShowIntroPicture() override {
    Forward("ShowIntroPicture", [&] { view_.ShowIntroPicture(); });
  }
  void CopyScoreToHiScore() override {
    Forward("CopyScoreToHiScore", [&] { view_.CopyScoreToHiScore(); });
  }
  void PlayCue(TCue cue) override {
    Forward("PlayCue " + std::to_string(static_cast<int>(cue)), [&] { view_.PlayCue(cue); });
  }

 private:
  void Add(std::string call) { Calls.emplace_back(Tick, std::move(call)); }
  void Forward(std::string call, const std::function<void()>& act) {
    act();
    Add(std::move(call));
  }
  TGameView& view_;
};

bool IsReplayCaption(const std::string& call) {
  for (const char* caption : {"REPLAY 1X", "REPLAY 2X", "REPLAY 4X", "REPLAY PAUSED", "END OF REPLAY"})
    if (call == std::string("ShowMessage ") + caption) return true;
  return false;
}

// What the game's calls show, as far as a replay may show it: the board's caption stands where
// the game leaves the board blank or gets ready, so a caption is the blank, so is the get-ready,
// and a blank over a blank is none;
// and a replay's score is never copied to the high score.
std::vector<std::pair<int64_t, std::string>> AsShown(const std::vector<std::pair<int64_t, std::string>>& calls) {
  std::vector<std::pair<int64_t, std::string>> shown;
  bool blank = true;
  for (auto [tick, call] : calls) {
    if (IsReplayCaption(call) || call.ends_with("READY ...")) call = "ShowMessage ";
    if (call == "CopyScoreToHiScore") continue;
    if (call.starts_with("ShowMessage ")) {
      const bool nowBlank = call == "ShowMessage ";
      if (nowBlank && blank) continue;
      blank = nowBlank;
    }
    shown.emplace_back(tick, std::move(call));
  }
  return shown;
}

TEST_F(ReplayCommands, AGameWatchedAt4xMakesTheLiveGamesScreenCallsTickForTick) {
  CreateAndShow();
  Game().SetHiScore(0);
  TCallLog log(Window->View);
  Game().SetGameScreen(&log);

  // A game started on a tick's due time, woken as each tick falls due so each wake runs one and
  // no key or second runs a tick before its wake; keys in between, the countdown on a phase of its own, one pause held
  // for two seconds.
  const int64_t startAt = 1000 * kMs;
  fakeNow = startAt;
  Window->Start1.Click();
  std::mt19937 random(5);
  int64_t nextKey = fakeNow + 130 * kMs;
  const int64_t pauseAt = fakeNow + 4017 * kMs;
  bool paused = false;
  while (Game().GameState != gsIdle) {
    fakeNow += kMs;
    ASSERT_LT(fakeNow, 900'000 * kMs);
    if (fakeNow % (50 * kMs) == 0 && fakeNow > startAt) {
      // A paused game's ticks do not pass.
      if (!(Game().Paused && Game().GameState != gsIdle)) ++log.Tick;
      Window->TM_MainTimer.OnTimer();
    }
    if (fakeNow == pauseAt) {
      Window->Pause1.Click();
      ASSERT_TRUE(Game().Paused);
      paused = true;
    } else if (fakeNow == pauseAt + 2000 * kMs) {
      QTest::keyClick(Widget(), Qt::Key_Space);
      ASSERT_FALSE(Game().Paused);
    } else if (fakeNow == nextKey) {
      const Qt::Key key = kSteering[random() % 4];
      if (random() % 2)
        QTest::keyPress(Widget(), key);
      else
        QTest::keyRelease(Widget(), key);
      nextKey += (20 + random() % 200) * kMs + (random() % 3 == 0 ? 25 * kMs : 0);
    }
  }
  ASSERT_TRUE(paused) << "the game ended before its pause";
  const std::vector<std::pair<int64_t, std::string>> live = log.Calls;
  const int32_t liveScore = Game().Score;

  chosenFile = Dir + "/scripted" + ReplayFileExtension;
  Window->Replays->SaveLastAsItem.Click();
  TReplay saved;
  std::string error;
  ASSERT_TRUE(TReplayCommands::ReadReplayFile(chosenFile, saved, error)) << error;
  ASSERT_EQ(saved.Ticks, log.Tick) << "the wakes did not run one game tick each";
  ASSERT_EQ(saved.Score, liveScore);

  // Watched through the window's own path, at 4× from its first tick: one tick every 12.5 ms. The
  // game over compares with the high score as it stands, so it stands as it did before the game.
  Game().SetHiScore(0);
  Window->View.ShowHiScore();
  fakeNow += 777 * kMs;
  log.Calls.clear();
  log.Tick = 0;
  Window->Replays->WatchReplayItem.Click();
  ASSERT_TRUE(Window->Replays->Watching());
  QTest::keyClick(Widget(), Qt::Key_4);
  const int64_t origin = fakeNow;
  for (int64_t k = 1; !Window->Shell.Clock().Run()->Done(); ++k) {
    ASSERT_LE(k, saved.Ticks) << "the replay did not end at its claimed tick";
    fakeNow = origin + k * 50 * kMs / 4 + 1000;
    ++log.Tick;
    Window->TM_MainTimer.OnTimer();
  }
  EXPECT_EQ(log.Tick, saved.Ticks);
  EXPECT_EQ(Game().Score, liveScore);
  EXPECT_EQ(Game().HiScore, 0);
  // The end of the replay is the replay's own word, once the game's last text has stood a while.
  ASSERT_FALSE(log.Calls.empty());
  EXPECT_NE(log.Calls.back().second, "ShowMessage END OF REPLAY");
  fakeNow += TReplayPlayer::EndTextHoldNs;
  Window->TM_MainTimer.OnTimer();
  EXPECT_EQ(log.Calls.back().second, "ShowMessage END OF REPLAY");
  std::vector<std::pair<int64_t, std::string>> watched = log.Calls;
  watched.pop_back();

  const auto liveShown = AsShown(live);
  const auto watchedShown = AsShown(watched);
  size_t same = 0;
  while (same < liveShown.size() && same < watchedShown.size() && liveShown[same] == watchedShown[same]) ++same;
  EXPECT_EQ(same, liveShown.size())
      << "live and watched differ at call " << same << ": live "
      << (same < liveShown.size() ? std::to_string(liveShown[same].first) + " " + liveShown[same].second : "(end)")
      << ", watched "
      << (same < watchedShown.size() ? std::to_string(watchedShown[same].first) + " " + watchedShown[same].second
                                     : "(end)");
  EXPECT_EQ(liveShown.size(), watchedShown.size());
  EXPECT_GT(liveShown.size(), 100u);
  // Only the captions were taken out: everything else of the live game is there as it was.
  size_t liveOther = 0, watchedOther = 0;
  for (const auto& [tick, call] : live) liveOther += !call.starts_with("ShowMessage") && call != "CopyScoreToHiScore";
  for (const auto& [tick, call] : watched) watchedOther += !call.starts_with("ShowMessage");
  EXPECT_EQ(liveOther, watchedOther);

  QTest::keyClick(Widget(), Qt::Key_Escape);
  Game().SetGameScreen(&Window->View);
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

// Race Ghost's items as the shell keeps them: a file's ghost taken, its item ticked and Clear
// Ghost enabled until it clears it; the next Start Game races it.
TEST_F(ReplayCommands, RaceAReplayFileTicksItsItemAndClearGhostClearsIt) {
  CreateAndShow();
  TReplayCommands& r = *Window->Replays;
  EXPECT_FALSE(r.ClearGhostItem.Enabled());
  chosenFile = std::string(ZUMBRAX_SOURCE_DIR) + "/tests/game/maze1_clear_v2.zumbrax-replay";
  r.RaceFileItem.Click();
  EXPECT_TRUE(r.ClearGhostItem.Enabled());
  EXPECT_TRUE(r.RaceFileItem.Checked());
  EXPECT_FALSE(r.RaceBestItem.Checked());
  Window->Start1.Click();
  EXPECT_EQ(Window->View.Box(TGameView::LAB_nix).Caption, "Ghost:");
  r.ClearGhostItem.Click();
  EXPECT_FALSE(r.ClearGhostItem.Enabled());
  EXPECT_FALSE(r.RaceFileItem.Checked());
  EXPECT_FALSE(Window->Shell.Race().Race().Chosen());
  // Cancelled, the file box leaves things as they were.
  chosenFile.clear();
  r.RaceFileItem.Click();
  EXPECT_FALSE(r.ClearGhostItem.Enabled());
}

// The board's race texts follow View > Language; the game's own texts stay as they are.
TEST_F(ReplayCommands, TheRacesBoardTextsShowInTheLanguageChosen) {
  CreateAndShow();
  struct TBackToEnglish {
    ~TBackToEnglish() { SetTextLanguage("en"); }
  } back;
  Window->Language->Choose("fr");
  chosenFile = std::string(ZUMBRAX_SOURCE_DIR) + "/tests/game/maze1_clear_v2.zumbrax-replay";
  Window->Replays->RaceFileItem.Click();
  ASSERT_TRUE(Window->Shell.Race().Race().Chosen());
  Window->Start1.Click();
  EXPECT_EQ(Window->LastMessage(), "Level 1, READY ...");
  std::vector<std::string> board;
  for (int64_t end = fakeNow + 20'000 * kMs; fakeNow < end;) {
    RunTo(fakeNow + 50 * kMs);
    if (board.empty() || board.back() != Window->LastMessage()) board.push_back(Window->LastMessage());
  }
  const auto french = [](const std::string& t) {
    return t == "COUDE A COUDE !" || t.ends_with(" D'AVANCE !") || t.ends_with(" DE RETARD !");
  };
  EXPECT_TRUE(std::any_of(board.begin(), board.end(), french)) << ::testing::PrintToString(board);
  EXPECT_FALSE(std::any_of(board.begin(), board.end(), [](const std::string& t) {
    return t == "NECK AND NECK!" || t.starts_with("AHEAD BY") || t.starts_with("BEHIND BY");
  }));
}

TEST_F(ReplayCommands, StartGameEndsTheDemoAndStartsAGame) {
  CreateAndShow();
  Window->Replays->WatchDemoItem.Click();
  ASSERT_TRUE(Window->Replays->Watching());
  RunTo(fakeNow + 8000 * kMs);
  EXPECT_EQ(Game().GameState, gsPlaying) << Window->LastMessage();
  Window->Start1.Click();
  EXPECT_FALSE(Window->Replays->Watching());
  EXPECT_EQ(Game().GameState, gsReady);
  EXPECT_EQ(Window->LastMessage(), "Level 1, READY ...");
}

}  // namespace

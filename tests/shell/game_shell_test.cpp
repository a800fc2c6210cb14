// The rules above the game, through the calls both front ends make: which absences and boxes
// pause, which keys end a pause, the page's keys, the last game, and what a replay leaves behind.
#include "game_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cycle.h"
#include "demo_replay.h"
#include "direction_input.h"
#include "game.h"
#include "picture_sizes.h"
#include "playfield.h"
#include "replay_file.h"
#include "state_digest.h"
#include "translations.h"

namespace {

// One millisecond in nanoseconds, the unit of the times handed to the shell. A game tick is 50 of
// these.
constexpr int64_t kMs = 1'000'000;

// The picture loader given to StartUp. It sets the size from the table and draws nothing, so these
// tests need no picture files. A name that is not in the table throws, and the test that asked for
// it fails at once.
void LoadSynthetic(TBitmap& bitmap, const std::string& name) {
  const TPictureSize* size = PictureSizeOf(name);
  if (!size) throw std::runtime_error("no picture " + name);
  bitmap.SetSize(size->Width, size->Height);
}

// What the shell asked of its front end, one line each.
class TRecordingHost final : public TShellHost {
 public:
  // In the order of the calls. It grows until a test clears it, so a test that checks one step
  // clears it just before that step.
  std::vector<std::string> Asked;
  std::string Saved;
  void Perform(TCommandId id) override { Asked.push_back(std::string("perform ") + CommandOf(id).Name); }
  void OpenHelp(int topic) override { Asked.push_back("help " + std::to_string(topic)); }
  void ShowAbout() override { Asked.push_back("about"); }
  void ShowHallOfFame() override { Asked.push_back("hall"); }
  void ChooseReplay() override { Asked.push_back("choose"); }
  // The row is not passed on to this call, so the text is made with row 0 and a hall row reads
  // "find ghost hall 0" in the tables below.
  void FindGhost(TGhostFrom from) override { Asked.push_back("find ghost " + GhostSourceText(from, 0)); }
  void GhostCleared() override { Asked.push_back("ghost cleared"); }
  // Keeps the text so that a test can parse what would have gone to disk.
  void SaveReplay(const std::string&, const std::string& text) override {
    Asked.push_back("save");
    Saved = text;
  }
  void ShowError(const std::string& text) override { Asked.push_back("error " + text); }
  void LeaveFullScreen() override { Asked.push_back("leave full screen"); }
  void OpenMenuBar() override { Asked.push_back("menu bar"); }
  void GameOver(const TReplay&) override { Asked.push_back("game over"); }
  void KeepHiScore() override { Asked.push_back("keep high score"); }
  void AskDropGame() override { Asked.push_back("ask drop"); }
};

// Runs each test once for either front end. Time is the fixture's own count, handed to the shell
// with each call, so minutes of play pass without waiting and in the same steps on each run.
class GameShell : public testing::TestWithParam<TFrontEnd> {
 protected:
  // The clock starts at 0, like now_. One test calls this again for a fresh shell; now_ is not set
  // back then, and neither is what the host has recorded.
  void SetUp() override {
    shell_ = std::make_unique<TGameShell>(GetParam(), clSilver, host_);
    shell_->StartUp(LoadSynthetic, 0);
    shell_->StartClock(0);
  }
  void TearDown() override { shell_.reset(); }
  TGame& G() { return shell_->Game(); }
  // Time runs on to `t` with a wake for every tick.
  void RunTo(int64_t t) {
    // Goes in whole ticks, so now_ ends on `t` or less than 50 ms past it. A time already reached
    // moves nothing.
    while (now_ < t) {
      now_ += 50 * kMs;
      shell_->Wake(now_);
    }
  }
  // Gives up after 400 seconds of game time, 8,000 ticks, so a state that is not reached fails
  // instead of looping for ever. A state already reached returns at once. The ASSERT leaves only
  // this helper; the calling test continues after it.
  void RunUntil(TGameState state) {
    const int64_t limit = now_ + 400'000 * kMs;
    while (G().GameState != state && now_ < limit) RunTo(now_ + 50 * kMs);
    ASSERT_EQ(G().GameState, state);
  }
  // A new game stands at gsReady first. Tests that need a game which can be paused have to wait
  // for gsPlaying.
  void StartPlaying() {
    shell_->Command(now_, TCommandId::StartGame);
    RunUntil(gsPlaying);
  }
  // Compares whole entries, so "help" does not match "help 999". It looks at whatever was asked
  // since the list was last cleared.
  bool Asked(const std::string& what) const {
    for (const std::string& a : host_.Asked)
      if (a == what) return true;
    return false;
  }

  // Declared before the shell that calls it, so it is still there while the shell is destroyed.
  TRecordingHost host_;
  std::unique_ptr<TGameShell> shell_;
  int64_t now_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothFrontEnds, GameShell, testing::Values(TFrontEnd::Desktop, TFrontEnd::Page),
                         [](const auto& info) { return info.param == TFrontEnd::Desktop ? "Desktop" : "Page"; });

TEST_P(GameShell, EveryAbsenceAndBoxPausesAGameBeingPlayedButAboutTheQuitBoxAndTheNameBox) {
  struct TCase {
    TAway Why;
    bool Pauses;
  };
  const TCase cases[] = {
      {TAway::Hidden, true},     {TAway::Minimised, true},  {TAway::KeyboardLost, true}, {TAway::Help, true},
      {TAway::HallOfFame, true}, {TAway::FileDialog, true}, {TAway::Preferences, true},  {TAway::ErrorBox, true},
      {TAway::About, false},     {TAway::QuitBox, false},   {TAway::NameBox, false},
  };
  // A new kind of absence does not compile here until it has a row that says whether it pauses.
  static_assert(std::size(cases) == AwayCount);
  StartPlaying();
  // The rows share one game, so each must leave it running for the next. At 3 seconds a row, 33
  // seconds of play go by.
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Why));
    shell_->Away(now_, c.Why);
    EXPECT_EQ(G().Paused, c.Pauses);
    // A key ends the pause and the game goes on.
    shell_->Key(now_, 'X', true);
    shell_->Key(now_, 'X', false);
    const int32_t time = G().TimeLeft;
    // 60 ticks. A game still paused would keep its time and fail the comparison.
    RunTo(now_ + 3000 * kMs);
    EXPECT_LT(G().TimeLeft, time);
  }
}

TEST_P(GameShell, AwayAtTheIntroAndInTheGameOverSweepPausesNothing) {
  shell_->Away(now_, TAway::Hidden);
  EXPECT_FALSE(G().Paused);
  shell_->Command(now_, TCommandId::StartGame);
  // Nobody steers, so the game loses its lives by itself and comes to its end.
  RunUntil(gsGameOver);
  shell_->Away(now_, TAway::Hidden);
  EXPECT_FALSE(G().Paused) << "the sweep runs on to the intro, as the window's does";
  // Had the absence stopped the sweep, the intro would not be reached and this would fail at its
  // limit.
  RunUntil(gsIdle);
}

TEST_P(GameShell, TheBoxesOfTheGameMenuPauseBeforeTheyOpenAndAboutDoesNot) {
  struct TCase {
    TCommandId Id;
    const char* Asked;
    bool Pauses;
  };
  const TCase cases[] = {
      {TCommandId::HallOfFame, "hall", true},
      {TCommandId::WatchReplay, "choose", true},
      {TCommandId::Help, "help 999", true},
      {TCommandId::HowToPlay, "help 1000", true},
      {TCommandId::About, "about", false},
      // The hall's box and the file box; the best row is read without a box.
      {TCommandId::RaceHallRow, "find ghost hall 0", true},
      {TCommandId::RaceFile, "find ghost file", true},
      {TCommandId::RaceBest, "find ghost best", false},
      // No game has ended yet: the error box pauses the one being played.
      {TCommandId::SaveLastGameAs, "error No game has been played yet.", true},
      {TCommandId::WatchLastGame, "error No game has been played yet.", true},
  };
  StartPlaying();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked);
    // Without this, a request made by an earlier row could satisfy the check of a later one. Both
    // rows of the last game expect the same text, for instance.
    host_.Asked.clear();
    shell_->Command(now_, c.Id);
    EXPECT_TRUE(Asked(c.Asked));
    EXPECT_EQ(G().Paused, c.Pauses);
    shell_->Key(now_, 'X', true);
    // An ASSERT, because the next row can show that its command pauses only if the game is running
    // when it begins.
    ASSERT_FALSE(G().Paused);
  }
}

TEST_P(GameShell, AnyKeyEndsAPauseButTheFullScreenKeysAndThePagesMenuKey) {
  // F10 is the one row that differs: on the page it opens the menu bar and the pause stays, on the
  // desktop it ends the pause like a letter.
  const bool page = GetParam() == TFrontEnd::Page;
  struct TCase {
    const char* Name;
    uint16_t Key;
    uint8_t Mods;
    bool FullScreen;
    bool Ends;
    const char* Asked;
  };
  const TCase cases[] = {
      {"a letter", 'X', 0, false, true, nullptr},
      {"Ctrl alone", vkControl, kmCtrl, false, true, nullptr},
      {"Alt alone", vkAlt, kmAlt, false, true, nullptr},
      {"Shift alone", vkShift, kmShift, false, true, nullptr},
      {"F11", vkF11, 0, false, false, nullptr},
      {"F11 in full screen", vkF11, 0, true, false, nullptr},
      {"Escape in full screen", vkEscape, 0, true, false, "leave full screen"},
      {"Escape in the window", vkEscape, 0, false, true, nullptr},
      {"F10", vkF10, 0, false, !page, page ? "menu bar" : nullptr},
  };
  StartPlaying();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    host_.Asked.clear();
    // Tells the shell that full screen is on or off without any window. Escape depends on it: in
    // full screen it asks the host to leave and keeps the pause, in a window it ends the pause.
    shell_->SetChecked(TCommandId::FullScreen, c.FullScreen);
    shell_->Command(now_, TCommandId::Pause);
    ASSERT_TRUE(G().Paused);
    shell_->Key(now_, c.Key, true, c.Mods);
    shell_->Key(now_, c.Key, false, c.Mods);
    EXPECT_EQ(!G().Paused, c.Ends);
    if (c.Asked) {
      EXPECT_TRUE(Asked(c.Asked));
    }
    // Rows whose key keeps the pause would otherwise hand a paused game to the next row.
    if (G().Paused) shell_->Key(now_, 'X', true);
  }
  shell_->SetChecked(TCommandId::FullScreen, false);
}

TEST_P(GameShell, ThePagesPlainLettersStartOnlyWhereNoGameRunsAndNeverTakeASteeringKey) {
  if (GetParam() != TFrontEnd::Page) GTEST_SKIP() << "the desktop's shortcuts are its menus'";
  // At the intro, plain S starts a game.
  EXPECT_TRUE(shell_->Key(now_, 'S', true));
  EXPECT_EQ(G().GameState, gsReady);
  RunUntil(gsPlaying);
  RunTo(now_ + 2000 * kMs);
  const int32_t time = G().TimeLeft;
  // In play it drops nothing; Ctrl+S does, as the menu's Start Game.
  EXPECT_FALSE(shell_->Key(now_, 'S', true));
  shell_->Key(now_, 'S', false);
  EXPECT_EQ(G().GameState, gsPlaying);
  EXPECT_EQ(G().TimeLeft, time);
  EXPECT_TRUE(shell_->Key(now_, 'S', true, kmCtrl));
  EXPECT_EQ(G().GameState, gsReady);
  RunUntil(gsPlaying);
  // P pauses, and P again ends the pause as any key would; Ctrl+P keeps it.
  EXPECT_TRUE(shell_->Key(now_, 'P', true));
  EXPECT_TRUE(G().Paused);
  shell_->Key(now_, 'P', false);
  // False matters here: the key was used up in ending the pause. Were it also run as the Pause
  // command, the game would be paused again at once.
  EXPECT_FALSE(shell_->Key(now_, 'P', true));
  EXPECT_FALSE(G().Paused);
  // Ctrl goes down before P, as on a real keyboard. Ctrl alone ends a pause, as the table of pause
  // keys shows, and Ctrl+P then pauses anew, so the game is paused afterwards whichever way it
  // stood.
  shell_->Key(now_, vkControl, true, kmCtrl);
  EXPECT_TRUE(shell_->Key(now_, 'P', true, kmCtrl));
  EXPECT_TRUE(G().Paused);
  shell_->Key(now_, 'X', true);
  // A steering key steers; the plain letters of other commands run them.
  EXPECT_FALSE(shell_->Key(now_, vkSteerLeft, true));
  // A KeyCount of 0 means that no key is held, so the newest key stands at KeyStack[KeyCount] and
  // not one below it. The entry is a direction, 0 for the left key, and not the key's code.
  EXPECT_EQ(G().KeyStack[G().KeyCount], 0);
  host_.Asked.clear();
  // The steering key is still down, and a plain letter runs its command all the same.
  EXPECT_TRUE(shell_->Key(now_, 'I', true));
  EXPECT_TRUE(Asked("about"));
  EXPECT_TRUE(shell_->Key(now_, 'O', true));
  EXPECT_TRUE(Asked("perform sound"));
}

TEST_P(GameShell, AStartButtonStartsOrEndsAPauseAndAPauseButtonOnlyPauses) {
  // The code passed in with the press. It must not stay on the game's key stack, since no release
  // is sent for it here.
  constexpr uint16_t kPadStart = 0xFA;
  shell_->StartOrPlayOn(now_, kPadStart);
  EXPECT_EQ(G().GameState, gsReady);
  RunUntil(gsPlaying);
  const int32_t time = G().TimeLeft;
  // In play the button does nothing. A restart would put the game back to gsReady.
  shell_->StartOrPlayOn(now_, kPadStart);
  EXPECT_EQ(G().GameState, gsPlaying);
  EXPECT_EQ(G().TimeLeft, time) << "it started the game again";
  shell_->Command(now_, TCommandId::Pause);
  shell_->StartOrPlayOn(now_, kPadStart);
  EXPECT_FALSE(G().Paused);
  EXPECT_EQ(G().KeyCount, 0) << "its code stayed held";
  // The pause button pauses, and pressed again keeps the pause.
  shell_->PauseButton(now_);
  EXPECT_TRUE(G().Paused);
  // A second press must not work as a switch: a game already paused stays paused.
  shell_->PauseButton(now_);
  EXPECT_TRUE(G().Paused);
}

// Start Game asks only where the player chose it and a game of the player's is in play; asked,
// the game waits paused for the answer.
TEST_P(GameShell, StartGameAsksBeforeDroppingOnlyAGameInPlay) {
  enum TBefore { Idle, Playing, Watching };
  struct TCase {
    bool Chosen;
    TBefore Before;
    bool Asks;
  };
  // The question needs both the player's choice and a game of the player's own in play. A replay
  // being watched is dropped without asking, even with the choice made.
  const TCase cases[] = {{true, Playing, true}, {false, Playing, false}, {true, Idle, false}, {true, Watching, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Chosen) + " " + std::to_string(c.Before));
    // Called by hand so that each row gets a fresh shell and no game or replay of the row before.
    // The fixture's time runs on across the rows.
    SetUp();
    shell_->SetAskBeforeNewGame(c.Chosen);
    if (c.Before == Playing) StartPlaying();
    if (c.Before == Watching) shell_->Command(now_, TCommandId::WatchDemo);
    // Starting the game or the demo may have asked the host for something too; only the Start Game
    // below is to count.
    host_.Asked.clear();
    shell_->Command(now_, TCommandId::StartGame);
    EXPECT_EQ(Asked("ask drop"), c.Asks);
    if (c.Asks) {
      EXPECT_EQ(G().GameState, gsPlaying);
      EXPECT_TRUE(G().Paused);
      // The answer yes. It starts the new game without asking again, so the asked rows end in
      // gsReady like the others.
      shell_->StartGameDropping(now_);
    }
    EXPECT_FALSE(shell_->Watching());
    EXPECT_EQ(G().GameState, gsReady);
  }
}

TEST_P(GameShell, TheLastGameIsTheOneThatEndedOrWasDroppedNotTheOneJustStarted) {
  StartPlaying();
  // The game in play does not count as the last game, although it is already being recorded.
  shell_->Command(now_, TCommandId::SaveLastGameAs);
  EXPECT_TRUE(Asked("error No game has been played yet."));
  EXPECT_EQ(shell_->LastGame(), nullptr);
  RunTo(now_ + 3000 * kMs);
  // Noted before Start Game drops the game, as the length to find again both in LastGame and in
  // the saved text.
  const int64_t playedTicks = shell_->Clock().Recorder().Ticks();
  // Start Game drops this one; it is the last game from then on, not the new one.
  shell_->Command(now_, TCommandId::StartGame);
  ASSERT_NE(shell_->LastGame(), nullptr);
  EXPECT_EQ(shell_->LastGame()->Ticks, playedTicks);
  // Dropped, not played to its end, and the replay says so.
  EXPECT_FALSE(shell_->LastGame()->Over);
  RunTo(now_ + 1000 * kMs);
  host_.Asked.clear();
  shell_->Command(now_, TCommandId::SaveLastGameAs);
  ASSERT_TRUE(Asked("save"));
  // Parsed back from the text the host was given, so the check covers what a player would find in
  // the file.
  const TReplayParse saved = ParseReplay(host_.Saved);
  ASSERT_TRUE(saved.Ok) << saved.Error;
  EXPECT_EQ(saved.Replay.Ticks, playedTicks);
}

TEST_P(GameShell, AReplaySaysSoFromItsFirstMomentAndLeavesTheFiguresThatStoodBeforeIt) {
  shell_->Command(now_, TCommandId::StartGame);
  // The game plays itself out unattended, so its final figures are in the boxes when the replay
  // starts.
  RunUntil(gsIdle);
  ASSERT_TRUE(Asked("game over"));
  EXPECT_TRUE(Asked("keep high score")) << "a first game beats a high score of 0";
  // The whole box, because the colour of the time is compared later as well as its caption. The
  // figures are kept as copies, since the replay writes its own into the same boxes.
  const TBox time = shell_->View().Box(TGameView::LAB_Time);
  const std::string score = shell_->View().Box(TGameView::LAB_Score).Caption;
  const std::string level = shell_->View().Box(TGameView::LAB_Level).Caption;
  const std::string lives = shell_->View().Box(TGameView::LAB_Lives).Caption;

  shell_->Command(now_, TCommandId::WatchDemo);
  ASSERT_TRUE(shell_->Watching());
  EXPECT_EQ(shell_->View().LastMessage(), "REPLAY 1X");
  // Through the get-ready of its first life too.
  for (int i = 0; i < 60; ++i) {
    RunTo(now_ + 50 * kMs);
    ASSERT_TRUE(shell_->View().LastMessage().starts_with("REPLAY")) << shell_->View().LastMessage();
  }
  RunUntil(gsPlaying);
  RunTo(now_ + 20'000 * kMs);
  // The replay must have changed the score by now. If it had not, finding the old score after
  // Escape would prove nothing.
  ASSERT_NE(shell_->View().Box(TGameView::LAB_Score).Caption, score);
  shell_->Key(now_, vkEscape, true);
  EXPECT_FALSE(shell_->Watching());
  EXPECT_EQ(shell_->View().Box(TGameView::LAB_Time).Caption, time.Caption);
  EXPECT_EQ(shell_->View().Box(TGameView::LAB_Time).Font.Color, time.Font.Color);
  EXPECT_EQ(shell_->View().Box(TGameView::LAB_Score).Caption, score);
  EXPECT_EQ(shell_->View().Box(TGameView::LAB_Level).Caption, level);
  EXPECT_EQ(shell_->View().Box(TGameView::LAB_Lives).Caption, lives);
}

// A replay cut off just after the game said something ("OUCH!", "!EXTRA LIFE!"): that must be
// seen before the replay says it ended.
TEST_P(GameShell, AReplayThatEndsOnTheGamesOwnTextShowsItBeforeItsEnd) {
  // The demo, watched to the game's first text of its own, then cut off two ticks later.
  TGame other;
  // DemoReplay plays the demo on the game it is given, so it gets one of its own and the shell's
  // game is left alone.
  TReplay demo = DemoReplay(other);
  shell_->Command(now_, TCommandId::WatchDemo);
  // One limit for both loops of this test, so neither can run for ever.
  const int64_t limit = now_ + 400'000 * kMs;
  while (shell_->Watching() && shell_->View().LastMessage().starts_with("REPLAY") && now_ < limit)
    RunTo(now_ + 50 * kMs);
  ASSERT_TRUE(shell_->Watching());
  const std::string said = shell_->View().LastMessage();
  ASSERT_FALSE(said.starts_with("REPLAY")) << "the demo never says a thing";
  // The replay now ends two ticks after the text appeared, while the text is still showing.
  demo.Ticks = shell_->Clock().Run()->Ticks() + 2;
  // A replay is refused unless it plays to what it claims, so score and level are taken from the
  // watched game at this point. This counts on neither changing in the two ticks that follow.
  demo.Score = G().Score;
  demo.Level = G().Level;
  demo.Over = false;
  // Events past the new end go too; one on the last tick stays.
  std::erase_if(demo.Events, [&](const TReplayEvent& e) { return e.Tick > demo.Ticks; });
  shell_->Key(now_, vkEscape, true);

  const TGameShell::TWatchAnswer answer = shell_->WatchReplayText(now_, FormatReplay(demo));
  ASSERT_TRUE(answer.Plays()) << answer.Reason;
  shell_->Key(now_, '4', true);
  while (!shell_->Clock().Run()->Done() && now_ < limit) RunTo(now_ + 50 * kMs);
  ASSERT_TRUE(shell_->Clock().Run()->Done());
  // The hold is counted from the wake at which the run was found done.
  const int64_t end = now_;
  EXPECT_EQ(shell_->View().LastMessage(), said);
  // The caption changes only in a wake, so the shell must still ask for one although the replay
  // has no ticks left.
  ASSERT_GT(shell_->NextWake(), now_) << "nothing would wake the end's caption";
  // One tick before the hold is over the game's text still stands; one tick after it, the end is
  // announced.
  RunTo(end + TReplayPlayer::EndTextHoldNs - 50 * kMs);
  EXPECT_EQ(shell_->View().LastMessage(), said);
  RunTo(end + TReplayPlayer::EndTextHoldNs + 50 * kMs);
  EXPECT_EQ(shell_->View().LastMessage(), "END OF REPLAY");
  // -1 means that no further wake is wanted: once the end is shown, nothing is left to change.
  EXPECT_EQ(shell_->NextWake(), -1);
}

TEST_P(GameShell, AwayWhileWatchingHoldsTheReplay) {
  shell_->Command(now_, TCommandId::WatchDemo);
  RunTo(now_ + 5000 * kMs);
  shell_->Away(now_, TAway::Hidden);
  // The pause is asked of the clock and not of the game's Paused, which the other tests read for a
  // game being played.
  EXPECT_TRUE(shell_->Clock().WatchPaused());
  shell_->Key(now_, 'X', true);
  EXPECT_FALSE(shell_->Clock().WatchPaused());
}

TEST_P(GameShell, ADamagedReplayOrOneThatDoesNotPlayAsItClaimsIsRefusedWithWhy) {
  StartPlaying();
  RunTo(now_ + 3'000 * kMs);
  // The file box pauses the game; a refused file must leave it exactly so.
  shell_->Command(now_, TCommandId::WatchReplay);
  ASSERT_TRUE(G().Paused);
  // Taken while the game is paused, so that only a refused file could change it. It is compared
  // once after both refusals and covers the two of them.
  const uint64_t before = StateDigest(G(), true);
  const TGameShell::TWatchAnswer damaged = shell_->WatchReplayText(now_, "not a replay");
  // Unreadable tells the two refusals apart: true for a text that cannot be read as a replay,
  // false for one that reads well but does not play to its claim. Both give a reason.
  EXPECT_TRUE(damaged.Unreadable);
  EXPECT_FALSE(damaged.Reason.empty());
  EXPECT_FALSE(shell_->Watching());
  EXPECT_EQ(G().GameState, gsPlaying) << "a text that is no replay dropped the game";

  // The demo with a score it never makes.
  TGame other;
  TReplay demo = DemoReplay(other);
  // The text is well formed, and only playing it shows that the score is wrong. That play must
  // happen on another game than the paused one.
  demo.Score += 2;
  const TGameShell::TWatchAnswer forged = shell_->WatchReplayText(now_, FormatReplay(demo));
  EXPECT_FALSE(forged.Unreadable);
  EXPECT_NE(forged.Reason.find(ReplayMismatchText), std::string::npos) << forged.Reason;
  EXPECT_FALSE(shell_->Watching());
  EXPECT_TRUE(G().Paused);
  EXPECT_EQ(StateDigest(G(), true), before) << "a refused file changed the game it was checked beside";
}

// The race's rows as the ghost comes and goes: Clear Ghost only while one is chosen, the row it
// came from checked, the rest always there; a ghost refused leaves the one before.
TEST_P(GameShell, TheRaceCommandsFollowTheGhostChosen) {
  // Made on the shell's own game, which is free while no game has been started.
  const std::string ghost = FormatReplay(DemoReplay(G()));
  TReplay otherMazes = DemoReplay(G());
  // Flipping one bit makes the digest differ from the real one whatever its value.
  otherMazes.MazeDigest ^= 1;
  using enum TCommandId;
  struct TCase {
    const char* Step;
    std::function<void()> Act;
    bool Clear;          // Clear Ghost enabled
    TCommandId Checked;  // StartGame: none of the three
  };
  // Builds a step that offers a ghost and checks whether it is taken. The inner lambda copies the
  // arguments because it runs after this call has returned, when references to them would no
  // longer hold.
  const auto take = [&](const std::string& text, TGhostFrom from, int32_t row, bool taken) {
    return [=, this] { EXPECT_EQ(shell_->RaceGhostText(now_, text, from, row).Taken(), taken); };
  };
  // The rows are one sequence: each starts with the ghost the row before left. So both refused
  // ghosts still expect RaceBest, and starting a game keeps the hall row. A row of the world's
  // hall checks the same command as a local one, and a link checks none of the three.
  const TCase cases[] = {
      {"at start", [] {}, false, StartGame},
      {"clearing nothing does nothing", [&] { shell_->Command(now_, ClearGhost); }, false, StartGame},
      {"the best", take(ghost, TGhostFrom::Best, 1, true), true, RaceBest},
      {"a ghost of other mazes", take(FormatReplay(otherMazes), TGhostFrom::File, 0, false), true, RaceBest},
      {"no replay", take("not a replay", TGhostFrom::File, 0, false), true, RaceBest},
      {"a hall row", take(ghost, TGhostFrom::HallRow, 3, true), true, RaceHallRow},
      {"a game started", [&] { StartPlaying(); }, true, RaceHallRow},
      {"a row of the world's hall", take(ghost, TGhostFrom::World, 7, true), true, RaceHallRow},
      {"a file", take(ghost, TGhostFrom::File, 0, true), true, RaceFile},
      {"a link", take(ghost, TGhostFrom::Link, 0, true), true, StartGame},
      {"cleared", [&] { shell_->Command(now_, ClearGhost); }, false, StartGame},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Step);
    c.Act();
    EXPECT_EQ(shell_->Enabled(ClearGhost), c.Clear);
    EXPECT_EQ(shell_->Race().Race().Chosen(), c.Clear);
    for (const TCommandId id : {RaceBest, RaceHallRow, RaceFile}) {
      EXPECT_TRUE(shell_->Enabled(id));
      EXPECT_EQ(shell_->Checked(id), id == c.Checked) << CommandOf(id).Name;
    }
    EXPECT_TRUE(shell_->Enabled(CopyRaceLink));
  }
  // The list is not cleared between the steps, so this finds the clearing in the last row.
  EXPECT_TRUE(Asked("ghost cleared"));
}

// Refused, a ghost leaves the game in play exactly as the file box paused it.
TEST_P(GameShell, AGhostTextThatIsNoReplayOrCannotBeRacedSaysWhy) {
  // Made first: the demo is made by playing it on the game.
  TReplay otherMazes = DemoReplay(G()), forged = DemoReplay(G());
  // A fixed value, so that its sixteen digits can be looked for in the reason given.
  otherMazes.MazeDigest = 0x0123456789abcdefull;
  forged.Score += 10;
  StartPlaying();
  RunTo(now_ + 3'000 * kMs);
  shell_->Command(now_, TCommandId::RaceFile);
  ASSERT_TRUE(G().Paused);
  const uint64_t before = StateDigest(G(), true);
  struct TCase {
    const char* Name;
    std::string Text;
    bool Unreadable;
    const char* Says;
  };
  // A ghost of other mazes counts as unreadable although its text is a proper replay; the forged
  // one is read and then fails its check.
  const TCase cases[] = {
      {"no replay", "not a replay", true, ""},
      {"other mazes", FormatReplay(otherMazes), true, "0123456789abcdef"},
      {"not as it claims", FormatReplay(forged), false, "This ghost cannot be raced: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TGameShell::TRaceAnswer answer = shell_->RaceGhostText(now_, c.Text, TGhostFrom::File);
    EXPECT_EQ(answer.Unreadable, c.Unreadable);
    EXPECT_FALSE(answer.Reason.empty());
    EXPECT_NE(answer.Reason.find(c.Says), std::string::npos) << answer.Reason;
    // No ghost was chosen before, so a refusal must leave none chosen and Clear Ghost disabled.
    EXPECT_FALSE(shell_->Race().Race().Chosen());
    EXPECT_FALSE(shell_->Enabled(TCommandId::ClearGhost));
    EXPECT_EQ(StateDigest(G(), true), before);
  }
}

TEST(Commands, EveryCommandHasOneNameAndNoShortcutTwice) {
  // One list for the whole table, so a page key is also held against the menu shortcuts, those of
  // its own command included.
  std::vector<TKeyChord> seen;
  for (const TCommand& c : Commands()) {
    TCommandId id{};
    ASSERT_TRUE(CommandNamed(c.Name, id));
    EXPECT_EQ(id, c.Id);
    // Compares addresses: CommandOf has to return the entry of the table itself, not a copy of it.
    EXPECT_EQ(&CommandOf(c.Id), &c);
    for (TKeyChord k : {c.Shortcuts[0], c.Shortcuts[1], c.PageKey}) {
      // A key of 0 marks an unused place, and many commands may share that.
      if (!k.Key) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << c.Name << " " << ChordText(k);
      seen.push_back(k);
      // No page letter steers with the default keys.
      if (!k.Mods) {
        // KeyDirection gives a number below 0 for a key that does not steer. Only keys without
        // modifiers are held to this.
        EXPECT_LT(KeyDirection(k.Key), 0) << c.Name;
      }
    }
  }
}

// A menu's access keys pick one item each, the items of a submenu among themselves.
TEST(Commands, NoTwoItemsOfAMenuShareAnAccessKey) {
  // Each language is checked by itself, since a translation may put the mark before another
  // letter.
  for (const TLanguageInfo& language : Languages()) {
    std::map<std::pair<int, int>, std::vector<std::string>> keys;  // (menu, submenu) -> its items' keys
    for (const TCommand& c : Commands()) {
      const std::string caption = Translate(language.Id, c.Caption);
      const size_t amp = caption.find('&');
      // A caption without a mark has no access key and cannot clash. The second test keeps a mark
      // at the very end from reading past the text.
      if (amp == std::string::npos || amp + 1 >= caption.size()) continue;
      // Lower case, so that a capital and a small letter count as the same key: "How to P&lay"
      // gives "l".
      keys[{static_cast<int>(c.Menu), static_cast<int>(c.Submenu)}].push_back(
          std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(caption[amp + 1])))));
    }
    // The key is itself in the list, so a count of 1 means that no other item of the same menu and
    // submenu has it.
    for (const auto& [menu, seen] : keys)
      for (const std::string& k : seen)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 1)
            << language.Code << " menu " << menu.first << " key " << k;
  }
}

TEST(Commands, ShortcutsAndCaptionsReadAsMenusWriteThem) {
  EXPECT_EQ(ChordText({'S', kmCtrl}), "Ctrl+S");
  // The first plus joins the parts and the second is the key's own sign.
  EXPECT_EQ(ChordText({vkNumpadAdd, kmCtrl}), "Ctrl++");
  EXPECT_EQ(ChordText({vkF11, 0}), "F11");
  EXPECT_EQ(PlainCaption("How to P&lay"), "How to Play");
  // A doubled mark stands for one real "&" and a single one is dropped, so "&&" leaves "&" and
  // "&Pepper" leaves "Pepper".
  EXPECT_EQ(PlainCaption("Salt && &Pepper"), "Salt & Pepper");
}

}  // namespace

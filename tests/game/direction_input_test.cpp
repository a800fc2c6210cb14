// Held steering keys and the stack of directions they leave, and the key press that ends a pause.
#include "direction_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cycle.h"
#include "game.h"
#include "screen_recorder.h"

namespace {

// Notes what ending a pause asks of the screen, and whether the game was still paused then.
class TRecordingHost : public TScreenRecorder {
 public:
  explicit TRecordingHost(const TGame& game) : TScreenRecorder(game), game(game) {}
  void SetPlayfieldVisible(bool visible) override {
    Notes.push_back(std::string(visible ? "show" : "hide") + " playfield" + (game.Paused ? " (paused)" : ""));
  }
  void ShowMessage(std::string_view text) override {
    Notes.push_back(std::string(game.Paused ? "(paused) " : "") + "message \"" + std::string(text) + "\"");
  }
  std::vector<std::string> Notes;

 private:
  const TGame& game;
};

uint16_t KeyCode(const std::string& name) {
  if (name.size() == 1) return static_cast<uint16_t>(name[0]);
  if (name == "Shift") return 16;
  if (name == "Ctrl") return 17;
  if (name == "Space") return 32;
  if (name == "Left") return 37;
  if (name == "Up") return 38;
  if (name == "Right") return 39;
  if (name == "Down") return 40;
  if (name == "PadUp") return 0xCB;
  if (name == "PadDown") return 0xCC;
  if (name == "PadLeft") return 0xCD;
  if (name == "PadRight") return 0xCE;
  if (name == "StickUp") return 0xD3;
  if (name == "StickDown") return 0xD4;
  if (name == "StickRight") return 0xD5;
  if (name == "StickLeft") return 0xD6;
  if (name == "PadA") return 0xC3;
  ADD_FAILURE() << "unknown key " << name;
  return 0;
}

// A script of key events: "+Q" presses Q, "-Q" releases it, "+M*40" is a press auto-repeated 40 times,
// "!" the window losing the keyboard.
void Play(TGame& game, const std::string& script) {
  std::istringstream in(script);
  std::string token;
  while (in >> token) {
    if (token == "!") {
      game.ReleaseAllKeys();
      continue;
    }
    const bool down = token[0] == '+';
    std::string name = token.substr(1);
    int repeat = 1;
    if (const size_t star = name.find('*'); star != std::string::npos) {
      repeat = std::stoi(name.substr(star + 1));
      name = name.substr(0, star);
    }
    for (int i = 0; i < repeat; ++i) {
      if (down) {
        game.DirectionKeyDown(KeyCode(name));
      } else {
        game.DirectionKeyUp(KeyCode(name));
      }
    }
  }
}

std::vector<int32_t> HeldDirections(const TGame& game) {
  return {game.KeyStack + 1, game.KeyStack + 1 + game.KeyCount};
}

class DirectionInput : public ::testing::Test {
 protected:
  void SetUp() override { game.SetGameScreen(&Host); }
  void Play(const std::string& script) { ::Play(game, script); }
  std::vector<int32_t> HeldDirections() const { return ::HeldDirections(game); }
  TGame game;
  TRecordingHost Host{game};
};

TEST_F(DirectionInput, HeldKeysStackUpAndTheLastPressedWins) {
  struct TCase {
    const char* keys;
    std::vector<int32_t> held;  // entries 1..KeyCount, oldest first
  };
  const TCase cases[] = {
      {"", {}},
      {"+Q", {dirUp}},
      {"+Q +M", {dirUp, dirRight}},
      {"+Q +M -M", {dirUp}},
      {"+Q +M -M -Q", {}},
      {"+Q +M -Q", {dirRight}},  // a release takes its direction off the middle too
      {"+A +N -A", {dirLeft}},
      {"+N +Q +M +A", {dirLeft, dirUp, dirRight, dirDown}},
      {"+N +Q +M +A -Q -M", {dirLeft, dirDown}},
      {"-M", {}},  // a key released that was never held
      {"+Q -M", {dirUp}},
      {"+M*40", {dirRight}},  // auto-repeat
      {"+M*40 -M", {}},
      {"+N*3 +Q*3", {dirLeft, dirUp}},
      {"+Q +W +S +Space +Shift +Ctrl", {dirUp}},
      {"+Q -Left -W -Space -Shift", {dirUp}},
      // The arrow keys steer as the letters do, in the same stack.
      {"+Left", {dirLeft}},
      {"+Up +Right", {dirUp, dirRight}},
      {"+Up +Right -Right +Down", {dirUp, dirDown}},
      {"+Q +Right -Q", {dirRight}},
      {"+Down*40", {dirDown}},
      {"+N +Left", {dirLeft}},  // one direction, one entry
      {"+N +Left -Left", {}},   // so either key's release lets go of it
      // A gamepad's d-pad and stick, which the page's touch pad and drags use too.
      {"+PadLeft +PadUp +PadRight +PadDown", {dirLeft, dirUp, dirRight, dirDown}},
      {"+StickLeft +StickUp +StickRight +StickDown", {dirLeft, dirUp, dirRight, dirDown}},
      {"+Q +PadRight -PadRight", {dirUp}},
      {"+PadUp +StickLeft -PadUp", {dirLeft}},
      {"+PadA +PadDown*40", {dirDown}},
      // The window lost the keyboard: everything held is let go, and a key still down counts
      // again once it is pressed again or repeats.
      {"+Q +M !", {}},
      {"+Q +M ! -M -Q", {}},
      {"+Q +M ! +M*3", {dirRight}},
      {"+Q ! +M -Q", {dirRight}},
      // Releases that went astray while the window kept the keyboard: the same direction can
      // stand twice, and its release takes every one of them.
      {"+Q +M +Q", {dirUp, dirRight, dirUp}},
      {"+Q +M +Q -Q", {dirRight}},
  };
  for (const TCase& c : cases) {
    game.ResetKeyStack();
    Play(c.keys);
    EXPECT_EQ(HeldDirections(), c.held) << c.keys;
    EXPECT_EQ(game.KeyStack[0], -1) << c.keys;
    EXPECT_EQ(game.KeyStack[game.KeyCount], c.held.empty() ? -1 : c.held.back()) << c.keys << ": the request";
  }
  EXPECT_TRUE(Host.Notes.empty());
}

TEST_F(DirectionInput, LosingTheKeyboardEmptiesAFullStackAndKeepsEntryZero) {
  Play("+Q +M +Q +M +Q +M +Q +M");
  ASSERT_EQ(game.KeyCount, KeyStackCapacity);
  Play("!");
  EXPECT_EQ(game.KeyCount, 0);
  EXPECT_EQ(game.KeyStack[0], -1);
  EXPECT_EQ(game.KeyStack[game.KeyCount], -1) << "the request";
}

// A program driving the game without a window (a test, a benchmark) starts from these resets;
// the bottom entry left at 0 would read as a held Left.
TEST_F(DirectionInput, TheResetsLeaveAnEmptyStackWithNoRequest) {
  const std::pair<const char*, void (TGame::*)()> resets[] = {
      {"ResetModel", &TGame::ResetModel}, {"ResetGame", &TGame::ResetGame}, {"a new game", nullptr}};
  for (const auto& [name, reset] : resets) {
    Play("+Q +M");
    if (reset)
      (game.*reset)();
    else
      game = TGame();
    EXPECT_EQ(game.KeyCount, 0) << name;
    EXPECT_EQ(game.KeyStack[0], -1) << name;
    EXPECT_EQ(game.KeyStack[game.KeyCount], -1) << name << ": the request";
  }
}

TEST_F(DirectionInput, AFullStackDropsItsOldestEntryAndWritesNothingBeyond) {
  game.TimeLimit = 77;  // the variable right after the stack's count
  Play("+Q +M +Q +M +Q +M +Q +M");
  ASSERT_EQ(game.KeyCount, KeyStackCapacity);
  Play("+A");
  EXPECT_EQ(HeldDirections(),
            (std::vector<int32_t>{dirRight, dirUp, dirRight, dirUp, dirRight, dirUp, dirRight, dirDown}));
  Play("+N");
  EXPECT_EQ(HeldDirections(),
            (std::vector<int32_t>{dirUp, dirRight, dirUp, dirRight, dirUp, dirRight, dirDown, dirLeft}));
  EXPECT_EQ(game.KeyStack[0], -1);
  EXPECT_EQ(game.TimeLimit, 77);
  Play("-Q -M");
  EXPECT_EQ(HeldDirections(), (std::vector<int32_t>{dirDown, dirLeft}));
}

TEST_F(DirectionInput, AnyKeyPressEndsThePauseButNoRelease) {
  struct TCase {
    const char* keys;
    std::vector<int32_t> held;
    bool pausedAfter;
  };
  const TCase cases[] = {
      {"+M", {dirRight}, false},  // shown again and steering at once
      {"+Shift", {}, false},     {"+Space", {}, false}, {"-M", {}, true},
      {"-Shift", {}, true},      {"!", {}, true},  // losing the keyboard is no key press
  };
  for (const TCase& c : cases) {
    game.ResetKeyStack();
    Host.Notes.clear();
    game.Paused = true;
    Play(c.keys);
    EXPECT_EQ(game.Paused, c.pausedAfter) << c.keys;
    EXPECT_EQ(HeldDirections(), c.held) << c.keys;
    const std::vector<std::string> resumed = {"show playfield (paused)", "message \"\""};
    EXPECT_EQ(Host.Notes, c.pausedAfter ? std::vector<std::string>{} : resumed) << c.keys;
  }
}

TEST_F(DirectionInput, AReleaseWhilePausedStillLetsGoOfTheDirection) {
  Play("+Q +M");
  game.Paused = true;
  Play("-M");
  EXPECT_EQ(HeldDirections(), std::vector<int32_t>{dirUp});
  EXPECT_TRUE(game.Paused);
  Play("+M");
  EXPECT_FALSE(game.Paused);
  EXPECT_EQ(HeldDirections(), (std::vector<int32_t>{dirUp, dirRight}));
}

TEST_F(DirectionInput, KeysPressedOutsideAPauseLeaveTheScreenAlone) {
  Play("+M +Shift +Space -M");
  EXPECT_TRUE(Host.Notes.empty());
  EXPECT_FALSE(game.Paused);
}

}  // namespace

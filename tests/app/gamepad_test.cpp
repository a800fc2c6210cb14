// A gamepad on the real window, made inside the program as SDL's virtual joystick: held as keys
// are held, A and Start to start and play on, Back to pause, plugged out while held.
#include <gtest/gtest.h>

#include <QTest>

#include "cycle.h"
#include "gamepad.h"
#include "playfield.h"
#include "window_fixture.h"

namespace {

class Gamepad : public TMainWindowTest {
 protected:
  void SetUp() override {
    TMainWindowTest::SetUp();
    CreateAndShow();
    Window->Pads->AttachTestPad();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window->Pads->Connected() == 1; }, 2000)) << "no virtual pad";
  }
  void TearDown() override {
    if (Window && Window->Pads) Window->Pads->DetachTestPad();
    TMainWindowTest::TearDown();
  }
  void Set(TPadControl control, bool held) { Window->Pads->SetTestPadControl(control, held); }
  void Press(TPadControl control) {
    Set(control, true);
    QTest::qWait(60);
    Set(control, false);
    QTest::qWait(60);
  }
  // The request the snake would get: the top of the key stack.
  int32_t Request() const { return Game().KeyStack[Game().KeyCount]; }
  bool RequestBecomes(int32_t dir) const {
    return QTest::qWaitFor([this, dir] { return Request() == dir; }, 2000);
  }
};

TEST_F(Gamepad, TheDPadAndTheStickAreHeldAsKeysAndTheLastPressedWins) {
  const struct {
    TPadControl control;
    bool held;
    int32_t request;  // after the change
  } steps[] = {
      {TPadControl::DPadUp, true, dirUp},      {TPadControl::StickRight, true, dirRight},
      {TPadControl::StickRight, false, dirUp}, {TPadControl::DPadLeft, true, dirLeft},
      {TPadControl::DPadUp, false, dirLeft},   {TPadControl::DPadLeft, false, -1},
      {TPadControl::StickDown, true, dirDown}, {TPadControl::StickDown, false, -1},
  };
  for (const auto& s : steps) {
    Set(s.control, s.held);
    EXPECT_TRUE(RequestBecomes(s.request))
        << "control " << static_cast<int>(s.control) << (s.held ? " held" : " let go") << ": request " << Request()
        << ", not " << s.request;
  }
  // A key and the pad share the one stack.
  QTest::keyPress(Widget(), Qt::Key_Q);
  Set(TPadControl::DPadRight, true);
  EXPECT_TRUE(RequestBecomes(dirRight));
  Set(TPadControl::DPadRight, false);
  EXPECT_TRUE(RequestBecomes(dirUp)) << "the key held before the pad";
  QTest::keyRelease(Widget(), Qt::Key_Q);
}

TEST_F(Gamepad, AStartsAGameBackPausesAndAOrStartPlaysOn) {
  ASSERT_EQ(Game().GameState, gsIdle);
  Press(TPadControl::A);
  ASSERT_TRUE(QTest::qWaitFor([this] { return Game().GameState == gsReady; }, 2000)) << "A starts a game";
  Press(TPadControl::A);
  EXPECT_EQ(Game().GameState, gsReady) << "A during a game starts no other";
  EXPECT_FALSE(Game().Paused);
  for (TPadControl playOn : {TPadControl::A, TPadControl::Start}) {
    Press(TPadControl::Back);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Game().Paused; }, 2000)) << "Back pauses";
    EXPECT_EQ(Window->LastMessage(), "PAUSE (HIT A KEY)");
    Press(TPadControl::Back);
    EXPECT_TRUE(Game().Paused) << "Back again keeps the pause";
    Press(playOn);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Game().Paused; }, 2000))
        << "control " << static_cast<int>(playOn) << " plays on";
  }
}

// Plugged out with the d-pad held: the direction is let go, as a key released; no pad is left.
TEST_F(Gamepad, APadPluggedOutLetsGoOfWhatItHeld) {
  Set(TPadControl::DPadLeft, true);
  ASSERT_TRUE(RequestBecomes(dirLeft));
  Window->Pads->DetachTestPad();
  EXPECT_TRUE(RequestBecomes(-1));
  EXPECT_EQ(Window->Pads->Connected(), 0);
  Window->Pads->AttachTestPad();
  EXPECT_TRUE(QTest::qWaitFor([this] { return Window->Pads->Connected() == 1; }, 2000)) << "plugged in again";
}

}  // namespace

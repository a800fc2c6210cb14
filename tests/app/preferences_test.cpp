// The preferences box on real widgets: a key another direction or a command has is refused with
// its reason, the choices steer and are kept in the settings file, a bad value there is the
// default with its line kept, and Start Game asks when the player wants it to.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <string>

#include "direction_input.h"
#include "playfield.h"
#include "preferences.h"
#include "window_fixture.h"

namespace {

class Preferences : public TMainWindowTest {
 protected:
  // Opens the box, runs `inside` on it, then closes it with OK (or Cancel).
  void InBox(const std::function<void(TFM_Preferences&)>& inside, bool ok = true) {
    auto ran = OnModalBox([&](QWidget*) {
      TFM_Preferences& box = *Window->Preferences->Box();
      inside(box);
      (ok ? box.BT_OK : box.BT_Cancel).Click();
    });
    Window->Preferences->PreferencesItem.Click();
    ASSERT_TRUE(*ran) << "no preferences box came up";
  }
  static void Type(TFM_Preferences& box, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QtWidgetOf(box), key, mods);
  }
};

TEST_F(Preferences, AKeyThatAnotherDirectionOrACommandHasIsShownAndRefused) {
  CreateAndShow();
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* problem;
    const char* leftKey;  // what the first key of Left shows afterwards
  } cases[] = {
      {"up's key", Qt::Key_Q, Qt::NoModifier, "Q steers up already.", "N"},
      {"down's arrow", Qt::Key_Down, Qt::NoModifier, "Down steers down already.", "N"},
      {"Full Screen's key", Qt::Key_F11, Qt::NoModifier, "F11 switches full screen.", "N"},
      {"the number pad", Qt::Key_6, Qt::KeypadModifier, "The number pad steers already.", "N"},
      {"with Ctrl", Qt::Key_J, Qt::ControlModifier, "Steering keys are pressed alone.", "N"},
      {"a free letter", Qt::Key_J, Qt::NoModifier, "", "J"},
      {"a digit", Qt::Key_5, Qt::NoModifier, "", "5"},
  };
  for (const auto& c : cases) {
    InBox(
        [&](TFM_Preferences& box) {
          box.BT_Key[0][0]->Click();
          EXPECT_EQ(box.BT_Key[0][0]->Caption(), "Press a key") << c.name;
          Type(box, c.key, c.mods);
          EXPECT_EQ(box.LAB_Problem.Caption(), c.problem) << c.name;
          EXPECT_EQ(box.BT_Key[0][0]->Caption(), c.leftKey) << c.name;
          EXPECT_EQ(box.Listening(), -1) << c.name;
        },
        false);
  }
  // A key of no use (Shift alone too) is said, and the box waits on for one that steers.
  InBox([&](TFM_Preferences& box) {
    box.BT_Key[1][1]->Click();
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Tab, Qt::Key_Space}) {
      Type(box, key);
      EXPECT_EQ(box.LAB_Problem.Caption(), "This key cannot steer.") << key;
      EXPECT_EQ(box.Listening(), 3) << key;
    }
    Type(box, Qt::Key_K);
    EXPECT_EQ(box.BT_Key[1][1]->Caption(), "K");
    EXPECT_EQ(box.LAB_Problem.Caption(), "");
  });
  EXPECT_EQ(Window->Preferences->Keys().Keys[1], (std::array<uint16_t, 2>{'Q', 'K'}));
  // Escape closes the box as Cancel does: nothing chosen in it counts.
  InBox(
      [&](TFM_Preferences& box) {
        box.BT_Key[1][1]->Click();
        Type(box, Qt::Key_L);
        Type(box, Qt::Key_Escape);
        EXPECT_FALSE(box.Visible());
      },
      false);
  EXPECT_EQ(Window->Preferences->Keys().Keys[1], (std::array<uint16_t, 2>{'Q', 'K'}));
}

TEST_F(Preferences, ChosenKeysSteerAndEveryChoiceComesBackFromTheFile) {
  CreateAndShow();
  InBox([&](TFM_Preferences& box) {
    box.BT_Key[0][0]->Click();
    Type(box, Qt::Key_J);  // J instead of N for left
    box.BT_Key[3][0]->Click();
    Type(box, Qt::Key_N);  // and N steers down now
    box.TB_Volume.SetPosition(40);
    box.CB_AskBeforeNewGame.SetChecked(true);
  });
  QWidget* w = Widget();
  QTest::keyPress(w, Qt::Key_J);
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirLeft);
  QTest::keyPress(w, Qt::Key_N);
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirDown);
  QTest::keyRelease(w, Qt::Key_N);
  QTest::keyRelease(w, Qt::Key_J);
  // On a Russian layout the key at the US J's place gives Cyrillic O: it steers as J does.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent cyrillic(type, 0x041E, Qt::NoModifier, 44, 0, 0, QString(QChar(0x043E)));
    QApplication::sendEvent(w, &cyrillic);
    if (type == QEvent::KeyPress) {
      EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirLeft) << "by its place";
    }
  }
  EXPECT_EQ(Game().KeyCount, 0);
  QTest::keyPress(w, Qt::Key_Left, Qt::KeypadModifier);  // the number pad steers still
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirLeft);
  QTest::keyRelease(w, Qt::Key_Left, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(Window->Sounds->Effects.Volume(), 0.4);

  Window->SaveForSessionEnd();
  const std::string file = ReadFile(SettingsPath());
  for (const char* line : {"KeysLeft=J,Left", "KeysUp=Q,Up", "KeysDown=N,Down", "Volume=40", "AskBeforeNewGame=1"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  Window.reset();
  CreateAndShow();
  TPreferenceValues expected;
  expected.Keys.Keys[0] = {'J', vkArrowLeft};
  expected.Keys.Keys[3] = {'N', vkArrowDown};
  expected.Volume = 40;
  expected.AskBeforeNewGame = true;
  InBox([&](TFM_Preferences& box) { EXPECT_TRUE(box.Values() == expected); }, false);
}

TEST_F(Preferences, ABadValueIsTheDefaultAndItsLineStays) {
  const std::string bad =
      "[main]\nKeysLeft=N,Q\nKeysUp=Q,Up\nKeysRight=M,Right\nKeysDown=A,Down\nVolume=150\n"
      "AskBeforeNewGame=yes\n";
  WriteFile(SettingsPath(), bad);
  CreateAndShow();
  InBox([&](TFM_Preferences& box) { EXPECT_TRUE(box.Values() == TPreferenceValues()); }, false);
  QTest::keyPress(Widget(), Qt::Key_N);
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirLeft);
  QTest::keyRelease(Widget(), Qt::Key_N);
  Window->SaveForSessionEnd();
  const std::string file = ReadFile(SettingsPath());
  for (const char* line : {"KeysLeft=N,Q", "Volume=150", "AskBeforeNewGame=yes"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
}

TEST_F(Preferences, StartGameAsksBeforeDroppingAGameInPlayOnlyWhenChosen) {
  for (bool ask : {false, true})
    for (bool drop : {false, true}) {
      if (!ask && !drop) continue;
      WriteFile(SettingsPath(), std::string("[main]\nAskBeforeNewGame=") + (ask ? "1" : "0") + "\n");
      CreateAndShow();
      Window->Start1.Click();
      for (int i = 0; i < 200 && Game().GameState != gsPlaying; ++i) Game().TM_MainTimerTimer();
      ASSERT_EQ(Game().GameState, gsPlaying);
      for (int i = 0; i < 20; ++i) Game().TM_MainTimerTimer();
      const int steps = Game().StepTicks;
      bool asked = false;
      // Unasked, Start Game goes on at once: no box to answer.
      auto answered = ask ? OnModalBox([&](QWidget* box) {
        asked = BoxText(box) == DropGameText;
        box->findChild<QPushButton*>(drop ? "OK" : "No")->click();
      })
                          : nullptr;
      Window->Start1.Click();
      if (ask) {
        EXPECT_TRUE(*answered);
        EXPECT_TRUE(asked);
      }
      // Dropped, a new game gets ready; kept, the game goes on from where it was, paused.
      EXPECT_EQ(Game().GameState, drop ? gsReady : gsPlaying) << ask << drop;
      if (!drop) {
        EXPECT_TRUE(Game().Paused);
        EXPECT_EQ(Game().StepTicks, steps);
      }
      Window.reset();
    }
}

}  // namespace

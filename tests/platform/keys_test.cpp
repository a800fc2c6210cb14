// Key events as the game's handlers get them: key codes, repeats, preview and menu shortcuts.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "qt_bridge.h"
#include "widget_fixture.h"

namespace {

struct TKeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  uint16_t expected;
};

// Key events want the application's keyboard device.
class KeyCodes : public WidgetTest {};

TEST_F(KeyCodes, AreTheKeysNotTheCharacters) {
  const TKeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 65},
      {Qt::Key_A, Qt::ShiftModifier, "A", 65},
      {Qt::Key_N, Qt::NoModifier, "N", 78},     // Caps Lock on
      {Qt::Key_M, Qt::ShiftModifier, "m", 77},  // Caps Lock and Shift
      {Qt::Key_Z, Qt::ControlModifier, "\x1a", 90},
      {Qt::Key_0, Qt::NoModifier, "0", '0'},
      {Qt::Key_5, Qt::KeypadModifier, "5", '5'},
      {Qt::Key_Left, Qt::NoModifier, "", VK_LEFT},
      {Qt::Key_Up, Qt::NoModifier, "", VK_UP},
      {Qt::Key_Right, Qt::NoModifier, "", VK_RIGHT},
      {Qt::Key_Down, Qt::NoModifier, "", VK_DOWN},
      // The number pad's arrows, Num Lock off.
      {Qt::Key_Left, Qt::KeypadModifier, "", VK_NUMPAD4},
      {Qt::Key_Up, Qt::KeypadModifier, "", VK_NUMPAD8},
      {Qt::Key_Right, Qt::KeypadModifier, "", VK_NUMPAD6},
      {Qt::Key_Down, Qt::KeypadModifier, "", VK_NUMPAD2},
      // The same keys with Num Lock on; the pad's other digits stay digits.
      {Qt::Key_4, Qt::KeypadModifier, "4", VK_NUMPAD4},
      {Qt::Key_8, Qt::KeypadModifier, "8", VK_NUMPAD8},
      {Qt::Key_6, Qt::KeypadModifier, "6", VK_NUMPAD6},
      {Qt::Key_2, Qt::KeypadModifier, "2", VK_NUMPAD2},
      {Qt::Key_4, Qt::NoModifier, "4", '4'},
      // The zoom's keys: "=" and "-" with or without Shift, and the number pad's + and -.
      {Qt::Key_Equal, Qt::NoModifier, "=", VK_OEM_PLUS},
      {Qt::Key_Plus, Qt::ShiftModifier, "+", VK_OEM_PLUS},
      {Qt::Key_Minus, Qt::NoModifier, "-", VK_OEM_MINUS},
      {Qt::Key_Underscore, Qt::ShiftModifier, "_", VK_OEM_MINUS},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", VK_ADD},
      {Qt::Key_Minus, Qt::KeypadModifier, "-", VK_SUBTRACT},
      // Keys the game tells no apart.
      {Qt::Key_Shift, Qt::ShiftModifier, "", VK_NONAME},
      {Qt::Key_Control, Qt::ControlModifier, "", VK_NONAME},
      {Qt::Key_Space, Qt::NoModifier, " ", VK_NONAME},
      {Qt::Key_Return, Qt::NoModifier, "\r", VK_NONAME},
      {Qt::Key_F1, Qt::NoModifier, "", VK_NONAME},
      // The keys of full screen.
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE},
      {Qt::Key_F11, Qt::NoModifier, "", VK_F11},
      {Qt::Key_Comma, Qt::NoModifier, ",", VK_NONAME},
      {Qt::Key_Adiaeresis, Qt::NoModifier, "\xc3\xa4", VK_NONAME},
  };
  for (const TKeyCase& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
    EXPECT_EQ(VirtualKeyOf(event), c.expected) << "Qt key " << c.key;
  }
}

// A letter key on a Latin layout is the letter it gives, wherever the layout puts it; on a layout
// without Latin letters it is the letter a US keyboard has in its place.
TEST_F(KeyCodes, LetterKeysGoByTheLetterOrWithoutALatinOneByTheirPlace) {
  struct TPlaceCase {
    const char* layout;
    int key;           // as Qt names it: the capital of the letter the layout gives
    quint32 scanCode;  // the key's place
    uint16_t expected;
  };
  const TPlaceCase cases[] = {
      {"us, N", Qt::Key_N, 57, 'N'},
      {"fr, the A at the US Q's place", Qt::Key_A, 24, 'A'},
      {"fr, the Q at the US A's place", Qt::Key_Q, 38, 'Q'},
      {"fr, the comma at the US M's place", Qt::Key_Comma, 58, VK_NONAME},
      {"fr, the M right of L", Qt::Key_M, 47, 'M'},
      {"dvorak, the B at the US N's place", Qt::Key_B, 57, 'B'},
      {"ru, Cyrillic TE at the US N's place", 0x0422, 57, 'N'},
      {"ru, Cyrillic SHORT I at the US Q's place", 0x0419, 24, 'Q'},
      {"ru, Cyrillic SOFT SIGN at the US M's place", 0x042C, 58, 'M'},
      {"ru, Cyrillic EF at the US A's place", 0x0424, 38, 'A'},
      {"ru, Cyrillic HA at the US bracket's place", 0x0425, 34, VK_NONAME},
      {"gr, Greek NU at the US N's place", 0x039D, 57, 'N'},
      {"il, Hebrew SHIN at the US A's place", 0x05E9, 38, 'A'},
      {"tr, a Latin letter of its own at the US E's place", 0x011E, 26, VK_NONAME},
  };
  for (const TPlaceCase& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.scanCode, 0, 0);
    EXPECT_EQ(VirtualKeyOf(event), c.expected) << c.layout;
  }
}

TEST(ShiftStateOf, HoldsShiftCtrlAndAlt) {
  const TShiftState all = ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(all.Contains(ssShift) && all.Contains(ssCtrl) && all.Contains(ssAlt));
  EXPECT_EQ(ShiftStateOf(Qt::ControlModifier), TShiftState(ssCtrl));
  EXPECT_TRUE(ShiftStateOf(Qt::KeypadModifier).Empty());
}

// A form like the main window: KeyPreview, a focusable control inside a panel, and a menu.
class KeyForm : public TForm {
 public:
  KeyForm() {
    SetKeyPreview(true);
    SetClientWidth(200);
    SetClientHeight(100);
    Panel.SetBounds(0, 0, 200, 100);
    Button.SetBounds(10, 10, 80, 25);
    Button.SetCaption("&Go");
    Button.OnClick = [this] { Log.push_back("click"); };
    File.SetCaption("&File");
    Start.SetCaption("&Start Game");
    Start.SetShortCut(ShortCut('S', ssCtrl));
    Start.OnClick = [this] { Log.push_back("start"); };
    OnKeyDown = [this](uint16_t& key, TShiftState shift) {
      Log.push_back("down " + std::to_string(key) + (shift.Contains(ssCtrl) ? " ctrl" : "") +
                    (shift.Contains(ssShift) ? " shift" : ""));
      if (key == ZeroKey) key = 0;
    };
    OnKeyUp = [this](uint16_t& key, TShiftState) {
      Log.push_back("up " + std::to_string(key));
      if (key == ZeroKey) key = 0;
    };
    OnDeactivate = [this] { Log.push_back("deactivate"); };
  }

  TPanel Panel{this};
  TButton Button{&Panel};
  TMainMenu Menu1{this};
  TMenuItem File{&Menu1};
  TMenuItem Start{&File};
  std::vector<std::string> Log;
  uint16_t ZeroKey = 0xFFFF;  // a key the form keeps from its controls
};

class FormKeys : public WidgetTest {
 protected:
  void SetUp() override {
    form = NewForm<KeyForm>();
    ASSERT_TRUE(ShowAndActivate(*form));
    form->Button.SetFocus();
    button = QtWidgetOf(form->Button);
    ASSERT_TRUE(button->hasFocus());
  }

  void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, bool autoRepeat) {
    QKeyEvent event(type, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(button, &event);
  }

  using Log = std::vector<std::string>;
  TFormPtr<KeyForm> form;
  QWidget* button = nullptr;
};

TEST_F(FormKeys, PreviewSeesAKeySentToAControlOnceAndFirst) {
  // The button ignores letters, so the event climbs to the panel and the window: still one call.
  QTest::keyPress(button, Qt::Key_M);
  QTest::keyRelease(button, Qt::Key_M);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(form->Log, (Log{"down 77", "up 77", "down 252", "click", "up 252"}));
}

TEST_F(FormKeys, AKeyThePreviewZeroesNeverReachesTheControl) {
  form->ZeroKey = VK_NONAME;  // Return
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(form->Log, (Log{"down 252", "up 252"}));
}

TEST_F(FormKeys, ShiftAndCapsLockGiveTheLettersCode) {
  QTest::keyPress(button, Qt::Key_A, Qt::ShiftModifier);  // Qt Test presses Shift first
  // Caps Lock has no modifier of its own in Qt: the capital arrives as text.
  QKeyEvent capsA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "A");
  QApplication::sendEvent(button, &capsA);
  EXPECT_EQ(form->Log, (Log{"down 252 shift", "down 65 shift", "down 65"}));
}

TEST_F(FormKeys, AHeldKeyRepeatsAsKeyDownsOnly) {
  // What X11 and Wayland send for a held M: press, then release+press pairs marked as repeats.
  Send(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, false);
  for (int i = 0; i < 3; ++i) {
    Send(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, true);
    Send(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, true);
  }
  Send(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, false);
  EXPECT_EQ(form->Log, (Log{"down 77", "down 77", "down 77", "down 77", "up 77"}));
}

TEST_F(FormKeys, AMenuShortcutRunsTheCommandAndOnlyItsReleaseReachesTheForm) {
  QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);  // Ctrl down, S down, S up, Ctrl up
  EXPECT_EQ(form->Log, (Log{"down 252 ctrl", "start", "up 83", "up 252"}));
}

// Qt looks a shortcut up by the letter its key gives; on a Russian layout Ctrl and the key at the
// US S's place give Cyrillic YERU, which no shortcut names.
TEST_F(FormKeys, OnALayoutWithoutLatinLettersAShortcutGoesByItsKeysPlace) {
  const auto send = [this](QEvent::Type type, int key, quint32 scanCode) {
    QKeyEvent event(type, key, Qt::ControlModifier, scanCode, 0, 0);
    QApplication::sendEvent(button, &event);
  };
  send(QEvent::KeyPress, 0x042B, 39);
  send(QEvent::KeyRelease, 0x042B, 39);
  send(QEvent::KeyPress, 0x0422, 57);  // Cyrillic TE at the US N's place: no shortcut there
  EXPECT_EQ(form->Log, (Log{"start", "up 83", "down 78 ctrl"}));
}

TEST_F(FormKeys, ACtrlLetterThatIsNoShortcutReachesOnKeyDown) {
  QTest::keyPress(button, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(form->Log, (Log{"down 252 ctrl", "down 78 ctrl"}));
}

TEST_F(FormKeys, ShortcutsWorkWhereverTheFormHasTheKeyboard) {
  // Focus on the window itself, not on a control.
  QWidget* window = QtWidgetOf(*form);
  button->clearFocus();
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(form->Log, (Log{"down 252 ctrl", "start", "up 83", "up 252"}));
}

// Key releases go to whatever has the keyboard, so the form is told each time it loses it.
TEST_F(FormKeys, LosingTheKeyboardIsReportedButMovingItInsideTheFormIsNot) {
  QWidget* window = QtWidgetOf(*form);
  window->setFocus();  // from the button to the window itself
  EXPECT_EQ(form->Log, Log{});

  struct TCase {
    const char* name;
    std::function<QWidget*()> takeTheKeyboard;  // returns the window that has it now
  };
  auto other = NewForm<TForm>();
  QWidget plainWindow;  // like another program's window: no form behind it
  plainWindow.resize(80, 40);
  const TCase cases[] = {
      {"another form",
       [&] {
         other->Show();
         return QtWidgetOf(*other);
       }},
      {"a window that is no form",
       [&] {
         plainWindow.show();
         plainWindow.activateWindow();
         return static_cast<QWidget*>(&plainWindow);
       }},
  };
  for (const TCase& c : cases) {
    form->Log.clear();
    QWidget* taker = c.takeTheKeyboard();
    ASSERT_TRUE(QTest::qWaitForWindowActive(taker)) << c.name;
    EXPECT_EQ(form->Log, Log{"deactivate"}) << c.name;
    taker->hide();
    ASSERT_TRUE(ShowAndActivate(*form)) << c.name;
  }

  // A menu that opens has the keyboard while the form stays the active window.
  form->Log.clear();
  auto* menu = QtWidgetOf(*form)->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_EQ(form->Log, Log{"deactivate"});
  menu->close();
}

}  // namespace

// The main window on real widgets: its layout, what start-up leaves on the screen, the menu, the
// pause, real key events, the confirmed quit with the settings it writes, help and About.
#include "main_window.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/widget_fixture.h"
#include "about_box.h"
#include "cycle.h"
#include "led_display.h"
#include "message_board.h"
#include "playfield.h"
#include "qt_bridge.h"
#include "resource_bitmap.h"
#include "session_end.h"
#include "settings.h"
#include "window_fixture.h"

namespace {

std::vector<int> BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// The board as it looks showing `text` (empty: the bare dot pattern).
std::unique_ptr<TBitmap> BoardShowing(std::string_view text) {
  TLedDisplay display;
  SetUpLedBoard(display, LoadFromResourceName);
  auto board = std::make_unique<TBitmap>(LedBoardWidth, LedBoardHeight);
  display.ClearBoard(board->Canvas());
  if (!text.empty()) display.PutText(board->Canvas(), text, 0, 0, 1, LedTextOffsetX, LedTextOffsetY);
  return board;
}

std::unique_ptr<TBitmap> Resource(const std::string& name) {
  auto bitmap = std::make_unique<TBitmap>();
  LoadFromResourceName(*bitmap, name);
  return bitmap;
}

// What a box said and looked like when it came up.
struct TBoxSeen {
  std::string Title;
  std::string Text;
  std::vector<std::string> Buttons;
  bool HasIcon = false;
};

TBoxSeen Look(QWidget* box) {
  return {box->windowTitle().toStdString(), BoxText(box), ButtonRow(box), box->findChild<QWidget*>("icon") != nullptr};
}

void Press(QWidget* box, const char* button) {
  auto* b = box->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

class MainWindow : public TMainWindowTest {
 protected:
  // Start Game and the ready phase run by hand, so the snake is moving when this returns.
  void StartPlaying() {
    Window->Start1.Click();
    for (int i = 0; i < 200 && Game().GameState != gsPlaying; ++i) Game().TM_MainTimerTimer();
    ASSERT_EQ(Game().GameState, gsPlaying);
    // The window's timer wakes only for ticks with work; it takes its next wake from the game as
    // the ticks by hand left it.
    Window->TM_MainTimer.OnTimer();
  }

  // Whether the snake leaves (x, y) while the event loop runs, as the window's timers drive it.
  bool SnakeMovesOn(int32_t x, int32_t y) const {
    return QTest::qWaitFor([this, x, y] { return Game().HeadX != x || Game().HeadY != y; }, 5000);
  }
};

TEST_F(MainWindow, PlacesEveryControlOfItsLayout) {
  Create();
  struct TCase {
    const char* name;
    const TControl& control;
    const TWinControl* parent;
    std::vector<int> bounds;
  };
  const TCase cases[] = {
      {"PAN_Playfield", Window->PAN_Playfield, Window.get(), {120, 8, 209, 225}},
      {"IM_PlayField", Window->IM_PlayField, &Window->PAN_Playfield, {10, 7, 190, 210}},
      {"Panel2", Window->Panel2, Window.get(), {8, 8, 105, 225}},
      {"Panel1", Window->Panel1, Window.get(), {8, 240, 321, 38}},
      {"IM_Table", Window->IM_Table, &Window->Panel1, {6, 4, 309, 29}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.control.Parent(), c.parent) << c.name;
    EXPECT_EQ(BoundsOf(c.control), c.bounds) << c.name;
  }
  for (const TPanel* panel : {&Window->PAN_Playfield, &Window->Panel2, &Window->Panel1}) {
    EXPECT_EQ(panel->Color(), clBtnFace());
    EXPECT_EQ(panel->BevelOuter(), bvRaised);
  }
  EXPECT_EQ(Window->Caption(), "zUMbRAX");
  EXPECT_EQ(Window->Color(), clTeal);
  EXPECT_TRUE(Window->KeyPreview());
  EXPECT_EQ(Window->BorderStyle(), bsSizeable);
  // The contents reach to 329 x 278 with 8 pixels of margin at the left and the top.
  EXPECT_GE(Window->ClientWidth(), 329);
  EXPECT_GE(Window->ClientHeight(), 278);
  EXPECT_EQ(Window->IM_PlayField.Picture().Width(), 190);
  EXPECT_EQ(Window->IM_Table.Picture().Width(), 309);

  EXPECT_EQ(Window->TM_MainTimer.Interval(), 50u);
  EXPECT_TRUE(Window->TM_MainTimer.Enabled());
}

TEST_F(MainWindow, ShowsTheIntroAndTheWelcomeOnScreenAtTheirPlaces) {
  CreateAndShow();
  const QImage client = QtClientOf(*Window)->grab().toImage();
  auto pixel = [&](int x, int y) { return static_cast<TColor>(client.pixel(x, y) & 0xFFFFFF); };
  const auto intro = Resource("intro");
  const auto welcome = BoardShowing(WelcomeText);
  // IM_PlayField at (120 + 10, 8 + 7), IM_Table at (8 + 6, 240 + 4) of the client area.
  int wrong = 0;
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 190; ++x) wrong += pixel(130 + x, 15 + y) != intro->Pixel(x, y);
  EXPECT_EQ(wrong, 0) << "pixels of the maze view that are not the intro picture";
  wrong = 0;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 309; ++x) wrong += pixel(14 + x, 244 + y) != welcome->Pixel(x, y);
  EXPECT_EQ(wrong, 0) << "pixels of the board that are not the welcome text";
  EXPECT_EQ(pixel(3, 3), clTeal) << "the window's margin";
}

TEST_F(MainWindow, StartUpReadsTheSettingsAndLeavesTheGameWaiting) {
  WriteFile(SettingsPath(), "[MAIN]\nleft=33\nTOP=44\nHiScore=5000\nHi2=25\n");
  Create();
  EXPECT_EQ(Window->ProgramDir, ProgramDir());
  EXPECT_EQ(Application.HelpFile(), ProgramDir() + "zumbrax.hlp");
  EXPECT_EQ(Window->Left(), 33);
  EXPECT_EQ(Window->Top(), 44);
  EXPECT_EQ(Game().HiScore, 5000);
  EXPECT_EQ(Game().KeyCount, 0);
  EXPECT_EQ(Game().KeyStack[0], -1);
  EXPECT_EQ(Window->LastMessage(), "") << "the welcome text is not remembered";
  EXPECT_TRUE(SamePixels(Window->IM_PlayField.Picture(), *Resource("intro")));
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing(WelcomeText)));
  EXPECT_EQ(&Game().GameScreen(), &Window->View);
  EXPECT_EQ(Game().GameState, gsIdle);
  EXPECT_FALSE(Window->Visible()) << "made hidden";

  EXPECT_EQ(Window->LAB_HiScore.Caption(), "00000000") << "filled in by the show";
  ASSERT_TRUE(ShowAndActivate(*Window));
  EXPECT_EQ(Window->LAB_HiScore.Caption(), "00005000");
  EXPECT_EQ(Window->Left(), 33);
  EXPECT_EQ(Window->Top(), 44);
}

TEST_F(MainWindow, WithoutASettingsFileOpensAtTwentyTwentyWithTheDefaultHighScore) {
  CreateAndShow();
  EXPECT_EQ(Window->Left(), 20);
  EXPECT_EQ(Window->Top(), 20);
  EXPECT_EQ(Window->LAB_HiScore.Caption(), "00002000");
  // An empty text before any other leaves the welcome text up.
  Window->View.ShowMessage("");
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing(WelcomeText)));
}

TEST_F(MainWindow, FindsItsFilesBesideTheRunningProgram) {
  Window = NewForm<TFM_Main>();
  EXPECT_EQ(Window->ProgramDir, std::string(ZUMBRAX_BINARY_DIR) + "/bin/");
  EXPECT_EQ(Application.HelpFile(), Window->ProgramDir + "zumbrax.hlp");
}

// An installed copy keeps its help file apart from the program; a copy unpacked in a folder of its
// own keeps it beside, and that one wins wherever both exist.
class HelpFileLookup : public TFileFixture {};

TEST_F(HelpFileLookup, TakesTheOneBesideTheProgramThenTheInstalledOne) {
  struct TCase {
    bool beside, installed, expectInstalled;
  };
  const TCase cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
  int n = 0;
  for (const TCase& c : cases) {
    const std::string programDir = PathOf("case" + std::to_string(n++) + "/bin/");
    const std::filesystem::path installed =
        (std::filesystem::path(programDir) / SharedDataDir / "zumbrax.hlp").lexically_normal();
    std::filesystem::create_directories(programDir);
    std::filesystem::create_directories(installed.parent_path());
    if (c.beside) WriteFile(programDir + "zumbrax.hlp", "beside");
    if (c.installed) WriteFile(installed.string(), "installed");
    EXPECT_EQ(HelpFilePath(programDir), c.expectInstalled ? installed.string() : programDir + "zumbrax.hlp")
        << "beside " << c.beside << ", installed " << c.installed;
  }
}

TEST(DirectoryOf, KeepsTheLastSeparator) {
  struct TCase {
    const char* path;
    const char* dir;
  };
  for (const TCase& c : {TCase{"/home/ann/.local/lib/zumbrax/zumbrax", "/home/ann/.local/lib/zumbrax/"},
                         TCase{"/zumbrax", "/"}, TCase{"/a b/c.d/zumbrax", "/a b/c.d/"}, TCase{"zumbrax", ""}})
    EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
}

TEST_F(MainWindow, MenuHasItsCommandsCaptionsAndShortcuts) {
  Create();
  EXPECT_EQ(Window->Menu(), &Window->MainMenu1);
  EXPECT_EQ(Window->File1.Caption(), "&File");
  EXPECT_EQ(Window->ViewMenu.Caption(), "&View");
  EXPECT_EQ(Window->Help1.Caption(), "&Help");
  struct TCase {
    const TMenuItem& item;
    const char* caption;
    const char* shortCut;
  };
  const TCase cases[] = {
      {Window->Start1, "&Start Game", "Ctrl+S"},
      {Window->Pause1, "&Pause", "Ctrl+P"},
      {Window->Quit1, "&Quit", "Ctrl+Q"},
      {Window->Help2, "&Help", "Ctrl+H"},
      {Window->HowtoPlay1, "How to P&lay", "Ctrl+L"},
      {Window->Info1, "&About ...", "Ctrl+A"},
      {Window->ZoomInItem, "Zoom &In", "Ctrl++"},
      {Window->ZoomOutItem, "Zoom &Out", "Ctrl+-"},
      {Window->ActualSizeItem, "&Actual Size", "Ctrl+0"},
      {Window->FullScreenItem, "&Full Screen", "F11"},
      {Window->SoundItem, "&Sound", "Ctrl+M"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.item.Caption(), c.caption);
    EXPECT_EQ(QtActionOf(c.item)->shortcut(), QKeySequence(c.shortCut)) << c.caption;
  }
  EXPECT_EQ(QtActionOf(Window->ZoomInItem)->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}));
  // The bar and the menus in their order, as the player sees them.
  QMenuBar* bar = QtWidgetOf(*Window)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QStringList seen;
  for (QAction* menu : bar->actions()) {
    seen << menu->text();
    if (menu->menu())
      for (QAction* item : menu->menu()->actions()) {
        seen << "  " + item->text();
        if (item->menu() && item->text() == "&Race Ghost")
          for (QAction* inner : item->menu()->actions()) seen << "    " + inner->text();
      }
  }
  EXPECT_EQ(seen.join("|").toStdString(),
            "&File|  &Start Game|  &Pause|  &Quit|"
            "&Game|  Watch &Last Game|  &Watch Replay...|  &Save Last Game As...|  Watch &Demo|  &Hall of Fame...|  "
            "&Race Ghost|    Race My &Best|    Race a &Hall of Fame Row...|    Race a Replay &File...|    &Clear Ghost|"
            "&View|  Zoom &In|  Zoom &Out|  &Actual Size|  &Full Screen|  &Sound|  &Language|  &Preferences...|"
            "&Help|  &Help|  How to P&lay|  &About ...");
  // Each command sits where the table says: its menu, or the submenu the table names in it.
  for (const TCommand& c : Commands()) {
    if (!(c.Where & onDesktop)) continue;
    SCOPED_TRACE(c.Name);
    TMenuItem* item = Window->ItemOf(c.Id);
    ASSERT_NE(item, nullptr);
    const QMenu* menu = nullptr;
    for (QObject* shown : QtActionOf(*item)->associatedObjects())
      if (!menu) menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(menu, nullptr);
    const std::string title = menu->title().toStdString();
    EXPECT_EQ(title, c.Submenu == TSubmenuId::None ? MenuCaption(c.Menu) : SubmenuCaption(c.Submenu));
  }
}

TEST_F(MainWindow, StartGamePaintsMazeOneFromTheTileSheet) {
  CreateAndShow();
  Window->Start1.Click();
  EXPECT_EQ(Game().GameState, gsReady);
  EXPECT_EQ(Window->LastMessage(), "Level 1, READY ...");
  EXPECT_EQ(BoundsOf(Window->IM_PlayField), (std::vector<int>{10, 7, 190, 210}));
  // Cell (1, 1) is a wall corner with arms right and down: tile code 1, at (0, 10) in the sheet.
  const auto tiles = Resource("tiles");
  const TBitmap& view = Window->IM_PlayField.Picture();
  int wrong = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) wrong += view.Pixel(x, y) != tiles->Pixel(x, 10 + y);
  EXPECT_EQ(Game().Playfield.Cell(1, 1).Code, 1);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Window->LAB_Level.Caption(), "01");
  EXPECT_EQ(Window->LAB_Lives.Caption(), "02");
  EXPECT_EQ(Window->LAB_Time.Caption(), "40");
}

// What the status column's labels show: fixed-pitch pixel fonts for the values, the bold clock,
// and the navy title one pixel over the yellow one, whole inside its panel.
TEST_F(MainWindow, TheStatusValuesUseFixedPitchPixelFontsAndTheTitleIsNavyOverAYellowEdge) {
  Create();
  for (const TLabel* value : {&Window->LAB_Score, &Window->LAB_Level, &Window->LAB_Lives, &Window->LAB_HiScore}) {
    EXPECT_EQ(value->Font().Name(), "Courier New");
    EXPECT_EQ(QtWidgetOf(*value)->font().pixelSize(), 13);
  }
  EXPECT_EQ(QtWidgetOf(Window->LAB_Time)->font().pixelSize(), 21);
  EXPECT_TRUE(QtWidgetOf(Window->LAB_Time)->font().bold());

  const QImage shot = QtWidgetOf(Window->Panel2)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb navy = qRgb(0, 0, 128), yellow = qRgb(255, 255, 0);
  int edges = 0, navyPixels = 0;
  for (int y = 7; y < 30; ++y)
    for (int x = 7; x < 98; ++x) {
      if ((shot.pixel(x, y) & 0xFFFFFF) != (navy & 0xFFFFFF)) continue;
      ++navyPixels;
      if ((shot.pixel(x, y + 1) & 0xFFFFFF) == (yellow & 0xFFFFFF)) ++edges;
    }
  EXPECT_GT(navyPixels, 50);
  EXPECT_GT(edges, 10);
  for (const TLabel* title : {&Window->Label1, &Window->Label2}) {
    EXPECT_LE(QFontMetrics(QtWidgetOf(*title)->font()).horizontalAdvance(QString("zUMbRAX")), title->Width());
    EXPECT_LE(title->Left() + title->Width(), Window->Panel2.Width() - 1);
  }
}

// The clock's colour reaches its label from the game's own cue.
TEST_F(MainWindow, TheClockLabelTurnsRedAtTenSecondsLeftAndBlackForTheNextLife) {
  Create();
  Window->Start1.Click();
  while (Game().GameState != gsPlaying) Game().TM_MainTimerTimer();
  Game().TimeLeft = HurryAt + 1;
  Game().TM_TimeTimer();
  EXPECT_EQ(Window->LAB_Time.Caption(), "10");
  EXPECT_EQ(Window->LAB_Time.Font().Color(), clRed);
  EXPECT_EQ(Window->LastMessage(), HurryText);
  Window->Start1.Click();
  EXPECT_EQ(Window->LAB_Time.Font().Color(), clBlack);
}

TEST_F(MainWindow, TheGameOverSweepAndTheIntroDrawOnTheMazeView) {
  Create();
  TBitmap& view = Window->IM_PlayField.Picture();
  Window->View.SetPenToButtonFace();
  Window->View.MoveTo(0, 3);
  Window->View.LineTo(190, 3);
  EXPECT_EQ(view.Pixel(0, 3), clBtnFace());
  EXPECT_EQ(view.Pixel(189, 3), clBtnFace());
  Window->View.ShowIntroPicture();
  EXPECT_TRUE(SamePixels(view, *Resource("intro")));
  Window->View.SetPlayfieldSize(120, 90);
  EXPECT_EQ(Window->View.PlayfieldWidth(), 120);
  EXPECT_EQ(Window->View.PlayfieldHeight(), 90);
}

// A whole game without a key held: the snake runs until it is trapped or the clock runs out,
// twice; the sweep brings the intro back and a score over the stored one becomes the high score,
// which the confirmed quit then writes.
TEST_F(MainWindow, AGameToItsEndSetsTheHighScoreThatQuittingKeeps) {
  WriteFile(SettingsPath(), "[main]\nHiScore=0\nHi2=2304\n");
  CreateAndShow();
  ASSERT_EQ(Window->LAB_HiScore.Caption(), "00000000");
  Window->Start1.Click();
  for (int tick = 1; tick < 20000 && !(Game().GameState == gsIdle && tick > 1); ++tick) {
    Game().TM_MainTimerTimer();
    if (tick % 20 == 0) Game().TM_TimeTimer();
  }
  ASSERT_EQ(Game().GameState, gsIdle);
  ASSERT_GT(Game().Score, 0);
  EXPECT_EQ(Game().HiScore, Game().Score);
  EXPECT_EQ(Window->LastMessage(), "NEW HISCORE!");
  EXPECT_EQ(Window->LAB_HiScore.Caption(), Window->LAB_Score.Caption());
  EXPECT_EQ(Window->LAB_Lives.Caption(), "00");
  EXPECT_TRUE(SamePixels(Window->IM_PlayField.Picture(), *Resource("intro")));
  // Kept the moment it was made, before any quit.
  EXPECT_EQ(ReadSettings({SettingsPath(), {}}).HiScore, Game().Score);

  auto answered = OnModalBox([](QWidget* box) { Press(box, "OK"); });
  Window->Quit1.Click();
  EXPECT_TRUE(*answered);
  EXPECT_FALSE(Window->Visible());
  const std::string ini = ReadFile(SettingsPath());
  EXPECT_NE(ini.find("HiScore=" + std::to_string(Game().Score) + "\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Hi2=" + std::to_string(HiScoreCheck(Game().Score)) + "\n"), std::string::npos) << ini;
}

// A logout or shutdown while playing, after a new high score: each way the session ends from
// outside writes the settings with no box, as a quit already confirmed.
TEST_F(MainWindow, TheSessionEndingFromOutsideKeepsTheNewHighScoreWithoutABox) {
  WriteFile(SettingsPath(), "[main]\nHiScore=0\nHi2=2304\n");
  CreateAndShow();
  OnSessionEnd([this] { Window->SaveForSessionEnd(); });
  Window->Start1.Click();
  for (int tick = 1; tick < 20000 && !(Game().GameState == gsIdle && tick > 1); ++tick) {
    Game().TM_MainTimerTimer();
    if (tick % 20 == 0) Game().TM_TimeTimer();
  }
  ASSERT_GT(Game().HiScore, 0);
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  struct TCase {
    const char* name;
    std::function<void()> end;
  };
  const TCase cases[] = {
      {"SIGTERM", [] { raise(SIGTERM); }},
      {"SIGHUP", [] { raise(SIGHUP); }},
      {"the session manager",
       [] {
         QEvent quit(QEvent::Quit);  // what Qt sends when the session manager says the session is over
         QCoreApplication::sendEvent(qApp, &quit);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(SettingsPath());
    bool boxShown = false;
    auto answered = OnModalBox([&](QWidget* box) {
      boxShown = true;
      Press(box, "No");
    });
    c.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(SettingsPath()); }, 5000));
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(ReadSettings({SettingsPath(), {}}).HiScore, Game().HiScore);
    EXPECT_TRUE(Window->Visible()) << "the window is closed by the event loop's end, not by a close";
  }
  OnSessionEnd({});
}

TEST_F(MainWindow, PauseHidesTheMazeUntilAnyKeyIsPressed) {
  CreateAndShow();
  Window->Pause1.Click();
  EXPECT_TRUE(Game().Paused);
  EXPECT_FALSE(Window->IM_PlayField.Visible());
  EXPECT_FALSE(QtWidgetOf(Window->IM_PlayField)->isVisible());
  EXPECT_TRUE(Window->PAN_Playfield.Visible()) << "the frame stays, empty";
  EXPECT_EQ(Window->LastMessage(), PauseText);
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing(PauseText)));

  // A second Pause changes nothing the player could see.
  Window->Pause1.Click();
  EXPECT_TRUE(Game().Paused);
  EXPECT_FALSE(Window->IM_PlayField.Visible());
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing(PauseText)));

  QTest::keyClick(Widget(), Qt::Key_X);
  EXPECT_FALSE(Game().Paused);
  EXPECT_TRUE(Window->IM_PlayField.Visible());
  EXPECT_TRUE(QtWidgetOf(Window->IM_PlayField)->isVisible());
  EXPECT_EQ(Window->LastMessage(), "");
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing("")));
  EXPECT_TRUE(SamePixels(Window->IM_PlayField.Picture(), *Resource("intro")));
}

TEST_F(MainWindow, PauseStopsAGameUntilAKeyGoesDown) {
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Window->Pause1.Click();
  const int32_t headX = Game().HeadX, headY = Game().HeadY, timeLeft = Game().TimeLeft;
  // Neither a tick nor a countdown second has work to wake for until the key that ends the
  // pause; a second and more goes by.
  EXPECT_FALSE(Window->TM_MainTimer.Enabled());
  QTest::qWait(1200);
  EXPECT_FALSE(Window->TM_MainTimer.Enabled());
  EXPECT_EQ(Game().HeadX, headX);
  EXPECT_EQ(Game().HeadY, headY);
  EXPECT_EQ(Game().TimeLeft, timeLeft);
  QTest::keyClick(Widget(), Qt::Key_Space);
  EXPECT_TRUE(SnakeMovesOn(headX, headY)) << "the snake stood still after the pause ended";
}

// The Ctrl key going down ends the pause and clears the board; the shortcut then pauses again,
// so the pause text is drawn anew over a board that was cleared in between.
TEST_F(MainWindow, CtrlPWhilePausedStaysPausedWithTheTextDrawnAnew) {
  CreateAndShow();
  Window->Pause1.Click();
  std::vector<std::string> shown;
  TCanvas& board = Window->IM_Table.Canvas();
  const auto repaint = board.OnChange;
  board.OnChange = [&](const TRect& r) {
    shown.push_back(Window->LastMessage());
    if (repaint) repaint(r);
  };
  QTest::keyClick(Widget(), Qt::Key_P, Qt::ControlModifier);
  board.OnChange = repaint;
  EXPECT_TRUE(Game().Paused);
  EXPECT_FALSE(Window->IM_PlayField.Visible());
  EXPECT_EQ(Window->LastMessage(), PauseText);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "") << "the board was not cleared on the Ctrl key";
  EXPECT_EQ(shown.back(), PauseText);
  EXPECT_TRUE(SamePixels(Window->IM_Table.Picture(), *BoardShowing(PauseText)));
}

TEST_F(MainWindow, RealKeyEventsFillTheStackOfHeldDirections) {
  CreateAndShow();
  QWidget* w = Widget();
  auto held = [this] { return std::vector<int32_t>(Game().KeyStack + 1, Game().KeyStack + 1 + Game().KeyCount); };

  QTest::keyPress(w, Qt::Key_M);
  EXPECT_EQ(held(), (std::vector<int32_t>{dirRight})) << "M pushes right";
  // Holding it: the desktop repeats the press, and on X11 a release before each repeat.
  for (int i = 0; i < 5; ++i) {
    QTest::simulateEvent(w, false, Qt::Key_M, Qt::NoModifier, "m", true);
    QTest::simulateEvent(w, true, Qt::Key_M, Qt::NoModifier, "m", true);
  }
  EXPECT_EQ(held(), (std::vector<int32_t>{dirRight})) << "auto-repeat left more than one entry";
  QTest::keyPress(w, Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(held(), (std::vector<int32_t>{dirRight, dirUp})) << "Shift makes no difference";
  QTest::keyRelease(w, Qt::Key_M);
  EXPECT_EQ(held(), (std::vector<int32_t>{dirUp}));
  QTest::keyRelease(w, Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(held(), (std::vector<int32_t>{}));

  for (Qt::Key other : {Qt::Key_W, Qt::Key_S, Qt::Key_Space}) QTest::keyPress(w, other);
  EXPECT_EQ(Game().KeyCount, 0) << "only N, Q, M, A and the arrows steer";
  for (Qt::Key other : {Qt::Key_W, Qt::Key_S, Qt::Key_Space}) QTest::keyRelease(w, other);

  QTest::keyPress(w, Qt::Key_Up);
  QTest::keyPress(w, Qt::Key_Left, Qt::KeypadModifier);
  EXPECT_EQ(held(), (std::vector<int32_t>{dirUp, dirLeft})) << "the arrows and the number pad's arrows";
  QTest::keyRelease(w, Qt::Key_Up);
  QTest::keyRelease(w, Qt::Key_Left, Qt::KeypadModifier);
  EXPECT_EQ(Game().KeyCount, 0);

  QTest::keyPress(w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(held(), (std::vector<int32_t>{dirLeft})) << "Ctrl+N is no shortcut, so it pushes left";
  QTest::keyRelease(w, Qt::Key_N, Qt::ControlModifier);
  QTest::keyRelease(w, Qt::Key_Control);
  EXPECT_EQ(Game().KeyCount, 0);
}

TEST_F(MainWindow, ShiftAloneOnlyEndsAPause) {
  CreateAndShow();
  Window->Pause1.Click();
  QTest::keyPress(Widget(), Qt::Key_Shift);
  EXPECT_FALSE(Game().Paused);
  EXPECT_TRUE(Window->IM_PlayField.Visible());
  EXPECT_EQ(Game().KeyCount, 0);
  QTest::keyRelease(Widget(), Qt::Key_Shift);

  // M while paused ends the pause and at once requests right.
  Window->Pause1.Click();
  QTest::keyPress(Widget(), Qt::Key_M);
  EXPECT_FALSE(Game().Paused);
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirRight);
  // A release never touches the pause.
  Window->Pause1.Click();
  QTest::keyRelease(Widget(), Qt::Key_M);
  EXPECT_TRUE(Game().Paused);
  EXPECT_EQ(Game().KeyCount, 0);
}

// Ctrl+A is the About shortcut: the box opens, the game goes on behind it, and no direction is
// pushed by the A.
TEST_F(MainWindow, AboutDuringPlayLetsTheGameGoOnBehindIt) {
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const int32_t headX = Game().HeadX, headY = Game().HeadY;
  bool moved = false, modal = false;
  auto closed = OnModalBox([&](QWidget* box) {
    modal = box == QtWidgetOf(*Window->FM_About);
    moved = SnakeMovesOn(headX, headY);
    Window->FM_About->BT_Close.Click();
  });
  QTest::keyPress(Widget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(*closed) << "no About box came up";
  EXPECT_TRUE(modal);
  EXPECT_TRUE(moved) << "the snake stood still behind the About box";
  EXPECT_FALSE(Game().Paused);
  EXPECT_EQ(Game().KeyCount, 0) << "Ctrl+A pushed a direction";
  QTest::keyRelease(Widget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Game().KeyCount, 0);
}

// F11 goes to full screen and Escape back without ending a pause; every other key ends it.
TEST_F(MainWindow, APauseHoldsThroughFullScreenAndBack) {
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Window->Pause1.Click();
  QTest::keyClick(Widget(), Qt::Key_F11);
  EXPECT_EQ(Window->WindowState(), wsFullScreen);
  EXPECT_TRUE(Game().Paused) << "F11 ended the pause";
  QTest::keyClick(Widget(), Qt::Key_Escape);
  EXPECT_EQ(Window->WindowState(), wsNormal);
  EXPECT_TRUE(Game().Paused) << "Escape leaving full screen ended the pause";
  QTest::keyClick(Widget(), Qt::Key_Escape);
  EXPECT_FALSE(Game().Paused) << "Escape in the window is any key";
}

// The Game menu's boxes pause a game being played before they open, as Help does.
TEST_F(MainWindow, TheGameMenusBoxesPauseTheGameBehindThem) {
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  bool pausedBehind = false;
  auto closed = OnModalBox([&](QWidget* box) {
    pausedBehind = Game().Paused;
    box->close();
  });
  Window->Replays->HallOfFameItem.Click();
  EXPECT_TRUE(*closed) << "no hall of fame came up";
  EXPECT_TRUE(pausedBehind) << "the game ran on behind the hall of fame";
  QTest::keyClick(Widget(), Qt::Key_X);
  ASSERT_FALSE(Game().Paused);

  static bool pausedInTheFileBox;
  static const TGame* game;
  pausedInTheFileBox = false;
  game = &Game();
  TReplayCommands::OpenFile = [](const std::string&, const std::string&, const std::string&) {
    pausedInTheFileBox = game->Paused;
    return std::string();
  };
  Window->Replays->WatchReplayItem.Click();
  TReplayCommands::OpenFile = OpenFileDialog;
  EXPECT_TRUE(pausedInTheFileBox) << "the game ran on behind Watch Replay's file box";
}

// A key let go while a box or the help window has the keyboard never reaches the window: the
// window lets go of everything it held when the keyboard went, and a key still down counts again
// once it repeats.
TEST_F(MainWindow, KeysHeldWhenTheKeyboardGoesElsewhereAreLetGo) {
  WriteFile(ProgramDir() + HelpFileName, "<html><body><a name=\"999\"></a>Help</body></html>");
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  QWidget* w = Widget();

  QTest::keyPress(w, Qt::Key_M);
  QTest::keyPress(w, Qt::Key_Up);
  ASSERT_EQ(Game().KeyCount, 2);
  bool letGo = false, stillPlaying = false;
  auto closed = OnModalBox([&](QWidget* box) {
    // The window hears of the lost keyboard through the event queue, not at once.
    letGo = QTest::qWaitFor([this] { return Game().KeyCount == 0; });
    QTest::keyRelease(box, Qt::Key_M);  // the player lets go while the box is up
    stillPlaying = Game().GameState == gsPlaying && !Game().Paused;
    Window->FM_About->BT_Close.Click();
  });
  Window->Info1Click();
  ASSERT_TRUE(*closed) << "no About box came up";
  EXPECT_TRUE(letGo) << "the directions held stayed on the stack behind the box";
  EXPECT_TRUE(stillPlaying) << "a box pauses nothing";
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], -1) << "a key let go behind the box still steers";
  // Up is still held: its next repeat counts again.
  QTest::simulateEvent(w, true, Qt::Key_Up, Qt::NoModifier, "", true);
  EXPECT_EQ(Game().KeyStack[Game().KeyCount], dirUp);

  Window->Help2Click();
  QWidget* help = QtHelpBrowser() ? QtHelpBrowser()->window() : nullptr;
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(help));
  EXPECT_TRUE(QTest::qWaitFor([this] { return Game().KeyCount == 0; }))
      << "the help window took the keyboard and Up stayed held";
  help->close();
}

// The ways a player answers a No/OK box, and whether each means OK.
struct TBoxAnswer {
  const char* name;
  std::function<void(QWidget*)> answer;
  bool closes;
};
const TBoxAnswer kBoxAnswers[] = {
    {"&No", [](QWidget* box) { Press(box, "No"); }, false},
    {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
    {"closing the box", [](QWidget* box) { box->close(); }, false},
    {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, true},
    {"OK", [](QWidget* box) { Press(box, "OK"); }, true},
};

TEST_F(MainWindow, OnlyOkToReallyQuitLetsTheWindowClose) {
  for (const TBoxAnswer& c : kBoxAnswers) {
    std::filesystem::remove(SettingsPath());
    CreateAndShow();
    TBoxSeen seen;
    auto answered = OnModalBox([&](QWidget* box) {
      seen = Look(box);
      c.answer(box);
    });
    Window->Close();
    EXPECT_TRUE(*answered) << c.name;
    EXPECT_EQ(seen.Title, "Confirm") << c.name;
    EXPECT_EQ(seen.Text, "Really quit?") << c.name;
    EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"&No", "OK"})) << c.name;
    EXPECT_TRUE(seen.HasIcon) << c.name;
    EXPECT_EQ(Window->Visible(), !c.closes) << c.name;
    EXPECT_EQ(std::filesystem::exists(SettingsPath()), c.closes) << c.name << ": only a real close writes";
    Window.reset();
  }
  const std::string ini = ReadFile(SettingsPath());
  for (const char* line : {"[main]", "Left=20", "Top=20", "HiScore=2000", "Hi2=4"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " missing from\n" << ini;
}

TEST_F(MainWindow, AnsweringNoDuringPlayLetsTheGameGoOn) {
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const int32_t headX = Game().HeadX, headY = Game().HeadY;
  bool movedWhileAsking = false;
  auto answered = OnModalBox([&](QWidget* box) {
    movedWhileAsking = SnakeMovesOn(headX, headY);
    Press(box, "No");
  });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_TRUE(movedWhileAsking) << "the snake stood still while the box was open";
  EXPECT_TRUE(Window->Visible());
  EXPECT_EQ(Game().GameState, gsPlaying);
  EXPECT_TRUE(SnakeMovesOn(Game().HeadX, Game().HeadY)) << "play did not go on";
}

// Settings that can be kept nowhere: the file's place beside the program holds a directory, and
// the per-user settings home is a plain file. That fails for root too.
class MainWindowCannotSave : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    std::filesystem::create_directory(SettingsPath());
    ConfigHome = PathOf("not-a-folder");
    WriteFile(ConfigHome, "");
    Home.emplace("XDG_CONFIG_HOME", ConfigHome);
  }
  void TearDown() override {
    Home.reset();
    MainWindow::TearDown();
  }
  std::string ConfigHome;
  std::optional<TScopedEnv> Home;
};

// A copy whose help file lives in the installed tree keeps its settings in the player's own folder,
// even where the program's folder would take them (root's /usr/games, a ~/.local/bin); a copy with
// its help file beside it is a portable one and keeps them there.
class MainWindowInstalled : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Home.emplace("XDG_CONFIG_HOME", PathOf("config"));
  }
  void TearDown() override {
    Home.reset();
    MainWindow::TearDown();
  }
  std::optional<TScopedEnv> Home;
};

TEST_F(MainWindowInstalled, KeepsItsSettingsInThePlayersOwnFolderUnlessItsHelpIsBesideIt) {
  const std::string bin = PathOf("prefix/bin/");
  const std::filesystem::path installedHelp =
      (std::filesystem::path(bin) / SharedDataDir / "zumbrax.hlp").lexically_normal();
  std::filesystem::create_directories(installedHelp.parent_path());
  std::filesystem::create_directories(bin);
  WriteFile(installedHelp.string(), "<title>zUMbRAX Help</title>");
  const std::string own = PathOf("config/zumbrax/ZUMBRAX.INI");
  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "help beside the program" : "help in the installed tree");
    if (portable) WriteFile(bin + "zumbrax.hlp", "<title>zUMbRAX Help</title>");
    Window = NewForm<TFM_Main>(bin);
    ASSERT_TRUE(ShowAndActivate(*Window));
    EXPECT_EQ(Application.HelpFile(), portable ? bin + "zumbrax.hlp" : installedHelp.string());
    auto answered = OnModalBox([](QWidget* box) { Press(box, "OK"); });
    Window->Quit1.Click();
    ASSERT_TRUE(*answered);
    EXPECT_FALSE(Window->Visible());
    EXPECT_EQ(std::filesystem::exists(own), !portable);
    EXPECT_EQ(std::filesystem::exists(bin + "ZUMBRAX.INI"), portable);
    Window.reset();
    std::filesystem::remove(own);
  }
}

// The error with its path and reason, then one question: quitting without saving closes, anything
// else keeps the window and the game going, and the next close starts again from "Really quit?".
TEST_F(MainWindowCannotSave, AFailedWriteShowsWhyThenAsksOnceWhetherToQuitWithoutSaving) {
  for (const TBoxAnswer& c : kBoxAnswers) {
    SCOPED_TRACE(c.name);
    CreateAndShow();
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    std::vector<TBoxSeen> boxes;
    std::shared_ptr<bool> errorAnswered, questionAnswered;
    auto quitAnswered = OnModalBox([&](QWidget* box) {
      boxes.push_back(Look(box));
      errorAnswered = OnModalBox([&](QWidget* error) {
        boxes.push_back(Look(error));
        questionAnswered = OnModalBox([&](QWidget* question) {
          boxes.push_back(Look(question));
          c.answer(question);
        });
        QTest::keyClick(error, Qt::Key_Return);  // the keyboard alone is enough
      });
      QTest::keyClick(box, Qt::Key_Return);
    });
    Window->Quit1.Click();
    ASSERT_TRUE(*quitAnswered);
    ASSERT_TRUE(errorAnswered && *errorAnswered) << "no error box";
    ASSERT_TRUE(questionAnswered && *questionAnswered) << "no question";
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].Text, "Unable to write to " + ConfigHome + "/zumbrax/ZUMBRAX.INI: Not a directory.");
    EXPECT_EQ(boxes[1].Title, "zUMbRAX");
    EXPECT_EQ(boxes[1].Buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(boxes[1].HasIcon);
    EXPECT_EQ(boxes[2].Title, "Confirm");
    EXPECT_EQ(boxes[2].Text, "Quit without saving?");
    EXPECT_EQ(boxes[2].Buttons, (std::vector<std::string>{"&No", "OK"}));
    EXPECT_TRUE(boxes[2].HasIcon);
    EXPECT_EQ(Window->Visible(), !c.closes);
    EXPECT_EQ(QtWidgetOf(*Window)->isVisible(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(Game().GameState, gsPlaying) << "the game went on";
      bool askedAgain = false;
      auto again = OnModalBox([&](QWidget* box) {
        askedAgain = BoxText(box) == "Really quit?";
        Press(box, "No");
      });
      Window->Close();
      EXPECT_TRUE(*again);
      EXPECT_TRUE(askedAgain);
      EXPECT_TRUE(Window->Visible());
    }
    Window.reset();
  }
  EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
  EXPECT_EQ(ReadFile(ConfigHome), "");
}

// Wayland places windows itself and does not say where: the stored place (here one from a bigger
// monitor) is neither replaced nor overwritten with what the toolkit makes up.
TEST_F(MainWindow, OnWaylandTheStoredPlaceIsWrittenBackAsItWasRead) {
  if (!QGuiApplication::platformName().startsWith("wayland"))
    GTEST_SKIP() << "runs as a client of a Wayland compositor (the test WaylandKeepsTheStoredPlace)";
  EXPECT_FALSE(WindowPositionsKnown());
  WriteFile(SettingsPath(), "[main]\nLeft=2500\nTop=1300\nHiScore=5000\nHi2=25\n");
  Create();
  Window->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget()));
  auto answered = OnModalBox([](QWidget* box) { Press(box, "OK"); });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_FALSE(Window->Visible());
  EXPECT_EQ(ReadFile(SettingsPath()),
            "[main]\nLeft=2500\nTop=1300\nHiScore=5000\nHi2=25\nZoom=1\nWindowState=0\nSound=1\n");
}

TEST(PlaceOnScreen, KeepsAPlaceWhoseCornerShowsAndOtherwiseOpensAtTwentyTwenty) {
  const std::vector<TRect> one{Rect(0, 0, 1280, 1024)};
  // The primary screen on the right of a second one, as desktops often set them.
  const std::vector<TRect> two{Rect(1920, 0, 3200, 1024), Rect(0, 0, 1920, 1080)};
  struct TCase {
    const char* name;
    const std::vector<TRect>& screens;
    int32_t left, top;
    int32_t wantLeft, wantTop;
  };
  const TCase cases[] = {
      {"stored place on the screen", one, 100, 80, 100, 80},
      {"from a larger monitor", one, 2500, 1300, 20, 20},
      {"far up and left", one, -1000, -500, 20, 20},
      {"corner just fits at the bottom right", one, 1280 - 64, 1024 - 32, 1280 - 64, 1024 - 32},
      {"a pixel less than the corner across", one, 1280 - 63, 100, 20, 20},
      {"a pixel less than the corner down", one, 100, 1024 - 31, 20, 20},
      {"a pixel left of the screen", one, -1, 100, 20, 20},
      {"on the second screen", two, 100, 1000, 100, 1000},
      {"below the shorter screen: (20, 20) of the primary", two, 2000, 1030, 1940, 20},
      {"no screen at all", {}, 5, 5, 20, 20},
      {"near the largest place there is", one, INT32_MAX - 27, INT32_MAX - 17, 20, 20},
      {"the largest place there is", one, INT32_MAX, INT32_MAX, 20, 20},
      {"the smallest place there is", one, INT32_MIN, INT32_MIN, 20, 20},
      {"the largest across, on the screen down", one, INT32_MAX - 63, 100, 20, 20},
  };
  for (const TCase& c : cases) {
    TWindowSettings w;
    w.Left = c.left;
    w.Top = c.top;
    const TWindowSettings placed = PlaceOnScreen(w, c.screens);
    EXPECT_EQ(placed.Left, c.wantLeft) << c.name;
    EXPECT_EQ(placed.Top, c.wantTop) << c.name;
  }
}

// Stored from a larger monitor: the window opens where the player sees it, and that is what the
// quit writes back.
TEST_F(MainWindow, AStoredPlaceOffTheScreenOpensAtTwentyTwentyAndIsWrittenSo) {
  WriteFile(SettingsPath(), "[main]\nLeft=2500\nTop=1300\nHiScore=5000\nHi2=25\n");
  CreateAndShow();
  EXPECT_EQ(Window->Left(), 20);
  EXPECT_EQ(Window->Top(), 20);
  auto answered = OnModalBox([](QWidget* box) { Press(box, "OK"); });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_EQ(ReadFile(SettingsPath()),
            "[main]\nLeft=20\nTop=20\nHiScore=5000\nHi2=25\nZoom=1\nWindowState=0\nSound=1\n");
}

// The line of the help text at the top of its window: where a topic was opened.
std::string TopLine(QTextBrowser* browser) {
  QTest::qWait(50);  // laid out
  return browser->cursorForPosition(QPoint(8, 8)).block().text().trimmed().toStdString();
}

// Minimised, the window pauses a game as Pause does; with no game running there is nothing to
// pause, and the intro stays.
TEST_F(MainWindow, MinimisedItPausesAGameButNotTheIntro) {
  for (const bool playing : {true, false}) {
    CreateAndShow();
    if (playing) {
      ASSERT_NO_FATAL_FAILURE(StartPlaying());
    }
    Widget()->showMinimized();
    QTest::qWait(20);
    EXPECT_EQ(Game().Paused, playing) << (playing ? "in play" : "no game");
    EXPECT_EQ(Window->LastMessage(), playing ? "PAUSE (HIT A KEY)" : "") << (playing ? "in play" : "no game");
    Window.reset();
  }
}

TEST_F(MainWindow, HelpOpensBesideTheGameAtItsTopic) {
  std::filesystem::copy_file(std::string(ZUMBRAX_SOURCE_DIR) + "/resources/zumbrax.hlp", ProgramDir() + "zumbrax.hlp");
  CreateAndShow();
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  struct TCase {
    TMenuItem& item;
    const char* topic;
    const char* heading;
  };
  for (const TCase& c :
       {TCase{Window->Help2, "999", "zUMbRAX Help"}, TCase{Window->HowtoPlay1, "1000", "How to Play"}}) {
    c.item.Click();  // returns at once: the help window is no modal box
    QTextBrowser* browser = QtHelpBrowser();
    ASSERT_NE(browser, nullptr) << c.topic;
    EXPECT_TRUE(browser->window()->isVisible()) << c.topic;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.topic;
    EXPECT_EQ(TopLine(browser), c.heading) << c.topic;
    // The player reads: the game waits as Pause has it, until a key in the game window.
    EXPECT_TRUE(Game().Paused) << c.topic;
    EXPECT_EQ(Window->LastMessage(), "PAUSE (HIT A KEY)") << c.topic;
    EXPECT_FALSE(SnakeMovesOn(Game().HeadX, Game().HeadY)) << c.topic;
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(browser->window()->isVisible()) << "Escape closes the help window";
    QTest::keyClick(QtWidgetOf(*Window), Qt::Key_Space);
    EXPECT_FALSE(Game().Paused) << c.topic;
  }
}

// Any folder the system accepts will do, its name in UTF-8 or not (here a Latin-1 "é").
TEST_F(MainWindow, HelpAndSettingsWorkInAFolderWhoseNameIsNotUtf8) {
  const std::string folder = Dir + "/caf\xE9 games/";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::filesystem::copy_file(std::string(ZUMBRAX_SOURCE_DIR) + "/resources/zumbrax.hlp", folder + "zumbrax.hlp");
  WriteFile(folder + "ZUMBRAX.INI", "[main]\nLeft=40\nTop=30\nHiScore=5000\nHi2=25\n");
  Window = NewForm<TFM_Main>(folder);
  ASSERT_TRUE(ShowAndActivate(*Window));
  EXPECT_EQ(Window->Left(), 40);
  EXPECT_EQ(Game().HiScore, 5000);
  bool boxShown = false;
  {
    // An error box would hold Click up: closed after a while, and that is the failure.
    QObject guard;
    QTimer::singleShot(3000, &guard, [&] {
      if (QWidget* b = QApplication::activeModalWidget()) {
        boxShown = true;
        b->close();
      }
    });
    Window->Help2.Click();
  }
  ASSERT_NE(QtHelpBrowser(), nullptr) << "no help window";
  EXPECT_TRUE(QtHelpBrowser()->window()->isVisible());
  EXPECT_EQ(TopLine(QtHelpBrowser()), "zUMbRAX Help");
  EXPECT_FALSE(boxShown) << "an error box came up";
  auto answered = OnModalBox([](QWidget* b) { Press(b, "OK"); });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_NE(ReadFile(folder + "ZUMBRAX.INI").find("HiScore=5000"), std::string::npos);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"ZUMBRAX.INI", "zumbrax.hlp"}));
}

TEST_F(MainWindow, AMissingHelpFileIsNamedInAMessageBox) {
  CreateAndShow();
  TBoxSeen seen;
  auto answered = OnModalBox([&](QWidget* box) {
    seen = Look(box);
    Press(box, "OK");
  });
  QTest::keyClick(Widget(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(*answered);
  EXPECT_NE(seen.Text.find(ProgramDir() + "zumbrax.hlp"), std::string::npos) << seen.Text;
  EXPECT_TRUE(seen.HasIcon);
  EXPECT_TRUE(Window->Visible());
}

// The help file is written for the player: both topics with their anchors, and the things each
// promises to explain.
TEST(HelpFile, HoldsBothTopicsWithWhatTheyExplain) {
  std::ifstream in(std::string(ZUMBRAX_SOURCE_DIR) + "/resources/zumbrax.hlp");
  std::stringstream s;
  s << in.rdbuf();
  const std::string help = s.str();
  const size_t helpAt = help.find("<a name=\"999\">");
  const size_t playAt = help.find("<a name=\"1000\">");
  ASSERT_NE(helpAt, std::string::npos);
  ASSERT_NE(playAt, std::string::npos);
  ASSERT_LT(helpAt, playAt);
  const std::string helpTopic = help.substr(helpAt, playAt - helpAt);
  const std::string playTopic = help.substr(playAt);
  for (const char* word : {"Start Game",
                           "Pause",
                           "Quit",
                           "How to Play",
                           "About",
                           "Ctrl+S",
                           "Ctrl+P",
                           "Ctrl+Q",
                           "Ctrl+H",
                           "Ctrl+L",
                           "Ctrl+A",
                           "ZUMBRAX.INI",
                           "Really quit?",
                           "Quit without saving?",
                           ".config/zumbrax/ZUMBRAX.INI",
                           "XDG_CONFIG_HOME",
                           "Zoom In",
                           "Ctrl++",
                           "Ctrl+=",
                           "Ctrl+-",
                           "Ctrl+0"})
    EXPECT_NE(helpTopic.find(word), std::string::npos) << word;
  for (const char* word : {"<b>N</b>", "<b>Q</b>", "<b>M</b>", "<b>A</b>", "pill", "2 points", "3 points", "1 point",
                           "2 lives", "extra life", "22 mazes", "5 seconds less", "40 seconds", "HURRY UP!",
                           "arrow keys", "number pad", "stands at a fork"})
    EXPECT_NE(playTopic.find(word), std::string::npos) << word;
  // The high score's check value is the game's business, not the player's.
  for (const char* word : {"Hi2", "check value"}) EXPECT_EQ(help.find(word), std::string::npos) << word;
}

// View > Sound: on for a new player, switched by its shortcut and its menu item, kept across runs.
TEST_F(MainWindow, SoundStartsOnTurnsOffByItsShortcutAndMenuAndTheQuitKeepsIt) {
  CreateAndShow();
  QAction* action = QtActionOf(Window->SoundItem);
  EXPECT_TRUE(action->isCheckable());
  EXPECT_TRUE(action->isChecked());
  EXPECT_TRUE(Window->Sounds->On());

  QTest::keyClick(Widget(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(Window->Sounds->On());
  EXPECT_FALSE(action->isChecked());
  EXPECT_EQ(Game().KeyCount, 0) << "the shortcut steers nothing";
  action->trigger();  // as a click in the menu
  EXPECT_TRUE(Window->Sounds->On());
  EXPECT_TRUE(action->isChecked());
  action->trigger();
  EXPECT_FALSE(action->isChecked());

  auto answered = OnModalBox([](QWidget* box) { Press(box, "OK"); });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_NE(ReadFile(SettingsPath()).find("\nSound=0\n"), std::string::npos) << ReadFile(SettingsPath());

  Window.reset();
  Create();
  EXPECT_FALSE(Window->Sounds->On());
  EXPECT_FALSE(QtActionOf(Window->SoundItem)->isChecked());
}

}  // namespace

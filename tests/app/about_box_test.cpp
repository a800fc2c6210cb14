// The About box on real widgets: its texts and layout, its check-mark picture, and the modal
// showing that the game's timers keep running through.
#include "about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "qt_bridge.h"
#include "resource_bitmap.h"
#include "timer.h"

namespace {

// Each test gets a fresh box, made in SetUp and destroyed in TearDown. What can only be seen while
// the box is open is gathered into the test's own locals inside the step given to ShowModalAnd,
// and checked once that call has returned.
class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override { Box = NewForm<TFM_About>(); }
  void TearDown() override { Box.reset(); }

  // Runs `step` once the box is up, from inside its modal loop; a watchdog closes a box that the
  // step failed to close, so a broken close fails the test instead of hanging it.
  void ShowModalAnd(const std::function<void()>& step, unsigned afterMs = 30) {
    // Both timers and the locals their lambdas capture by reference live on this stack frame,
    // which holds because ShowModal does not return until the box has closed.
    TTimer act;
    act.SetInterval(afterMs);
    act.OnTimer = [&] {
      // Switched off before the step, not after: a step may run the event loop itself, as
      // OtherKeysLeaveItOpen does, and a timer still on could start it a second time.
      act.SetEnabled(false);
      step();
    };
    TTimer watchdog;
    // The 3000 ms take in the wait of `afterMs` as well, so a step run after 250 ms has about 2750
    // ms left to close the box.
    watchdog.SetInterval(3000);
    watchdog.OnTimer = [&] {
      watchdog.SetEnabled(false);
      WatchdogFired = true;
      Box->Close();
    };
    Box->ShowModal();
  }

  TFormPtr<TFM_About> Box;
  // ShowModalAnd sets this but never clears it, so a test that shows the box repeatedly and checks
  // each showing must reset it itself.
  bool WatchdogFired = false;
};

TEST_F(AboutBox, ShowsItsTextsInTheirPlacesAndLooks) {
  struct TCase {
    const char* name;
    const TLabel& label;
    int left, top, width, height;
    std::string caption;
    std::string font;
    int size;
    TFontStyles style;
    TColor color;
  };
  const TCase labels[] = {
      {"LAB_Title", Box->LAB_Title, 54, 8, 189, 22, "zUMbRAX", "Arial", 19, fsBold, clRed},
      {"Label3", Box->Label3, 60, 32, 48, 16, "Version:", "Arial", 13, 0, clNavy},
      {"LAB_Version", Box->LAB_Version, 116, 32, 24, 16, "1.1", "Courier New", 13, fsBold, clBlack},
      {"LAB_Date", Box->LAB_Date, 156, 32, 80, 16, "(02/02/97)", "Courier New", 13, fsBold, clBlack},
      {"Label9", Box->Label9, 260, 2, 33, 16, "32 bit", "Arial", 13, 0, clRed},
  };
  for (const TCase& c : labels) {
    EXPECT_EQ(c.label.Parent(), &Box->Panel2) << c.name;
    // Compared as one vector, so a failure prints all four numbers together.
    EXPECT_EQ((std::vector<int>{c.label.Left(), c.label.Top(), c.label.Width(), c.label.Height()}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.name;
    EXPECT_EQ(c.label.Caption(), c.caption) << c.name;
    EXPECT_EQ(c.label.Font().Name(), c.font) << c.name;
    EXPECT_EQ(c.label.Font().Size(), c.size) << c.name;
    EXPECT_EQ(c.label.Font().Style(), c.style) << c.name;
    EXPECT_EQ(c.label.Font().Color(), c.color) << c.name;
  }
  EXPECT_EQ(Box->LAB_Title.Alignment(), taCenter);

  EXPECT_EQ(Box->Caption(), "About zUMbRAX ...");
  EXPECT_EQ(Box->BorderIcons(), 0) << "no title-bar buttons";
  EXPECT_EQ(Box->Color(), clNavy);
  EXPECT_EQ(Box->Font().Name(), "Arial");
  EXPECT_EQ(Box->Font().Size(), 13);
  EXPECT_FALSE(Box->Visible()) << "made hidden";
  // The client area must reach the far edges of PAN_About: 7 + 313 = 320 across and 7 + 378 = 385
  // down. A larger one passes.
  EXPECT_GE(Box->ClientWidth(), 7 + 313);
  EXPECT_GE(Box->ClientHeight(), 7 + 378);

  struct TPanelCase {
    const char* name;
    const TPanel& panel;
    const TWinControl* parent;
    int left, top, width, height;
    TBevelCut bevel;
    TColor color;
  };
  const TPanelCase panels[] = {
      {"PAN_About", Box->PAN_About, Box.get(), 7, 7, 313, 378, bvRaised, clBtnFace()},
      {"Panel2", Box->Panel2, &Box->PAN_About, 8, 8, 297, 89, bvLowered, clSilver},
  };
  for (const TPanelCase& c : panels) {
    EXPECT_EQ(c.panel.Parent(), c.parent) << c.name;
    EXPECT_EQ((std::vector<int>{c.panel.Left(), c.panel.Top(), c.panel.Width(), c.panel.Height()}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.name;
    EXPECT_EQ(c.panel.BevelOuter(), c.bevel) << c.name;
    EXPECT_EQ(c.panel.Color(), c.color) << c.name;
  }

  const TBitBtn& ok = Box->BT_Close;
  EXPECT_EQ(ok.Parent(), &Box->PAN_About);
  // Within PAN_About's height of 378 the button ends at 344 + 25 = 369.
  EXPECT_EQ((std::vector<int>{ok.Left(), ok.Top(), ok.Width(), ok.Height()}), (std::vector<int>{96, 344, 121, 25}));
  EXPECT_EQ(ok.Caption(), "&Ok");
  EXPECT_EQ(ok.Font().Name(), "Arial");
  EXPECT_EQ(ok.Font().Size(), 11);
  EXPECT_EQ(ok.Font().Style(), fsBold);
  EXPECT_EQ(ok.Font().Color(), clBlack);
  ASSERT_EQ(ok.Glyph().Width(), 16);
  ASSERT_EQ(ok.Glyph().Height(), 16);
}

// The picture is drawn in code, so its shape is checked by its rules rather than pixel by pixel.
TEST(CheckGlyph, IsAGreenTickWithABlackEdgeAndAShadowBelowRight) {
  TBitmap glyph;
  DrawCheckGlyph(glyph);
  // Fatal checks, since the loops below read pixels up to 15, 15.
  ASSERT_EQ(glyph.Width(), 16);
  ASSERT_EQ(glyph.Height(), 16);
  EXPECT_EQ(glyph.Pixel(0, 15), clCheckBackground) << "the bottom-left pixel names the see-through colour";
  // Outside the bitmap counts as background, so a green pixel on the rim fails for want of an
  // edge, and a shadow in row 0 or column 0 fails for want of a caster.
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x > 15 || y > 15 ? clCheckBackground : glyph.Pixel(x, y); };
  int green = 0;
  // The starting rows -1 and 16 lie just outside the picture, so the first green pixel found
  // replaces both.
  int lowestGreenX = 0, lowestGreenY = -1, topGreenX = 0, topGreenY = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const TColor c = glyph.Pixel(x, y);
      ASSERT_TRUE(c == clCheckBackground || c == clBlack || c == clCheckGreen || c == clCheckShadow) << x << "," << y;
      if (c == clCheckGreen) {
        ++green;
        // Only the four direct neighbours count; a shadow or background pixel touching green at a
        // corner is allowed.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const TColor n = at(x + dx, y + dy);
          EXPECT_TRUE(n == clCheckGreen || n == clBlack) << "green at " << x << "," << y << " has no black edge";
        }
        // Rows run downwards and pixels left to right, and both comparisons are strict, so each
        // pair keeps the leftmost green pixel of its row. A top X of 10 or more therefore puts the
        // whole top green row on the right.
        if (y > lowestGreenY) lowestGreenX = x, lowestGreenY = y;
        if (y < topGreenY) topGreenX = x, topGreenY = y;
      }
      if (c == clCheckShadow) {
        // The shadow falls one pixel right and one down: a shadow at 9,12 needs black or green at
        // 8,11.
        const TColor caster = at(x - 1, y - 1);
        EXPECT_TRUE(caster == clBlack || caster == clCheckGreen)
            << "shadow at " << x << "," << y << " casts from nothing";
      }
    }
  }
  EXPECT_GE(green, 30);
  // A tick: its point at the bottom, left of the middle; its long arm up to the top right.
  EXPECT_LT(lowestGreenX, 8);
  EXPECT_GE(lowestGreenY, 10);
  EXPECT_GE(topGreenX, 10);
  EXPECT_LE(topGreenY, 3);
}

TEST_F(AboutBox, TimersKeepFiringWhileItIsShownModally) {
  int ticks = 0;
  TTimer game;
  // At 10 ms a tick, the 250 ms before the step leave room for about 25 ticks; the test asks for
  // only 5, so a slow machine still passes.
  game.SetInterval(10);
  game.OnTimer = [&] { ++ticks; };
  bool shownWhileModal = false;
  ShowModalAnd(
      [&] {
        // Read before the click, because the click closes the box. Both the form's own flag and
        // the Qt widget behind it must say it is showing.
        shownWhileModal = Box->Visible() && QtWidgetOf(*Box)->isVisible();
        Box->BT_Close.Click();
      },
      250);
  EXPECT_TRUE(shownWhileModal);
  EXPECT_FALSE(WatchdogFired) << "the OK button did not close the box";
  EXPECT_GE(ticks, 5) << "the game's timer stood still behind the box";
  EXPECT_FALSE(Box->Visible());
}

TEST_F(AboutBox, EnterSpaceOrEscapeClosesIt) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
    // The same box is shown four times, so a watchdog that fired for one key must not count
    // against the next.
    WatchdogFired = false;
    bool okHadFocus = false;
    ShowModalAnd([&] {
      // keyClick delivers to the button whether or not it has the focus, so the focus is checked
      // separately: a player's key press goes to the focused widget.
      okHadFocus = QtWidgetOf(Box->BT_Close)->hasFocus();
      QTest::keyClick(QtWidgetOf(Box->BT_Close), key);
    });
    EXPECT_TRUE(okHadFocus) << QTest::toString(key);
    EXPECT_FALSE(WatchdogFired) << QTest::toString(key) << " did not close the box";
    EXPECT_FALSE(Box->Visible());
  }
}

// Also run on a 1920 x 1080 screen at scale 3, which is 360 lines high (CMakeLists.txt).
TEST_F(AboutBox, FitsTheWorkAreaWithItsOkButtonOnTheScreen) {
  QRect frame, area, ok;
  ShowModalAnd([&] {
    const QWidget* box = QtWidgetOf(*Box);
    frame = box->frameGeometry();
    area = box->screen()->availableGeometry();
    const QWidget* button = QtWidgetOf(Box->BT_Close);
    // Mapped to global coordinates, the ones availableGeometry uses, so that the two rectangles
    // can be compared.
    ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    Box->BT_Close.Click();
  });
  EXPECT_LE(frame.height(), area.height());
  EXPECT_TRUE(area.contains(ok)) << "OK at " << ok.y() << " to " << ok.bottom() << " of " << area.bottom();
}

TEST_F(AboutBox, OtherKeysLeaveItOpen) {
  bool stillOpen = false;
  ShowModalAnd([&] {
    for (Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_Tab, Qt::Key_Up}) QTest::keyClick(QtWidgetOf(Box->BT_Close), key);
    // Lets anything the keys queued take effect first, so a delayed close would show in the flag
    // read next.
    QApplication::processEvents();
    stillOpen = Box->Visible();
    Box->BT_Close.Click();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(WatchdogFired);
}

TEST_F(AboutBox, OpensCentredFirstAndThenWhereItWasLeft) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  int firstLeft = 0, firstTop = 0, width = 0, height = 0;
  ShowModalAnd([&] {
    firstLeft = Box->Left();
    firstTop = Box->Top();
    width = Box->Width();
    height = Box->Height();
    // As the user would drag it.
    QtWidgetOf(*Box)->move(firstLeft + 40, firstTop + 25);
    Box->BT_Close.Click();
  });
  // Within half the frame: whether the frame or the client area is centred is the toolkit's call.
  EXPECT_NEAR(firstLeft, screen.x() + (screen.width() - width) / 2, 1 + (width - Box->ClientWidth()) / 2);
  // Example: with a height of 420 and a client height of 390, the top may be off by 1 + 30 / 2 =
  // 16. The 1 absorbs the rounding of the halves.
  EXPECT_NEAR(firstTop, screen.y() + (screen.height() - height) / 2, 1 + (height - Box->ClientHeight()) / 2);

  int againLeft = 0, againTop = 0;
  ShowModalAnd([&] {
    againLeft = Box->Left();
    againTop = Box->Top();
    Box->BT_Close.Click();
  });
  // The move was made on the Qt widget, so this also checks that it reached the form's own Left
  // and Top and that a second showing does not centre the box again.
  EXPECT_EQ(againLeft, firstLeft + 40);
  EXPECT_EQ(againTop, firstTop + 25);
  EXPECT_EQ(Box->LAB_Version.Caption(), "1.1") << "the same box, shown again";
}

}  // namespace

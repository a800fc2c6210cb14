// The Hall of Fame box as the player sees it: headed columns over the rows, opened over the game's
// window wherever that stands.
#include "hall_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QTest>

#include "window_fixture.h"

namespace {

class HallBox : public TMainWindowTest {};

// Each heading names its column and stands over it, left edges in line.
TEST_F(HallBox, TheColumnsHaveHeadingsOverTheirLabels) {
  TFormPtr<TFM_HallOfFame> box = NewForm<TFM_HallOfFame>();
  THallEntry entry;
  entry.Name = "Zed";
  entry.Score = 229;
  entry.Level = 2;
  entry.Date = "2027-01-04";
  box->Show(THall{{entry}, ""});
  const TFM_HallOfFame::TRow& first = *box->Rows[0];
  const struct {
    const TLabel& heading;
    const char* caption;
    const TLabel& column;
  } columns[] = {{box->LAB_Name, "Name", first.Name},
                 {box->LAB_Score, "Score", first.Score},
                 {box->LAB_Level, "Level", first.Level},
                 {box->LAB_Date, "Date", first.Date}};
  for (const auto& c : columns) {
    EXPECT_EQ(c.heading.Caption(), c.caption);
    EXPECT_EQ(c.heading.Left(), c.column.Left()) << c.caption;
    EXPECT_LE(c.heading.Top() + c.heading.Height(), first.Place.Top()) << c.caption << " overlaps the first row";
    EXPECT_GE(c.heading.Top(), box->LAB_Title.Top() + box->LAB_Title.Height()) << c.caption << " overlaps the title";
  }
}

// The game's window away from the screen's centre: the box opens centred over it, not over the
// screen; with the game's window in a corner, as near that as the work area holds it whole.
TEST_F(HallBox, OpensCentredOverTheGamesWindowAndOnTheScreen) {
  CreateAndShow();
  const QRect area = Widget()->screen()->availableGeometry();
  for (const QPoint place : {area.topLeft() + QPoint(150, 120), area.topLeft() + QPoint(10, 10)}) {
    Widget()->move(place);
    ASSERT_TRUE(QTest::qWaitFor([this, place] { return Widget()->frameGeometry().topLeft() == place; }));
    Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget()));
    QRect boxFrame;
    auto closed = OnModalBox([&boxFrame](QWidget* box) {
      boxFrame = box->frameGeometry();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    Window->Replays->HallOfFameItem.Click();
    ASSERT_TRUE(*closed);
    const QRect game = Widget()->frameGeometry();
    const QPoint centred =
        game.topLeft() + QPoint((game.width() - boxFrame.width()) / 2, (game.height() - boxFrame.height()) / 2);
    const QPoint expected(std::max(area.left(), centred.x()), std::max(area.top(), centred.y()));
    // Within the box's own frame, which is not known before it shows.
    EXPECT_LE((boxFrame.topLeft() - expected).manhattanLength(), 4)
        << "the game's window at " << place.x() << "," << place.y() << ": the box at " << boxFrame.x() << ","
        << boxFrame.y() << ", not " << expected.x() << "," << expected.y();
    EXPECT_TRUE(area.contains(boxFrame)) << "the game's window at " << place.x() << "," << place.y();
  }
}

}  // namespace

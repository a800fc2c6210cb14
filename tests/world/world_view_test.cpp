// The hall box's World view on real widgets, against the hall whose address $ZUMBRAX_HALL_URL
// names (test_world_client.py starts it with a real PostgreSQL and ranks the games it expects).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "window_fixture.h"

namespace {

class WorldView : public TMainWindowTest {};

QPushButton* ButtonOf(QWidget* box, const QString& text) {
  for (QPushButton* b : box->findChildren<QPushButton*>())
    if (b->text().remove('&') == text && b->isVisible()) return b;
  return nullptr;
}

QLabel* LabelOf(QWidget* box, const QString& text) {
  for (QLabel* l : box->findChildren<QLabel*>())
    if (l->text() == text && l->isVisible()) return l;
  return nullptr;
}

// The rows come from the hall, names as plain text, the player's own rank beside the switch, and
// Watch plays the fetched file once the game has checked it.
TEST_F(WorldView, ShowsTheWorldsRowsAndWatchesOne) {
  ASSERT_NE(std::getenv("ZUMBRAX_HALL_URL"), nullptr) << "run by test_world_client.py";
  WriteFile(ProgramDir() + "WORLD.INI", "[World]\nSend=1\nName=Timed Tester\n");
  CreateAndShow();
  bool sawRows = false, sawMarkup = false;
  std::string own;
  auto closed = OnModalBox([&](QWidget* box) {
    QPushButton* world = ButtonOf(box, "World");
    ASSERT_NE(world, nullptr);
    QTest::mouseClick(world, Qt::LeftButton);
    sawRows = QTest::qWaitFor([&] { return LabelOf(box, "Timed Tester") != nullptr; }, 10'000);
    if (QLabel* marked = LabelOf(box, "<i>Marked</i>")) sawMarkup = marked->textFormat() == Qt::PlainText;
    for (QLabel* l : box->findChildren<QLabel*>())
      if (l->isVisible() && l->text().startsWith("Your best")) own = l->text().toStdString();
    if (const char* shot = std::getenv("ZUMBRAX_WORLD_SHOT")) box->grab().save(shot);
    // The first row's Watch: the best game, the one the test ranked first.
    QPushButton* watch = ButtonOf(box, "Watch");
    ASSERT_NE(watch, nullptr);
    QTest::mouseClick(watch, Qt::LeftButton);
  });
  Window->Replays->HallOfFameItem.Click();
  ASSERT_TRUE(*closed);
  EXPECT_TRUE(sawRows);
  EXPECT_TRUE(sawMarkup) << "a name with markup is shown as it is";
  EXPECT_EQ(own, "Your best: 1.");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Shell.Watching(); }, 10'000));
}

// Race a Hall of Fame Row...'s box has the World view too: its rows' Race takes the fetched game
// as the ghost, named by its rank in the world's hall.
TEST_F(WorldView, RacesOneOfTheWorldsRows) {
  ASSERT_NE(std::getenv("ZUMBRAX_HALL_URL"), nullptr) << "run by test_world_client.py";
  WriteFile(ProgramDir() + "WORLD.INI", "[World]\nSend=1\nName=Timed Tester\n");
  CreateAndShow();
  bool sawRows = false, noWatch = false;
  auto closed = OnModalBox([&](QWidget* box) {
    QPushButton* world = ButtonOf(box, "World");
    ASSERT_NE(world, nullptr);
    QTest::mouseClick(world, Qt::LeftButton);
    sawRows = QTest::qWaitFor([&] { return LabelOf(box, "Timed Tester") != nullptr; }, 10'000);
    noWatch = ButtonOf(box, "Watch") == nullptr;
    QPushButton* race = ButtonOf(box, "Race");
    ASSERT_NE(race, nullptr);
    QTest::mouseClick(race, Qt::LeftButton);
  });
  Window->Replays->RaceHallRowItem.Click();
  ASSERT_TRUE(*closed);
  EXPECT_TRUE(sawRows);
  EXPECT_TRUE(noWatch) << "the box chooses a ghost: its rows' buttons say so";
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Shell.Race().Race().Chosen(); }, 10'000));
  EXPECT_TRUE(Window->Shell.Race().Race().GhostLine().ends_with(" world 1")) << Window->Shell.Race().Race().GhostLine();
  EXPECT_TRUE(Window->Replays->ClearGhostItem.Enabled());
  EXPECT_FALSE(Window->Shell.Watching());
}

}  // namespace

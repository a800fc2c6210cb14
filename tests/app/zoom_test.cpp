// The main window at any screen scale and zoom: each picture fills its frame where the 1x layout
// puts it, every picture pixel a solid block of device pixels; the labels and panels in line with
// them; the View menu's steps within 1 to 4 and what the screen holds; the stored zoom; the
// maximised window. Also run at the usual screen scales and on a large screen (CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "../platform/widget_fixture.h"
#include "about_box.h"
#include "cycle.h"
#include "hall_window.h"
#include "main_window.h"
#include "preferences.h"
#include "qt_bridge.h"
#include "resource_bitmap.h"
#include "settings.h"
#include "window_fixture.h"

namespace {

// The 1x layout: the client area's size, and where the two pictures' frames put them in it.
const QSize kClient(337, 286);
const QPoint kPlayfieldAt(130, 15);
const QPoint kBoardAt(14, 244);

// The device pixel nearest to logical grid line `v`.
int DeviceEdge(double v, double dpr) { return static_cast<int>(std::floor(v * dpr + 0.5)); }

// For each device pixel from `first` on, which of `count` picture pixels it shows, each picture
// pixel `zoom` logical pixels from `origin` on, its edges at the nearest device pixels; -1: none.
std::vector<int> PicturePixels(int first, int devices, int origin, int zoom, int count, double dpr) {
  std::vector<int> at(static_cast<size_t>(devices), -1);
  for (int i = 0; i < count; ++i)
    for (int d = DeviceEdge(origin + zoom * i, dpr); d < DeviceEdge(origin + zoom * (i + 1), dpr); ++d)
      if (d - first >= 0 && d - first < devices) at[d - first] = i;
  return at;
}

// `picture` at `zoom`, its top-left corner at `origin` (logical pixels of the window): each device
// pixel of its place shows the picture pixel it lies in, and the ring of device pixels around that
// place shows the frame's face, so the picture neither falls short of it nor spills over.
::testing::AssertionResult ShowsAsBlocks(const QImage& shot, const TBitmap& picture, QPoint origin, int zoom) {
  const double dpr = shot.devicePixelRatio();
  const int left = DeviceEdge(origin.x(), dpr), right = DeviceEdge(origin.x() + zoom * picture.Width(), dpr);
  const int top = DeviceEdge(origin.y(), dpr), bottom = DeviceEdge(origin.y() + zoom * picture.Height(), dpr);
  const std::vector<int> columns = PicturePixels(left - 1, right - left + 2, origin.x(), zoom, picture.Width(), dpr);
  const std::vector<int> rows = PicturePixels(top - 1, bottom - top + 2, origin.y(), zoom, picture.Height(), dpr);
  const TColor face = clBtnFace();
  int wrong = 0;
  std::string first;
  for (int y = top - 1; y <= bottom; ++y)
    for (int x = left - 1; x <= right; ++x) {
      if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
      const int i = columns[x - left + 1], j = rows[y - top + 1];
      const TColor want = i >= 0 && j >= 0 ? picture.Pixel(i, j) : face;
      const TColor got = shot.pixel(x, y) & 0xFFFFFFu;
      if (got != want && wrong++ == 0)
        first = "device pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(got) +
                ", not " + std::to_string(want);
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " device pixels differ; the first: " << first;
}

class ZoomedWindow : public TMainWindowTest {
 protected:
  // Zoom 1 stored: a first start would choose its own (FirstStart).
  void SetUp() override {
    TMainWindowTest::SetUp();
    WriteFile(SettingsPath(), "[main]\nZoom=1\n");
  }
  QImage Shot() const { return Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The client area's top-left corner in the window, under the menu bar.
  QPoint Client() const { return QtClientOf(*Window)->mapTo(Widget(), QPoint(0, 0)); }
  void Key(int key) {
    QTest::keyClick(Widget(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCoreApplication::processEvents();
  }
  // The screen's work area.
  QSize Room() const { return Widget()->screen()->availableGeometry().size(); }
};

// The logical place of a control in the window at zoom 1, from the sizes the game gave.
QPoint DesignPlace(const TControl& control) {
  QPoint at;
  for (const TControl* c = &control; c->Parent(); c = c->Parent()) at += QPoint(c->Left(), c->Top());
  return at;
}

TEST_F(ZoomedWindow, EveryPictureFillsItsFrameAsSolidBlocksAndTheLabelsStayInLine) {
  CreateAndShow();
  const std::vector<const TControl*> laidOut = {
      &Window->PAN_Playfield, &Window->IM_PlayField, &Window->Panel1,     &Window->IM_Table,  &Window->Panel2,
      &Window->Label1,        &Window->Label2,       &Window->Panel3,     &Window->Label11,   &Window->LAB_Time,
      &Window->Label7,        &Window->LAB_Score,    &Window->Label9,     &Window->LAB_Level, &Window->Label10,
      &Window->LAB_Lives,     &Window->LAB_nix,      &Window->LAB_HiScore};
  for (const char* shows : {"the intro", "the maze"}) {
    if (std::string(shows) == "the maze") {
      Window->Start1.Click();
      for (int i = 0; i < 200 && Game().GameState != gsPlaying; ++i) Game().TM_MainTimerTimer();
      ASSERT_EQ(Game().GameState, gsPlaying);
    }
    for (int zoom : {1, 2, 3}) {
      Window->SetZoom(zoom);  // a grab needs no screen to hold it
      QCoreApplication::processEvents();
      ASSERT_EQ(QtClientOf(*Window)->size(), kClient * zoom);
      const QImage shot = Shot();
      EXPECT_TRUE(ShowsAsBlocks(shot, Window->IM_PlayField.Picture(), Client() + kPlayfieldAt * zoom, zoom))
          << shows << " at zoom " << zoom;
      EXPECT_TRUE(ShowsAsBlocks(shot, Window->IM_Table.Picture(), Client() + kBoardAt * zoom, zoom))
          << "the board over " << shows << " at zoom " << zoom;
      for (const TControl* c : laidOut) {
        const QWidget* w = QtWidgetOf(*c);
        EXPECT_EQ(w->mapTo(Widget(), QPoint(0, 0)), Client() + DesignPlace(*c) * zoom) << zoom;
        EXPECT_EQ(w->size(), QSize(c->Width(), c->Height()) * zoom) << zoom;
        EXPECT_EQ(QFontInfo(w->font()).pixelSize(), c->Font().Size() * zoom) << zoom;
      }
    }
  }
}

// What each shown label of `window` needs beyond its width to show the whole of its text in its
// font ("Level:" lost half its colon); nothing when every text fits.
std::vector<std::string> LabelsCutShort(const QWidget* window) {
  std::vector<std::string> cut;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const QFontMetricsF metrics(label->font(), label);
    const double needs =
        std::max(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).right());
    if (needs > label->contentsRect().width())
      cut.push_back('"' + label->text().toStdString() + "\" needs " + std::to_string(needs) + " px of " +
                    std::to_string(label->contentsRect().width()));
    // A label grown for its text must stay inside the panel that holds it.
    const QWidget* parent = label->parentWidget();
    if (parent && !parent->contentsRect().contains(label->geometry()))
      cut.push_back('"' + label->text().toStdString() + "\" runs out of its panel");
  }
  return cut;
}

// The same for each shown button and tick box: its text, with a few pixels for its frame, in
// its width.
std::vector<std::string> ButtonsCutShort(const QWidget* window) {
  std::vector<std::string> cut;
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    const QString text = QString(button->text()).remove('&');
    const int room = button->width() - 8 -
                     (qobject_cast<const QCheckBox*>(button) ? button->iconSize().width() + 16 : 0) -
                     (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    const double needs = QFontMetricsF(button->font()).horizontalAdvance(text);
    if (needs > room)
      cut.push_back('"' + text.toStdString() + "\" needs " + std::to_string(needs) + " px of " + std::to_string(room));
  }
  return cut;
}

// Of each caption and the value beside it, those that run into each other (a caption grown for
// its language over its value).
std::vector<std::string> CaptionsOverValues(const std::vector<std::pair<const TControl*, const TControl*>>& pairs) {
  std::vector<std::string> overlapping;
  for (const auto& [caption, value] : pairs) {
    const QWidget* a = QtWidgetOf(*caption);
    const QWidget* b = QtWidgetOf(*value);
    if (a->geometry().intersects(b->geometry()))
      overlapping.push_back('"' + a->property("text").toString().toStdString() + "\" over \"" +
                            b->property("text").toString().toStdString() + '"');
  }
  return overlapping;
}

TEST_F(ZoomedWindow, EveryLabelHoldsItsWholeTextAtEveryZoomInEveryLanguage) {
  CreateAndShow();
  Window->Start1.Click();
  for (int i = 0; i < 200 && Game().GameState != gsPlaying; ++i) Game().TM_MainTimerTimer();
  TFormPtr<TFM_About> about = NewForm<TFM_About>();
  TFormPtr<TFM_Preferences> preferences = NewForm<TFM_Preferences>();
  preferences->Load(TPreferenceValues());
  TFormPtr<TFM_HallOfFame> hall = NewForm<TFM_HallOfFame>();
  for (const TLanguageInfo& language : Languages()) {
    Window->Language->Choose(language.Code);
    for (int zoom = MinZoom; zoom <= MaxZoom; ++zoom) {
      Window->SetZoom(zoom);
      QCoreApplication::processEvents();
      EXPECT_EQ(LabelsCutShort(Widget()), std::vector<std::string>()) << language.Code << " at zoom " << zoom;
      EXPECT_EQ(CaptionsOverValues({{&Window->Label11, &Window->LAB_Time},
                                    {&Window->Label9, &Window->LAB_Level},
                                    {&Window->Label10, &Window->LAB_Lives}}),
                std::vector<std::string>())
          << language.Code << " at zoom " << zoom;
    }
    ASSERT_TRUE(ShowAndActivate(*about));
    EXPECT_EQ(LabelsCutShort(QtWidgetOf(*about)), std::vector<std::string>()) << "the About box in " << language.Code;
    EXPECT_EQ(ButtonsCutShort(QtWidgetOf(*about)), std::vector<std::string>()) << "the About box in " << language.Code;
    EXPECT_EQ(CaptionsOverValues({{&about->Label3, &about->LAB_Version}}), std::vector<std::string>())
        << "the About box in " << language.Code;
    about->Close();
    ASSERT_TRUE(ShowAndActivate(*preferences));
    // The longest text its problem line shows.
    preferences->LAB_Problem.SetCaption("Steering keys are pressed alone.");
    EXPECT_EQ(LabelsCutShort(QtWidgetOf(*preferences)), std::vector<std::string>())
        << "Preferences in " << language.Code;
    EXPECT_EQ(ButtonsCutShort(QtWidgetOf(*preferences)), std::vector<std::string>())
        << "Preferences in " << language.Code;
    std::vector<std::pair<const TControl*, const TControl*>> rows;
    for (int d = 0; d < 4; ++d) rows.push_back({&preferences->LAB_Direction[d], preferences->BT_Key[d][0].get()});
    rows.push_back({&preferences->LAB_Volume, &preferences->TB_Volume});
    EXPECT_EQ(CaptionsOverValues(rows), std::vector<std::string>()) << "Preferences in " << language.Code;
    preferences->Close();
    hall->Show(THall{{THallEntry{"Ana", "2026-12-24", 7, 5000, "a.zumbrax-replay"}}, ""});
    ASSERT_TRUE(ShowAndActivate(*hall));
    EXPECT_EQ(LabelsCutShort(QtWidgetOf(*hall)), std::vector<std::string>()) << "the hall of fame in " << language.Code;
    EXPECT_EQ(ButtonsCutShort(QtWidgetOf(*hall)), std::vector<std::string>())
        << "the hall of fame in " << language.Code;
    // The World view with each note it may show over its rows, and the player's own rank.
    hall->BT_World.Click();
    for (const char* note :
         {"The world's hall of fame cannot be reached.", "The world's hall of fame answered 503.",
          "No address is set for the world's hall of fame.",
          "The world's hall of fame sent a page that cannot be read.", "", "Reading the world's hall of fame..."}) {
      TWorldHallPage page{note, {}, TWorldRow{12345, "Ana", 5000, 7, "2026-12-24", "/v1/replays/1"}};
      hall->ShowWorld(page);
      QCoreApplication::processEvents();
      EXPECT_EQ(LabelsCutShort(QtWidgetOf(*hall)), std::vector<std::string>())
          << "the world's hall in " << language.Code << " saying " << note;
    }
    hall->Close();
  }
  Window->Language->Choose(SystemLanguageCode);
}

TEST_F(ZoomedWindow, ZoomStepsWithinOneToFourAndNeverPastWhatTheScreenHolds) {
  CreateAndShow();
  const int limit = std::min(MaxZoom, Window->ZoomThatFits());
  for (int step = 1; step <= 5; ++step) {
    Key(step % 2 ? Qt::Key_Plus : Qt::Key_Equal);
    EXPECT_EQ(Window->Zoom(), std::min(step + 1, limit)) << "Zoom In " << step;
    if (Window->Zoom() > 1) {
      EXPECT_LE(Widget()->frameGeometry().width(), Room().width());
      EXPECT_LE(Widget()->frameGeometry().height(), Room().height());
    }
  }
  if (limit < MaxZoom) {
    Window->SetZoom(limit + 1);
    const QSize frame = Widget()->frameGeometry().size();
    EXPECT_TRUE(frame.width() > Room().width() || frame.height() > Room().height()) << "zoom " << limit + 1 << " fits";
    Window->SetZoom(limit);
  }
  EXPECT_FALSE(QtActionOf(Window->ZoomInItem)->isEnabled()) << "Zoom In at the largest zoom";
  Key(Qt::Key_Minus);
  EXPECT_EQ(Window->Zoom(), std::max(1, limit - 1));
  EXPECT_EQ(QtActionOf(Window->ZoomInItem)->isEnabled(), limit > 1);
  Key(Qt::Key_0);
  EXPECT_EQ(Window->Zoom(), 1);
  EXPECT_EQ(QtClientOf(*Window)->size(), kClient);
  EXPECT_FALSE(QtActionOf(Window->ZoomOutItem)->isEnabled()) << "Zoom Out at zoom 1";
  Key(Qt::Key_Minus);
  EXPECT_EQ(Window->Zoom(), 1);

  // AZERTY: the 0 key gives "à" without Shift, so Ctrl+0 goes by the key's place (X11's and
  // Wayland's code 19).
  Window->SetZoom(2);
  QKeyEvent agrave(QEvent::KeyPress, Qt::Key_Agrave, Qt::ControlModifier, 19, 0xE0, 0, QString::fromUtf8("\xc3\xa0"));
  QApplication::sendEvent(Widget(), &agrave);
  EXPECT_EQ(Window->Zoom(), 1) << "Ctrl and the AZERTY 0 key";
}

// Zoom 2 made smaller by hand shows zoom 1; Zoom In goes to the zoom one step above that, 2, not 3.
TEST_F(ZoomedWindow, ZoomInAfterAHandResizeStepsUpFromTheZoomShown) {
  WriteFile(SettingsPath(), "[main]\nZoom=2\n");
  CreateAndShow();
  if (Window->ZoomThatFits() < 3) GTEST_SKIP() << "the screen cannot hold zoom 3";
  ASSERT_EQ(Window->Zoom(), 2);
  const int menu = Client().y();
  Widget()->resize(kClient.width() + 40, kClient.height() + menu + 40);
  ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ShownZoom() == 1; }));
  Key(Qt::Key_Plus);
  EXPECT_EQ(Window->Zoom(), 2);
  EXPECT_EQ(Window->ShownZoom(), 2);
  EXPECT_EQ(QtClientOf(*Window)->size(), kClient * 2);
}

// At screen scale 3 on 1366 x 768 (455 x 256 pixels of the layout) even zoom 1 does not fit:
// each picture pixel is then the largest whole number of device pixels that fits (2 there), as
// the page does, and the window fits the screen.
TEST_F(ZoomedWindow, WhereZoom1DoesNotFitEachPicturePixelIsTheMostWholeDevicePixelsThatFit) {
  CreateAndShow();
  const QSize room = Room();
  const int menu = Client().y();
  if (kClient.width() <= room.width() && kClient.height() + menu <= room.height()) GTEST_SKIP() << "zoom 1 fits";
  const double dpr = Widget()->devicePixelRatioF();
  const int k = static_cast<int>(
      std::floor(std::min(room.width() * dpr / kClient.width(), (room.height() - menu) * dpr / kClient.height())));
  ASSERT_GE(k, 1);
  ASSERT_LT(k, dpr) << "zoom 1 would fit";
  EXPECT_LE(Widget()->frameGeometry().width(), room.width());
  EXPECT_LE(Widget()->frameGeometry().height(), room.height());
  // Every picture pixel of the two pictures a k x k block, where k times the design place puts it.
  const QImage shot = Shot();
  const QPoint stage = QtWidgetOf(Window->PAN_Playfield)->parentWidget()->mapTo(Widget(), QPoint(0, 0));
  const QPoint origin(DeviceEdge(stage.x(), dpr), DeviceEdge(stage.y(), dpr));
  for (const auto& [picture, at] :
       {std::pair{&Window->IM_PlayField.Picture(), kPlayfieldAt}, std::pair{&Window->IM_Table.Picture(), kBoardAt}}) {
    int wrong = 0;
    for (int j = 0; j < picture->Height(); ++j)
      for (int i = 0; i < picture->Width(); ++i)
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) {
            const int x = origin.x() + (at.x() + i) * k + dx, y = origin.y() + (at.y() + j) * k + dy;
            if ((shot.pixel(x, y) & 0xFFFFFFu) != picture->Pixel(i, j) && wrong++ == 0)
              ADD_FAILURE() << "device pixel " << x << "," << y << " of picture pixel " << i << "," << j;
          }
    EXPECT_EQ(wrong, 0) << "device pixels off the blocks of the picture at " << at.x() << "," << at.y();
  }
  EXPECT_EQ(Window->Zoom(), 1) << "the zoom asked for";
}

// Without a stored zoom, the largest whole zoom whose window fits in about two thirds of the work
// area's height (and in its width): zoom 2 on 1080 lines, 4 on 2160, 1 on 768.
TEST_F(ZoomedWindow, AFirstStartOpensAsLargeAsTwoThirdsOfTheScreenHold) {
  unlink(SettingsPath().c_str());
  CreateAndShow();
  const int menu = QtClientOf(*Window)->mapTo(Widget(), QPoint(0, 0)).y();
  const int frame = Widget()->frameGeometry().height() - Widget()->height();
  int expected = 1;
  while (expected < MaxZoom && kClient.height() * (expected + 1) + menu + frame <= Room().height() * 2 / 3 &&
         kClient.width() * (expected + 1) <= Room().width())
    ++expected;
  EXPECT_EQ(Window->Zoom(), expected) << "work area " << Room().width() << " x " << Room().height();
}

TEST_F(ZoomedWindow, TheWindowOpensAtTheStoredZoomAndQuittingWritesTheZoomChosen) {
  WriteFile(SettingsPath(), "[main]\nZoom=2\n");
  CreateAndShow();
  const int opened = std::min(2, Window->ZoomThatFits());
  EXPECT_EQ(Window->Zoom(), opened);
  EXPECT_EQ(QtClientOf(*Window)->size(), kClient * opened);
  Window.reset();

  WriteFile(SettingsPath(), "[main]\nZoom=4\n");
  CreateAndShow();
  EXPECT_EQ(Window->Zoom(), std::min(4, Window->ZoomThatFits())) << "as large as this screen holds";
  {
    auto answered = OnModalBox([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    Window->Quit1.Click();
    ASSERT_TRUE(*answered);
    EXPECT_NE(ReadFile(SettingsPath()).find("Zoom=4\n"), std::string::npos) << "the player's choice, kept";
  }
  Window.reset();
  CreateAndShow();
  Key(Qt::Key_0);
  auto answered = OnModalBox([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
  Window->Quit1.Click();
  ASSERT_TRUE(*answered);
  EXPECT_NE(ReadFile(SettingsPath()).find("Zoom=1\n"), std::string::npos) << ReadFile(SettingsPath());
}

TEST_F(ZoomedWindow, MaximisedItShowsTheLargestWholeZoomThatFitsCentredOnTeal) {
  CreateAndShow();
  Widget()->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Widget()->isMaximized(); }));
  QCoreApplication::processEvents();
  const QSize area = QtClientOf(*Window)->size();
  const int zoom = std::min(area.width() / kClient.width(), area.height() / kClient.height());
  if (zoom < 1) GTEST_SKIP() << "the screen cannot hold the window";
  const QPoint centred =
      Client() + QPoint((area.width() - kClient.width() * zoom) / 2, (area.height() - kClient.height() * zoom) / 2);
  EXPECT_EQ(QtWidgetOf(Window->IM_PlayField)->mapTo(Widget(), QPoint(0, 0)), centred + kPlayfieldAt * zoom);
  const QImage shot = Shot();
  EXPECT_TRUE(ShowsAsBlocks(shot, Window->IM_PlayField.Picture(), centred + kPlayfieldAt * zoom, zoom));
  EXPECT_TRUE(ShowsAsBlocks(shot, Window->IM_Table.Picture(), centred + kBoardAt * zoom, zoom));
  const double dpr = shot.devicePixelRatio();
  for (QPoint corner : {Client() + QPoint(1, 1), Client() + QPoint(area.width() - 2, area.height() - 2)})
    EXPECT_EQ(shot.pixel(DeviceEdge(corner.x(), dpr), DeviceEdge(corner.y(), dpr)) & 0xFFFFFFu, clTeal);
  EXPECT_EQ(Window->Zoom(), 1) << "the zoom asked for is kept for the window restored";

  Key(Qt::Key_0);  // asked for a size, the window takes it
  EXPECT_FALSE(Widget()->isMaximized());
  EXPECT_EQ(Window->Zoom(), 1);
  EXPECT_EQ(QtClientOf(*Window)->size(), kClient);
  EXPECT_EQ(QtWidgetOf(Window->IM_PlayField)->mapTo(Widget(), QPoint(0, 0)), Client() + kPlayfieldAt);
}

}  // namespace

// The controls on real widgets: what labels, panels, images and buttons show and answer, and
// how forms are laid out, closed and destroyed.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "paint_probe.h"
#include "qt_bridge.h"
#include "timer.h"
#include "widget_fixture.h"

namespace {

QImage Grab(const TControl& control) {
  return QtWidgetOf(control)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
TColor At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

class Controls : public WidgetTest {
 protected:
  Controls() : form(NewForm<TForm>()) {
    form->SetClientWidth(300);
    form->SetClientHeight(250);
  }
  TFormPtr<TForm> form;
};

TEST_F(Controls, ALabelReadsBackItsCaptionAndShowsItsFontColourAtOnce) {
  TLabel time(form.get());
  time.SetCaption("39");
  time.Font().SetColor(clRed);
  EXPECT_EQ(time.Caption(), "39");
  EXPECT_EQ(time.Font().Color(), clRed);
  auto* label = static_cast<QLabel*>(QtWidgetOf(time));
  EXPECT_EQ(label->text(), "39");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(Controls, ALabelFollowsItsParentsFontUntilItChangesItsOwn) {
  TPanel panel(form.get());
  panel.Font().Set("Arial", 13, 0, clBlack);
  TLabel caption(&panel), time(&panel);
  time.Font().SetSize(21);
  time.Font().SetStyle(fsBold);
  EXPECT_EQ(caption.Font().Name(), "Arial");
  EXPECT_EQ(caption.Font().Size(), 13);
  EXPECT_EQ(caption.Font().Color(), clBlack);
  EXPECT_EQ(time.Font().Name(), "Arial");
  EXPECT_EQ(time.Font().Size(), 21);
  EXPECT_EQ(time.Font().Style(), fsBold);
  panel.Font().SetColor(clNavy);
  EXPECT_EQ(caption.Font().Color(), clNavy);
}

TEST_F(Controls, AnOpaqueLabelFillsWithItsParentsColourATransparentOneShowsWhatIsBehind) {
  TPanel panel(form.get());
  panel.SetBevelOuter(bvNone);
  panel.SetColor(clSilver);
  panel.SetBounds(0, 0, 100, 60);
  TLabel below(&panel), above(&panel);
  below.SetBounds(10, 10, 40, 20);
  below.SetColor(clYellow);
  above.SetBounds(20, 10, 40, 20);
  above.SetTransparent(true);
  const QImage image = Grab(panel);
  EXPECT_EQ(At(image, 55, 12), clSilver);  // the transparent label over the panel
  EXPECT_EQ(At(image, 25, 12), clYellow);  // ... over the opaque one
  EXPECT_EQ(below.Color(), clYellow);
  EXPECT_EQ(above.Color(), clSilver);
}

// A label's new text is laid out only where it takes other room, and its metrics are kept: each
// step must leave the row as a row given the same texts and fonts from the start would stand.
TEST_F(Controls, ALabelsNewTextLeavesItsRowAsAFreshRowWithThatTextWouldStand) {
  struct TRow {
    explicit TRow(TWinControl* parent) : caption(parent), value(parent), under(parent) {
      caption.SetBounds(10, 10, 40, 16);
      value.SetBounds(60, 10, 50, 16);
      under.SetBounds(60, 30, 50, 16);  // the value's column
      value.SetCaption("12");
      under.SetCaption("3");
    }
    TLabel caption, value, under;
    std::vector<QRect> Places() const {
      return {QtWidgetOf(caption)->geometry(), QtWidgetOf(value)->geometry(), QtWidgetOf(under)->geometry()};
    }
  };
  struct TStep {
    const char* caption;
    int size;  // of the caption's font
    bool translated;
  };
  const TStep steps[] = {
      {"Time", 13, true},
      {"A caption much wider than its box", 13, true},  // grows, the column moves over
      {"A caption much wider than its bow", 13, true},  // another text of about that width
      {"A caption much wider than its bow", 20, true},  // the same text in a larger font
      {"A caption much wider than its bow", 20, false},
      {"Tim", 20, false},  // back within its box
      {"Time", 9, true},
  };
  TRow row(form.get());
  int farthest = 0;
  for (const TStep& step : steps) {
    row.caption.Font().SetSize(step.size);
    row.caption.SetCaption(step.caption, step.translated);
    TFormPtr<TForm> other = NewForm<TForm>();
    other->SetClientWidth(300);
    other->SetClientHeight(250);
    TRow fresh(other.get());
    fresh.caption.Font().SetSize(step.size);
    fresh.caption.SetCaption(step.caption, step.translated);
    EXPECT_EQ(row.Places(), fresh.Places()) << step.caption << " at " << step.size;
    EXPECT_EQ(static_cast<QLabel*>(QtWidgetOf(row.caption))->text(), step.caption);
    farthest = std::max(farthest, QtWidgetOf(row.value)->x());
  }
  EXPECT_GT(farthest, 60) << "no step grew the caption past its box";
}

TEST_F(Controls, APanelsBevelIsTheClassicOnePixelFrame) {
  TPanel panel(form.get());
  panel.SetBounds(0, 0, 20, 10);
  panel.SetColor(clSilver);
  const QPalette palette = QtWidgetOf(panel)->palette();
  const TColor light = palette.color(QPalette::Light).rgb() & 0xFFFFFFu;
  const TColor dark = palette.color(QPalette::Dark).rgb() & 0xFFFFFFu;
  ASSERT_NE(light, dark);
  struct TPixel {
    int x, y;
    bool raisedLight;  // light when raised, dark when lowered
  };
  const TPixel frame[] = {{0, 0, true},   {18, 0, true},  {0, 8, true},  // top row, left column
                          {19, 0, false}, {19, 9, false}, {0, 9, false}, {10, 9, false}, {19, 5, false}};
  for (TBevelCut bevel : {bvRaised, bvLowered}) {
    panel.SetBevelOuter(bevel);
    const QImage image = Grab(panel);
    for (const TPixel& p : frame)
      EXPECT_EQ(At(image, p.x, p.y), (p.raisedLight == (bevel == bvRaised)) ? light : dark) << p.x << "," << p.y;
    EXPECT_EQ(At(image, 1, 1), clSilver);
    EXPECT_EQ(At(image, 18, 8), clSilver);
  }
  panel.SetBevelOuter(bvNone);
  EXPECT_EQ(At(Grab(panel), 0, 0), clSilver);
}

TEST_F(Controls, AnImageWithoutAPictureGetsOneOfItsOwnSizeOnFirstUse) {
  TImage image(form.get());
  image.SetBounds(10, 7, 190, 210);
  image.Canvas().Brush.Color = clTeal;
  image.Canvas().FillRect(Rect(0, 0, 190, 210));
  EXPECT_EQ(image.Picture().Width(), 190);
  EXPECT_EQ(image.Picture().Height(), 210);
}

// Repainting the maze view must cost only the cells that changed.
TEST_F(Controls, AnImageRepaintsOnlyTheRectangleThatWasDrawn) {
  TImage image(form.get());
  image.SetBounds(10, 7, 190, 210);
  image.Canvas().FillRect(Rect(0, 0, 190, 210));
  TPaintProbe paints;
  paints.Watch(QtWidgetOf(image));
  ASSERT_TRUE(ShowAndActivate(*form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Events > 0; }, 5000)) << "never painted";
  paints.Reset();

  image.Canvas().Brush.Color = clRed;
  image.Canvas().FillRect(Rect(40, 50, 50, 60));  // one cell
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Events > 0; }, 5000)) << "the cell was not painted";
  QCoreApplication::processEvents();        // a second paint, were one wrongly queued, comes now
  const TRect cell = Rect(40, 50, 50, 60);  // in logical pixels, at any scale
  EXPECT_EQ(paints.Events, 1);
  EXPECT_EQ(paints.Pixels, cell.Width() * cell.Height());
  EXPECT_EQ(paints.Last, cell);

  paints.Reset();
  QTest::qWait(20);  // no event to wait for: nothing is drawn, so nothing may be painted
  EXPECT_EQ(paints.Events, 0);
}

// The device pixel where grid line `v` (in logical pixels) falls: the nearest one.
int DeviceEdge(double v, double dpr) { return static_cast<int>(std::floor(v * dpr + 0.5)); }

// Which of `count` picture pixels, `step` logical pixels each from logical `origin` on, the
// device pixel `d` lies in; -1 for none.
int PicturePixelAt(int d, int origin, int step, int count, double dpr) {
  for (int i = 0; i < count; ++i)
    if (DeviceEdge(origin + step * i, dpr) <= d && d < DeviceEdge(origin + step * (i + 1), dpr)) return i;
  return -1;
}

// Also run on screens of 1.25 to 3 device pixels per pixel (see CMakeLists.txt).
class ImageShows : public Controls {};

TEST_F(ImageShows, EveryPicturePixelAsASolidBlockThatFillsTheControl) {
  // Small enough for zoom 2 on the default screen at scale 3: a form the screen cannot hold shows
  // at less than zoom 1.
  form->SetClientWidth(40);
  form->SetClientHeight(30);
  for (int zoom : {1, 2}) {
    form->SetZoom(zoom);
    TImage image(form.get());
    // At an odd place, so that at a fractional scale the edges fall between device pixels.
    image.SetBounds(3, 5, 12, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) image.Picture().SetPixel(x, y, ((x + y) % 2) ? clYellow : RGBColor(0, 0, x * 20));
    const QPixmap shot = QtWidgetOf(*form)->grab();
    const QImage pixels = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const double dpr = shot.devicePixelRatio();
    const int left = DeviceEdge(3 * zoom, dpr), right = DeviceEdge(15 * zoom, dpr);
    const int top = DeviceEdge(5 * zoom, dpr), bottom = DeviceEdge(13 * zoom, dpr);
    for (int Y = top - 1; Y <= bottom; ++Y)
      for (int X = left - 1; X <= right; ++X) {
        const int i = PicturePixelAt(X, 3 * zoom, zoom, 12, dpr), j = PicturePixelAt(Y, 5 * zoom, zoom, 8, dpr);
        const TColor want = i >= 0 && j >= 0 ? image.Picture().Pixel(i, j) : form->Color();
        ASSERT_EQ(At(pixels, X, Y), want) << "zoom " << zoom << ", device pixel " << X << "," << Y;
      }
  }
}

// At a fractional scale the blocks' edges fall between device pixels: what a repaint of a few
// cells leaves on the window must be what painting the whole picture gives.
TEST_F(ImageShows, CellsDrawnLaterLookAsIfTheWholePictureWereDrawnAgain) {
  for (int zoom : {1, 2}) {
    form->SetZoom(zoom);
    TImage image(form.get());
    image.SetBounds(13, 7, 190, 210);
    image.Canvas().Brush.Color = clNavy;
    image.Canvas().FillRect(Rect(0, 0, 190, 210));
    ASSERT_TRUE(ShowAndActivate(*form));
    QTest::qWait(50);
    for (int cell = 0; cell < 19; ++cell) {  // at every offset from the device grid
      image.Canvas().Brush.Color = cell % 2 ? clRed : clYellow;
      image.Canvas().FillRect(Rect(cell * 10 + 1, cell * 10 + 3, cell * 10 + 11, cell * 10 + 13));
    }
    QTest::qWait(50);
    QWidget* w = QtWidgetOf(*form);
    QPaintDevice* store = w->backingStore()->paintDevice();  // what the window shows
    ASSERT_EQ(store->devType(), QInternal::Image);
    const QImage shown = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
    const QImage whole = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    int stale = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) stale += shown.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(stale, 0) << "zoom " << zoom;
    form->Hide();
  }
}

// Twice, three times the size: places, sizes, fonts, bevels and picture pixels all grow by the
// factor, while the game goes on reading the sizes it gave.
TEST_F(Controls, AZoomedFormShowsItsControlsAtThatMultiple) {
  TPanel panel(form.get());
  panel.SetBounds(8, 8, 20, 10);
  panel.SetColor(clSilver);
  panel.Font().Set("Arial", 13, 0, clBlack);
  TLabel inherits(&panel), own(&panel);
  inherits.SetBounds(2, 1, 10, 6);
  own.SetBounds(12, 2, 6, 6);
  own.Font().SetSize(21);
  TImage image(form.get());
  image.SetBounds(40, 30, 2, 2);
  image.Picture().SetPixel(1, 0, clRed);
  for (int zoom : {3, 2, 1}) {
    form->SetZoom(zoom);
    TLabel late(&panel);  // made once the zoom was set
    late.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(form->Zoom(), zoom);
    EXPECT_EQ(QtClientOf(*form)->size(), QSize(300 * zoom, 250 * zoom));
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_EQ(form->ClientHeight(), 250);
    EXPECT_EQ(QtWidgetOf(panel)->geometry(), QRect(8 * zoom, 8 * zoom, 20 * zoom, 10 * zoom));
    EXPECT_EQ(QtWidgetOf(inherits)->geometry(), QRect(2 * zoom, 1 * zoom, 10 * zoom, 6 * zoom));
    EXPECT_EQ(QtWidgetOf(late)->geometry(), QRect(1 * zoom, 2 * zoom, 3 * zoom, 4 * zoom));
    EXPECT_EQ((std::vector<int>{inherits.Left(), inherits.Top(), inherits.Width(), inherits.Height()}),
              (std::vector<int>{2, 1, 10, 6}));
    EXPECT_EQ(QtWidgetOf(inherits)->font().pixelSize(), 13 * zoom);
    EXPECT_EQ(QtWidgetOf(own)->font().pixelSize(), 21 * zoom);
    EXPECT_EQ(QtWidgetOf(late)->font().pixelSize(), 13 * zoom);
    EXPECT_EQ(inherits.Font().Size(), 13);
    EXPECT_EQ(own.Font().Size(), 21);

    const QImage bevel = Grab(panel);
    const double dpr = bevel.devicePixelRatio();
    const TColor light = QtWidgetOf(panel)->palette().color(QPalette::Light).rgb() & 0xFFFFFFu;
    EXPECT_EQ(At(bevel, DeviceEdge(zoom, dpr) - 1, DeviceEdge(zoom, dpr) - 1), light)
        << "the bevel is " << zoom << " thick";
    EXPECT_EQ(At(bevel, DeviceEdge(zoom, dpr), DeviceEdge(zoom, dpr)), clSilver);

    const QImage shot = QtWidgetOf(*form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int red = DeviceEdge((40 + 1) * zoom, dpr), end = DeviceEdge((40 + 2) * zoom, dpr);
    const int top = DeviceEdge(30 * zoom, dpr), below = DeviceEdge(31 * zoom, dpr);
    EXPECT_EQ(At(shot, red, top), clRed);
    EXPECT_EQ(At(shot, end - 1, below - 1), clRed);
    EXPECT_EQ(At(shot, red - 1, top), clBlack);
    EXPECT_EQ(At(shot, red, below), clBlack);
  }
}

TEST_F(Controls, AShownFormThatAZoomWouldTakePastTheScreenMovesBackJustEnough) {
  const QRect area = QtWidgetOf(*form)->screen()->availableGeometry();
  ASSERT_TRUE(ShowAndActivate(*form));
  const int zoom = form->ZoomThatFits();
  if (zoom < 2) GTEST_SKIP() << "the screen is too small for twice the form";
  form->SetLeft(area.right() + 1 - form->Width());
  form->SetTop(area.top() + 10);
  form->SetZoom(zoom);
  const QRect frame = QtWidgetOf(*form)->frameGeometry();
  EXPECT_EQ(frame.right(), area.right());
  EXPECT_EQ(frame.top(), area.top() + 10) << "it fitted downwards, so it stays";
  EXPECT_TRUE(area.contains(frame));
  form->SetZoom(zoom + 1);
  const QRect past = QtWidgetOf(*form)->frameGeometry();
  EXPECT_TRUE(past.width() > area.width() || past.height() > area.height()) << "a larger zoom would have fitted";
}

TEST_F(Controls, TheControlsPositionsAreInTheParentsClientArea) {
  TMainMenu menu(form.get());
  TMenuItem file(&menu);
  file.SetCaption("&File");
  TPanel panel(form.get());
  panel.SetBounds(120, 8, 209, 225);
  TImage image(&panel);
  image.SetBounds(10, 7, 190, 210);
  EXPECT_EQ(QtWidgetOf(image)->mapTo(QtClientOf(*form), QPoint(0, 0)), QPoint(130, 15));
  EXPECT_EQ(image.Left(), 10);
  EXPECT_EQ(image.Width(), 190);
}

TEST_F(Controls, TheClientAreaKeepsItsSizeUnderTheMenuBar) {
  form->SetClientWidth(337);
  form->SetClientHeight(286);
  TMainMenu menu(form.get());
  TMenuItem file(&menu), help(&menu);
  file.SetCaption("&File");
  help.SetCaption("&Help");
  ASSERT_EQ(form->Menu(), &menu);
  EXPECT_EQ(form->ClientWidth(), 337);
  EXPECT_EQ(form->ClientHeight(), 286);
  QWidget* client = QtClientOf(*form);
  ASSERT_TRUE(ShowAndActivate(*form));
  EXPECT_EQ(client->size(), QSize(337, 286));
  EXPECT_GT(client->y(), 0);  // under the bar
}

TEST_F(Controls, AFormGoesWhereItIsToldEvenOffTheScreen) {
  form->SetLeft(20);
  form->SetTop(20);
  EXPECT_EQ(form->Left(), 20);
  EXPECT_EQ(form->Top(), 20);
  ASSERT_TRUE(ShowAndActivate(*form));
  form->SetLeft(-5000);
  form->SetTop(9000);
  EXPECT_EQ(form->Left(), -5000);
  EXPECT_EQ(form->Top(), 9000);
}

TEST_F(Controls, HidingAControlTakesEffectAtOnceAndKeepsItsParentShowing) {
  TPanel panel(form.get());
  TImage image(&panel);
  ASSERT_TRUE(ShowAndActivate(*form));
  image.SetVisible(false);
  EXPECT_FALSE(image.Visible());
  EXPECT_FALSE(QtWidgetOf(image)->isVisible());
  EXPECT_TRUE(QtWidgetOf(panel)->isVisible());
  image.Show();
  EXPECT_TRUE(QtWidgetOf(image)->isVisible());
  TLabel late(&panel);  // made after the window showed
  EXPECT_TRUE(QtWidgetOf(late)->isVisible());
}

class Buttons : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    ok.SetCaption("&Ok");
    ok.SetBounds(10, 10, 121, 25);
    other.SetCaption("Other");
    other.SetBounds(10, 40, 121, 25);
    ok.OnClick = [this] { clicks += "ok "; };
    other.OnClick = [this] { clicks += "other "; };
    ASSERT_TRUE(ShowAndActivate(*form));
  }
  // Made after the fixture's form.
  TBitBtn ok{form.get()};
  TButton other{form.get()};
  std::string clicks;
};

TEST_F(Buttons, TheFirstButtonHasTheFocusWhenTheFormShows) {
  EXPECT_TRUE(QtWidgetOf(ok)->hasFocus());
  QTest::keyClick(QtWidgetOf(*form)->focusWidget(), Qt::Key_Space);
  EXPECT_EQ(clicks, "ok ");
}

TEST_F(Buttons, EnterSpaceAndTheAccessKeyClickTheFocusedButton) {
  ok.SetFocus();
  QTest::keyClick(QtWidgetOf(ok), Qt::Key_Return);
  QTest::keyClick(QtWidgetOf(ok), Qt::Key_Space);
  other.SetFocus();
  QTest::keyClick(QtWidgetOf(other), Qt::Key_O, Qt::AltModifier);  // "&Ok"
  // An access key clicks with the button's short press animation.
  EXPECT_TRUE(QTest::qWaitFor([this] { return clicks.size() >= 9; }, 2000));
  EXPECT_EQ(clicks, "ok ok ok ");
}

TEST_F(Buttons, AGlyphShowsTheFaceWhereItHasTheColourOfItsBottomLeftPixel) {
  TBitmap check(16, 16);
  check.Canvas().Brush.Color = clSilver;  // the background, as in the bottom-left corner
  check.Canvas().FillRect(Rect(0, 0, 16, 16));
  check.SetPixel(5, 5, clBlack);
  ok.SetGlyph(check);
  EXPECT_EQ(ok.Glyph().Pixel(5, 5), clBlack);
  const QImage icon = static_cast<QPushButton*>(QtWidgetOf(ok))->icon().pixmap(16, 16).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(icon.pixel(5, 5), qRgba(0, 0, 0, 255));
  ok.SetGlyph(check, clBlack);  // or a colour given
  const QImage other = static_cast<QPushButton*>(QtWidgetOf(ok))->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(qAlpha(other.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(other.pixel(0, 0)), 255);
}

// A form with controls of its own, as the game's windows are.
class OwnForm : public TForm {
 public:
  explicit OwnForm(std::vector<std::string>* log) {
    Title.SetCaption("zUMbRAX");
    OnCreate = [this, log] { log->push_back("create " + Title.Caption()); };
    OnDestroy = [this, log] { log->push_back("destroy " + Title.Caption()); };
  }
  TLabel Title{this};
};

TEST(Forms, OnDestroyRunsOnceWhileTheControlsStillExist) {
  EnsureApplication();
  std::vector<std::string> log;
  {
    auto form = NewForm<OwnForm>(&log);
    form->DoDestroy();  // whoever calls it first, it runs once
  }
  EXPECT_EQ(log, (std::vector<std::string>{"create zUMbRAX", "destroy zUMbRAX"}));
}

TEST(Forms, RunEndsWhenTheMainFormClosesAndThenDestroysTheFormsNewestFirst) {
  EnsureApplication();
  struct TLoggedForm : TForm {
    TLoggedForm() {
      OnDestroy = [this] { Log->push_back(Name); };
    }
    std::vector<std::string>* Log = nullptr;
    std::string Name;
  };
  std::vector<std::string> log;
  TLoggedForm* main = nullptr;
  TLoggedForm* about = nullptr;
  Application.CreateForm(main);
  Application.CreateForm(about);
  main->Log = about->Log = &log;
  main->Name = "main";
  about->Name = "about";
  EXPECT_EQ(Application.MainForm(), main);
  TTimer quit;
  quit.SetInterval(30);
  quit.OnTimer = [&] { main->Close(); };
  Application.Run();
  EXPECT_EQ(log, (std::vector<std::string>{"about", "main"}));
  EXPECT_EQ(Application.MainForm(), nullptr);
}

// The game's start when its creation fails (it cannot find its own file, say), as main() has it:
// the error box, then the program ends with 1.
[[noreturn]] void StartThatFails() {
  struct TFailing : TForm {
    TFailing() {
      OnCreate = [] { throw std::runtime_error("Cannot find the program file"); };
    }
  };
  static int argc = 1;
  static char arg0[] = "failed_start";
  static char* argv[] = {arg0, nullptr};
  Application.Initialize(argc, argv);
  TFailing* form = nullptr;
  try {
    Application.CreateForm(form);
  } catch (const std::exception& error) {
    QTimer::singleShot(50, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    Application.ShowException(error);
    Application.ShutDown();
    std::exit(1);
  }
  std::exit(0);
}

// Left to the program's static objects, the windowing system went after parts of Qt were already
// gone, and the program crashed on its way out.
TEST(Forms, AStartThatFailsBeforeRunShowsTheErrorAndEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which makes its own application
  // A crash must not pass for the 1 that AddressSanitizer exits with by default.
  setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1", 1);
  EXPECT_EXIT(StartThatFails(), ::testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

// FireIn sets one firing of its own; the timer goes back to its interval unless the handler sets
// the next firing itself or stops it. Timers never fire early, so only lower bounds are waited on.
class Timer : public WidgetTest {};

TEST_F(Timer, FireInReplacesTheNextFiringThenTheIntervalGoesOn) {
  TTimer timer;
  timer.SetInterval(5);
  int fired = 0;
  timer.OnTimer = [&] { ++fired; };
  timer.FireIn(300);
  QTest::qWait(100);
  EXPECT_EQ(fired, 0) << "the interval fired before the one-off delay";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 4; }, 5000)) << "the interval did not go on after it";

  // A handler that sets its next firing each time, then one that stops the timer.
  int rearmed = 0;
  timer.OnTimer = [&] {
    if (++rearmed < 3) return timer.FireIn(1);
    timer.SetEnabled(false);
  };
  timer.FireIn(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rearmed >= 3; }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(rearmed, 3);
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace

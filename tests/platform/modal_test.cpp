// Modal boxes and what goes on behind them: timers keep firing, the message box keeps its button
// order and keys, and the help opens beside the game or says why it cannot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include <sys/stat.h>

#include "controls.h"
#include "dialogs.h"
#include "forms.h"
#include "qt_bridge.h"
#include "timer.h"
#include "widget_fixture.h"

namespace {

// Drives real forms and message boxes and checks what comes back from them. A call that shows a
// box blocks in an event loop of its own, so whatever must happen meanwhile is set up beforehand:
// a TTimer, or OnModalBox, whose polling timer acts on the box from inside that loop. The action
// copies what it needs into the test's locals and ends the box, which lets the blocked call return
// and the expectations run. The help tests at the end use the same waiting scheme, and clear the
// shared help file name after each test.
class ModalBoxes : public WidgetTest {};

TEST_F(ModalBoxes, TimersKeepFiringWhileAFormIsShownModally) {
  auto box = NewForm<TForm>();
  TTimer tick;
  tick.SetInterval(5);
  int ticks = 0;
  tick.OnTimer = [&] {
    // The tenth tick ends the box, and ShowModal must return before an eleventh is handled: the
    // exact count checked below covers both.
    if (++ticks == 10) box->Close();  // closes the box from inside its own loop
  };
  box->ShowModal();
  EXPECT_EQ(ticks, 10);
  EXPECT_FALSE(box->Visible());
}

TEST_F(ModalBoxes, AClosedModalFormOpensAgain) {
  auto box = NewForm<TForm>();
  int shows = 0;
  box->OnShow = [&] { ++shows; };
  TTimer closer;
  closer.SetInterval(20);
  // The timer keeps running after the first close, so this one handler ends both showings. Each
  // ShowModal blocks until it does.
  closer.OnTimer = [&] { box->Close(); };
  box->ShowModal();
  box->ShowModal();
  EXPECT_EQ(shows, 2);
}

TEST_F(ModalBoxes, PositionScreenCentreCentresOnlyTheFirstShowing) {
  auto box = NewForm<TForm>();
  box->SetPosition(poScreenCenter);
  box->SetClientWidth(300);
  box->SetClientHeight(200);
  box->Show();
  // No other window shows the desktop's frame yet, so the size known before showing is centred;
  // the gaps left and right (above and below) are equal to the pixel.
  const QRect screen = QtWidgetOf(*box)->screen()->availableGeometry();
  // The form's own width is taken from the free width and the rest is halved: in an area 800 wide
  // that starts at 0, a form of 300 stands at 250.
  EXPECT_EQ(box->Left(), screen.x() + (screen.width() - 300) / 2);
  EXPECT_EQ(box->Top(), screen.y() + (screen.height() - 200) / 2);
  box->Hide();
  // A place that centring would not give, so a second Show that centred again would be noticed.
  box->SetLeft(17);
  box->SetTop(23);
  box->Show();
  EXPECT_EQ(box->Left(), 17);
  EXPECT_EQ(box->Top(), 23);
}

TEST_F(ModalBoxes, TimersKeepFiringWhileAMessageBoxIsOpen) {
  TTimer tick;
  tick.SetInterval(5);
  int ticks = 0;
  tick.OnTimer = [&] {
    // MessageDlg returns only the answer, so the open box is fetched from QApplication and its
    // button is found by object name, not by caption.
    if (++ticks == 10)
      if (QWidget* box = QApplication::activeModalWidget()) box->findChild<QPushButton*>("OK")->click();
  };
  EXPECT_EQ(MessageDlg("Really quit?", mtConfirmation, {mbNo, mbOK}, 0), mrOk);
  EXPECT_EQ(ticks, 10);
}

TEST_F(ModalBoxes, TheConfirmationShowsNoThenOkWhateverOrderTheyAreListedIn) {
  for (TMsgDlgButtons buttons : {TMsgDlgButtons{mbNo, mbOK}, TMsgDlgButtons{mbOK, mbNo}}) {
    std::vector<std::string> row;
    std::string title, text;
    bool hasIcon = false;
    // The lambda may write to these locals by reference because MessageDlg does not return before
    // the box is gone.
    const auto ran = OnModalBox([&](QWidget* box) {
      row = ButtonRow(box);
      title = box->windowTitle().toStdString();
      text = BoxText(box);
      const QLabel* icon = box->findChild<QLabel*>("icon");
      // A label without a picture counts as no icon.
      hasIcon = icon && !icon->pixmap().isNull();
      box->close();
    });
    MessageDlg("Really quit?", mtConfirmation, buttons, 0);
    // Without this stop, a box that was never reached would be judged by the empty starting
    // values.
    ASSERT_TRUE(*ran);
    // The captions keep Qt's ampersand, which marks the access key: "&No" answers to Alt+N, while
    // "OK" has no such key.
    EXPECT_EQ(row, (std::vector<std::string>{"&No", "OK"}));
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(text, "Really quit?");
    EXPECT_TRUE(hasIcon);
  }
}

// Each way of answering the box, and what MessageDlg makes of it.
TEST_F(ModalBoxes, OkIsTheDefaultNoTheCancelButtonAndClosingCancels) {
  struct TAnswer {
    const char* how;
    std::function<void(QWidget*)> answer;
    TModalResult expected;
  };
  // The keys go to whichever widget has the focus, as a player's would. Escape presses the No
  // button and gives mrNo, while closing the window presses no button and gives mrCancel, so the
  // caller can tell the two apart.
  const TAnswer answers[] = {
      {"Enter", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }, mrOk},
      {"Escape", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); }, mrNo},
      {"Alt+N", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_N, Qt::AltModifier); }, mrNo},
      {"click No", [](QWidget* box) { box->findChild<QPushButton*>("No")->click(); }, mrNo},
      {"close", [](QWidget* box) { box->close(); }, mrCancel},
  };
  for (const TAnswer& a : answers) {
    std::string focused;
    const auto ran = OnModalBox([&](QWidget* box) {
      // Read before the answer is given, because the answer ends the box.
      if (QWidget* f = box->focusWidget()) focused = f->objectName().toStdString();
      a.answer(box);
    });
    EXPECT_EQ(MessageDlg("Really quit?", mtConfirmation, {mbNo, mbOK}, 0), a.expected) << a.how;
    EXPECT_TRUE(*ran) << a.how;
    EXPECT_EQ(focused, "OK") << a.how;
  }
}

// A refused write names its path, which may be longer than any screen is wide: the box wraps
// it, inside words where it must, and stays within the screen's free area with its button on it.
TEST_F(ModalBoxes, ABoxWithALongTextStaysOnTheScreen) {
  struct TCase {
    const char* name;
    std::string text;
  };
  std::string deep = "/home/player";
  while (deep.size() < 4200) deep += "/games-kept-in-a-folder-with-a-long-name";
  const TCase cases[] = {
      {"a path of 183 characters",
       "Unable to write to /srv/" + std::string(155, 'x') + "/ZUMBRAX.INI: Permission denied."},
      {"a path of over 4000 characters", "Unable to write to " + deep + "/ZUMBRAX.INI: File name too long."},
      {"a short text keeps one line", "Really quit?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QRect frame, area, button;
    int textHeight = 0;
    std::string shown;
    const auto ran = OnModalBox([&](QWidget* box) {
      area = box->screen()->availableGeometry();
      frame = box->frameGeometry();
      QWidget* ok = box->findChild<QPushButton*>("OK");
      button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      QWidget* message = box->findChild<QLabel*>("message");
      textHeight = message->heightForWidth(message->width());
      shown = BoxText(box);
      box->close();
    });
    MessageDlg(c.text, mtError, {mbOK}, 0);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown, c.text);
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height() << " on " << area.width() << "x"
                                      << area.height();
    EXPECT_TRUE(area.contains(button));
    if (c.text.size() < 20) {
      EXPECT_LT(textHeight, 2 * QFontMetrics(QApplication::font()).height());
    }
  }
}

TEST_F(ModalBoxes, AnErrorBoxHasTheErrorTitleAndIcon) {
  std::string title;
  bool hasIcon = false;
  std::vector<std::string> row;
  OnModalBox([&](QWidget* box) {
    title = box->windowTitle().toStdString();
    hasIcon = box->findChild<QLabel*>("icon") != nullptr;
    row = ButtonRow(box);
    box->close();
  });
  MessageDlg("Unable to write to /nowhere/ZUMBRAX.INI.", mtError, {mbOK}, 0);
  EXPECT_EQ(title, "Error");
  EXPECT_TRUE(hasIcon);
  EXPECT_EQ(row, (std::vector<std::string>{"OK"}));
}

// The settings-file failure on closing: the handler's error is shown with a full stop and the
// window stays open; the next close asks again.
TEST_F(ModalBoxes, AnErrorInOnCloseIsShownAndTheFormStaysOpen) {
  auto form = NewForm<TForm>();
  int queries = 0;
  bool failWrite = true;
  // Allowing the close sends it on to OnClose, and the count shows whether a later close asks
  // again.
  form->OnCloseQuery = [&](bool& canClose) {
    ++queries;
    canClose = true;
  };
  form->OnClose = [&](TCloseAction&) {
    if (failWrite) throw std::runtime_error("Unable to write to /nowhere/ZUMBRAX.INI");
  };
  ASSERT_TRUE(ShowAndActivate(*form));
  std::string text;
  // Set up before Close, because the error box opens and blocks inside that call.
  OnModalBox([&](QWidget* box) {
    text = BoxText(box);
    box->close();
  });
  form->Close();
  // The exception's text has no full stop at its end; the box adds it.
  EXPECT_EQ(text, "Unable to write to /nowhere/ZUMBRAX.INI.");
  EXPECT_TRUE(form->Visible());
  // From here on the same OnClose handler returns normally, so the second close goes through.
  failWrite = false;
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(queries, 2);
}

// The main window's quit: a confirmation box inside OnCloseQuery, then the failing OnClose.
TEST_F(ModalBoxes, AnErrorBoxCanFollowAConfirmationInTheSameClose) {
  auto form = NewForm<TForm>();
  form->OnCloseQuery = [&](bool& canClose) {
    canClose = MessageDlg("Really quit?", mtConfirmation, {mbNo, mbOK}, 0) == mrOk;
  };
  form->OnClose = [&](TCloseAction&) { throw std::runtime_error("Unable to write to /nowhere/ZUMBRAX.INI"); };
  ASSERT_TRUE(ShowAndActivate(*form));
  std::vector<std::string> texts;
  std::shared_ptr<bool> errorSeen;
  OnModalBox([&](QWidget* confirm) {
    texts.push_back(BoxText(confirm));
    errorSeen = OnModalBox([&](QWidget* error) {
      texts.push_back(BoxText(error));
      error->findChild<QPushButton*>("OK")->click();
    });
    confirm->findChild<QPushButton*>("OK")->click();
  });
  form->Close();
  ASSERT_TRUE(errorSeen && *errorSeen);
  EXPECT_EQ(texts, (std::vector<std::string>{"Really quit?", "Unable to write to /nowhere/ZUMBRAX.INI."}));
  EXPECT_TRUE(form->Visible());
}

TEST_F(ModalBoxes, ARefusedCloseQueryKeepsTheFormAndSkipsOnClose) {
  auto form = NewForm<TForm>();
  bool closed = false;
  form->OnCloseQuery = [](bool& canClose) { canClose = false; };
  form->OnClose = [&](TCloseAction&) { closed = true; };
  ASSERT_TRUE(ShowAndActivate(*form));
  QtWidgetOf(*form)->close();  // as the window's frame asks
  EXPECT_TRUE(form->Visible());
  // The query comes first, and a refusal ends the close there.
  EXPECT_FALSE(closed);
}

// After "&No" to "Really quit?" or the About box's OK the player steers on at once. A desktop
// without a window manager gives the keyboard to nobody when a box goes, so the box gives it back.
TEST_F(ModalBoxes, TheWindowThatHadTheKeyboardHasItAgainWhenABoxCloses) {
  auto form = NewForm<TForm>();
  auto about = NewForm<TForm>();
  form->OnCloseQuery = [](bool& canClose) {
    canClose = MessageDlg("Really quit?", mtConfirmation, {mbNo, mbOK}, 0) == mrOk;
  };
  struct TCase {
    const char* name;
    std::function<void()> openAndAnswer;
  };
  const TCase cases[] = {
      {"a form shown modally",
       [&] {
         OnModalBox([](QWidget* box) { box->close(); });
         about->ShowModal();
       }},
      {"the confirmation answered No",
       [&] {
         OnModalBox([](QWidget* box) { box->findChild<QPushButton*>("No")->click(); });
         form->Close();
       }},
      {"an error box",
       [&] {
         OnModalBox([](QWidget* box) { box->findChild<QPushButton*>("OK")->click(); });
         Application.ShowException(std::runtime_error("Unable to write to /nowhere/ZUMBRAX.INI"));
       }},
  };
  ASSERT_TRUE(ShowAndActivate(*form));
  for (const TCase& c : cases) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(*form), 2000)) << c.name;
    c.openAndAnswer();
    EXPECT_TRUE(form->Visible()) << c.name;
    EXPECT_TRUE(QTest::qWaitForWindowActive(QtWidgetOf(*form), 1000)) << c.name << ": the keyboard went nowhere";
  }
}

class Help : public WidgetTest {
 protected:
  // Application outlives the single test, so a name left here would carry over into the next one.
  void TearDown() override { Application.SetHelpFile(""); }
};

TEST_F(Help, AMissingHelpFileGivesAnErrorBoxNamingIt) {
  const std::string path = "/nowhere/at/all/zumbrax.hlp";
  Application.SetHelpFile(path);
  std::string text, title;
  bool errorIcon = false;
  const auto ran = OnModalBox([&](QWidget* box) {
    text = BoxText(box);
    errorIcon = box->findChild<QLabel*>("icon") != nullptr;
    box->close();
  });
  // Returns only after the error box has been closed, so the values copied by the action can be
  // checked right away.
  EXPECT_FALSE(Application.HelpContext(999));
  ASSERT_TRUE(*ran);
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_TRUE(errorIcon);
}

// A help file is read as any file from outside: a pipe, a device or a huge file in its place is
// named with what is wrong, at once; what the file refers to is read by the same rules.
TEST_F(Help, AHelpFileThatIsNoSmallRegularFileIsRefusedAtOnceAndSaysWhy) {
  QTemporaryDir dir;
  const std::string fifo = dir.filePath("fifo.hlp").toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string huge = dir.filePath("huge.hlp").toStdString();
  {
    QFile file(QString::fromStdString(huge));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64{4} << 30));  // sparse: claims 4 GiB
  }
  struct TCase {
    std::string Path;
    std::string Reason;
  } cases[] = {{fifo, "Not a regular file"},
               {"/dev/zero", "Not a regular file"},
               {huge, "File too large (more than 1048576 bytes)"}};
  for (const TCase& c : cases) {
    Application.SetHelpFile(c.Path);
    std::string text;
    const auto ran = OnModalBox([&](QWidget* box) {
      text = BoxText(box);
      box->close();
    });
    EXPECT_FALSE(Application.HelpContext(999));
    ASSERT_TRUE(*ran);
    EXPECT_NE(text.find("Unable to open the help file " + c.Path + ": " + c.Reason + "."), std::string::npos) << text;
  }
  // A picture of /dev/zero is no picture: the help opens, and nothing endless is read.
  const QString path = dir.filePath("zumbrax.hlp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<html><body><a name=\"999\"></a><h1>Help</h1><img src=\"/dev/zero\"><img src=\"fifo.hlp\"></body></html>");
  file.close();
  Application.SetHelpFile(path.toStdString());
  ASSERT_TRUE(Application.HelpContext(999));
  EXPECT_NE(QtHelpBrowser(), nullptr);
}

TEST_F(Help, OpensBesideTheGameAtTheTopicAndReusesItsWindow) {
  QTemporaryDir dir;
  const QString path = dir.filePath("zumbrax.hlp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A topic number is looked up as a named anchor in the page: 999 stands at the very top and 1000
  // after 200 paragraphs.
  QByteArray html = "<html><head><title>zUMbRAX Help</title></head><body><a name=\"999\"></a><h1>Help</h1>";
  for (int i = 0; i < 200; ++i) html += "<p>Steer with N, Q, M and A.</p>";
  html += "<a name=\"1000\"></a><h1>How to Play</h1>";
  // Text below the second anchor lets the page scroll far enough to bring that topic into view.
  for (int i = 0; i < 200; ++i) html += "<p>Eat every pill.</p>";
  html += "</body></html>";
  file.write(html);
  file.close();
  Application.SetHelpFile(path.toStdString());

  ASSERT_TRUE(Application.HelpContext(1000));
  QTextBrowser* browser = QtHelpBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the game goes on
  EXPECT_TRUE(browser->window()->isVisible());
  EXPECT_EQ(browser->window()->windowTitle(), "zUMbRAX Help");
  // Kept for comparison: the second topic lies below the first screenful, so the page must have
  // scrolled.
  const int howToPlay = browser->verticalScrollBar()->value();
  EXPECT_GT(howToPlay, 0);

  ASSERT_TRUE(Application.HelpContext(999));
  // The same browser object shows the other topic, and the smaller scroll value proves that it
  // moved back up.
  EXPECT_EQ(QtHelpBrowser(), browser);
  EXPECT_LT(browser->verticalScrollBar()->value(), howToPlay);
}

}  // namespace

// Helpers for tests on real widgets: wait for a window, and act on a modal box from inside the
// nested event loop that shows it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "forms.h"
#include "qt_bridge.h"

// The application object the widget tests share, made on first use.
inline void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char arg0[] = "test_platform";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);  // main.cpp deletes it
  Application.Initialize(argc, argv);
}

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() { EnsureApplication(); }  // before any member widget of a derived fixture
};

// Shows the form and waits until it is on screen and has the keyboard.
inline bool ShowAndActivate(TForm& form) {
  form.Show();
  QWidget* w = QtWidgetOf(form);
  return QTest::qWaitForWindowExposed(w) && QTest::qWaitForWindowActive(w);
}

// Runs `action` on the first modal box that opens within a few seconds (polled, so it also works
// for boxes opened after this call). Returns a flag that tells whether it ran.
// It waits for the box to have the keyboard: under load a box is visible before it is active, and
// an access key sent then reaches no button, leaving the box (and the test) waiting for ever. Where
// the platform never activates it (a compositor without a seat), it acts after two seconds.
inline std::shared_ptr<bool> OnModalBox(std::function<void(QWidget*)> action) {
  auto ran = std::make_shared<bool>(false);
  auto* poll = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  auto seen = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, ran, tries, seen, action] {
    QWidget* box = QApplication::activeModalWidget();
    const bool shown = box && box->isVisible();
    if (shown && (box->isActiveWindow() || ++*seen > 200)) {
      poll->stop();
      poll->deleteLater();
      *ran = true;
      action(box);
    } else if (!shown && ++*tries > 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
  return ran;
}

// The buttons of a box from left to right, by caption.
inline std::vector<std::string> ButtonRow(QWidget* box) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* b : box->findChildren<QPushButton*>()) buttons.push_back(b);
  std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  std::vector<std::string> captions;
  for (QPushButton* b : buttons) captions.push_back(b->text().toStdString());
  return captions;
}

inline std::string BoxText(QWidget* box) {
  QLabel* message = box->findChild<QLabel*>("message");
  return message ? message->text().toStdString() : std::string();
}

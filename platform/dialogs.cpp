// The message box, built by hand so its buttons stand in the caller's order on every desktop.
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

#include "qt_peer.h"

namespace {

struct TButtonInfo {
  TMsgDlgBtn button;
  const char* caption;
  TModalResult result;
};

constexpr std::array<TButtonInfo, 2> kButtons{{
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
}};

class MessageBoxDialog : public QDialog {
 public:
  using QDialog::QDialog;
  QPushButton* cancelButton = nullptr;

  // Closing the box from its frame.
  void reject() override { done(mrCancel); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (cancelButton)
        cancelButton->click();
      else
        done(mrCancel);
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

const char* TitleOf(TMsgDlgType type) { return type == mtError ? "Error" : "Confirm"; }

}  // namespace

TModalResult RunMessageBox(const std::string& title, TMsgDlgType type, const std::string& text,
                           TMsgDlgButtons buttons) {
  if (buttons.Empty()) buttons = {mbOK};
  const TKeyboardComesBack keyboard;
  MessageBoxDialog box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(title));

  auto* layout = new QVBoxLayout(&box);
  auto* top = new QHBoxLayout;
  const QStyle::StandardPixmap icon = type == mtError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxQuestion;
  {
    auto* iconLabel = new QLabel(&box);
    iconLabel->setObjectName("icon");
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    iconLabel->setPixmap(box.style()->standardIcon(icon, nullptr, &box).pixmap(size, size));
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel);
  }
  auto* message = new QLabel(ToQt(text), &box);
  message->setObjectName("message");
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(false);
  top->addWidget(message, 1);
  layout->addLayout(top);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* defaultButton = nullptr;
  QPushButton* byButton[kButtons.size()] = {};
  for (const TButtonInfo& info : kButtons) {
    if (!buttons.Contains(info.button)) continue;
    auto* b = new QPushButton(QString::fromUtf8(info.caption), &box);
    b->setObjectName(QString::fromUtf8(info.caption).remove('&'));
    row->addWidget(b);
    byButton[info.button] = b;
    const TModalResult result = info.result;
    QObject::connect(b, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
  }
  row->addStretch(1);
  layout->addLayout(row);

  defaultButton = byButton[mbOK];
  box.cancelButton = byButton[mbNo] ? byButton[mbNo] : byButton[mbOK];
  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }
  box.setModal(true);
  return box.exec();
}

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/) {
  return RunMessageBox(TitleOf(type), type, message, buttons);
}

std::string OpenFileDialog(const std::string& title, const std::string& filter, const std::string& start) {
  const TKeyboardComesBack keyboard;
  return FromQt(QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQt(title), ToQt(start), ToQt(filter)));
}

std::string SaveFileDialog(const std::string& title, const std::string& filter, const std::string& start) {
  const TKeyboardComesBack keyboard;
  return FromQt(QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQt(title), ToQt(start), ToQt(filter)));
}

bool InputQuery(const std::string& title, const std::string& prompt, std::string& value) {
  const TKeyboardComesBack keyboard;
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), ToQt(title), ToQt(prompt),
                                             QLineEdit::Normal, ToQt(value), &ok);
  if (ok) value = FromQt(text);
  return ok;
}

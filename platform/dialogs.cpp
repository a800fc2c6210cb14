// The message box, built by hand so its buttons stand in the caller's order on every desktop.
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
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

constexpr std::array<TButtonInfo, 11> kButtons{{
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
    {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore},
    {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll},
    {mbHelp, "&Help", mrNone},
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

const char* TitleOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return nullptr;
}

}  // namespace

TModalResult RunMessageBox(const std::string& title, TMsgDlgType type, const std::string& text,
                           TMsgDlgButtons buttons, int helpContext) {
  if (buttons.Empty()) buttons = {mbOK};
  const TKeyboardComesBack keyboard;
  MessageBoxDialog box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(title));

  auto* layout = new QVBoxLayout(&box);
  auto* top = new QHBoxLayout;
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
  switch (type) {
    case mtWarning: icon = QStyle::SP_MessageBoxWarning; break;
    case mtError: icon = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    case mtCustom: break;
  }
  if (icon != QStyle::SP_CustomBase) {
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
    if (info.button == mbHelp) {
      QObject::connect(b, &QPushButton::clicked, [helpContext] { Application.HelpContext(helpContext); });
    } else {
      const TModalResult result = info.result;
      QObject::connect(b, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
    }
  }
  row->addStretch(1);
  layout->addLayout(row);

  defaultButton = byButton[mbOK] ? byButton[mbOK] : byButton[mbYes];
  box.cancelButton = byButton[mbCancel] ? byButton[mbCancel] : byButton[mbNo] ? byButton[mbNo] : byButton[mbOK];
  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }
  box.setModal(true);
  return box.exec();
}

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  const char* title = TitleOf(type);
  return RunMessageBox(title ? std::string(title) : Application.Title(), type, message, buttons, helpContext);
}

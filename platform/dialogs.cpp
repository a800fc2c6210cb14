// The message box, built by hand so its buttons stand in the caller's order on every desktop.
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "qt_peer.h"
#include "translator.h"

namespace {

// One row per button the box can show: the flag that asks for it, its caption before translation,
// and the code the box ends with when it is clicked.
struct TButtonInfo {
  TMsgDlgBtn button;
  const char* caption;
  TModalResult result;
};

// RunMessageBox walks this table front to back, so its order is the order in the row: No, then OK.
// The captions are only marked for translation here; the lookup happens when a button is made.
constexpr std::array<TButtonInfo, 2> kButtons{{
    {mbNo, QT_TRANSLATE_NOOP("zumbrax", "&No"), mrNo},
    {mbOK, QT_TRANSLATE_NOOP("zumbrax", "OK"), mrOk},
}};

class MessageBoxDialog : public QDialog {
 public:
  using QDialog::QDialog;
  // The button Escape presses. It is null until RunMessageBox has made the buttons, and the box
  // owns it as a child widget.
  QPushButton* cancelButton = nullptr;

  // Closing the box from its frame.
  void reject() override { done(mrCancel); }

 protected:
  // Escape ends the box through a button's click, so the caller gets that button's code: 7 (mrNo)
  // if there is a No button, 1 (mrOk) if only OK. Closing the frame gives 2 (mrCancel) instead.
  // The keypad flag is masked out, while Escape with Shift, Ctrl or Alt goes on to QDialog.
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

// Every type but mtError gets the title Confirm. The result is untranslated, as RunMessageBox
// translates its title itself.
const char* TitleOf(TMsgDlgType type) {
  return type == mtError ? QT_TRANSLATE_NOOP("zumbrax", "Error") : QT_TRANSLATE_NOOP("zumbrax", "Confirm");
}

// The box's text, wrapped to the width it is given: between words, and inside a word only where
// one alone is wider than that (a long path), so no text runs past the box's edge.
class MessageText : public QLabel {
 public:
  MessageText(const QString& text, int maxWidth, QWidget* parent) : QLabel(text, parent), maxWidth_(maxWidth) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    option_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  bool hasHeightForWidth() const override { return true; }
  // Lays the text out line by line without painting and adds up the line heights. It must use the
  // same wrap option as paintEvent, or the space reserved would not match the text drawn. The sum
  // is rounded up so a fraction of a pixel can't clip the last line.
  int heightForWidth(int width) const override {
    QTextLayout layout(text(), font());
    layout.setTextOption(option_);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, height));
      height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
  }
  // Takes the text's unwrapped width plus one pixel, capped at maxWidth_. With a cap of 512, text
  // 180 wide asks for 181 and text 900 wide asks for 512 and wraps.
  QSize sizeHint() const override {
    const int width = std::min(fontMetrics().size(0, text()).width() + 1, maxWidth_);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(contentsRect()), text(), option_);
  }

 private:
  int maxWidth_;
  QTextOption option_;
};

}  // namespace

TModalResult RunMessageBox(const std::string& title, TMsgDlgType type, const std::string& text,
                           TMsgDlgButtons buttons) {
  if (buttons.Empty()) buttons = {mbOK};
  // Declared before the box, so it is destroyed after the box is gone.
  const TKeyboardComesBack keyboard;
  MessageBoxDialog box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(TranslatedText(title)));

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
  // Never wider or taller than the screen's free area; a text too long for it scrolls.
  const QScreen* screen = box.screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Half the free width, but at least 240: a 1024-pixel screen gives 512, a 400-pixel one 240.
  auto* message = new MessageText(ToQt(TranslatedText(text)), std::max(240, area.width() / 2), &box);
  message->setObjectName("message");
  // Leaves 200 pixels of the free height for the rest of the box: 768 gives 568. Below 300 the
  // floor of 100 applies.
  const int textRoom = std::max(100, area.height() - 200);
  if (message->sizeHint().height() <= textRoom) {
    top->addWidget(message, 1);
  } else {
    auto* scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(message);
    // The scroll bar's width is added so that the bar doesn't cover the text, which couldn't be
    // scrolled sideways.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    scroll->setFixedSize(message->sizeHint().width() + bar, textRoom);
    top->addWidget(scroll, 1);
  }
  layout->addLayout(top);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* defaultButton = nullptr;
  QPushButton* byButton[kButtons.size()] = {};
  for (const TButtonInfo& info : kButtons) {
    if (!buttons.Contains(info.button)) continue;
    auto* b = new QPushButton(ToQt(TranslatedText(info.caption)), &box);
    // The name comes from the untranslated caption, so "&No" is named "No" in every language.
    b->setObjectName(QString::fromUtf8(info.caption).remove('&'));
    row->addWidget(b);
    // Indexed by the flag's own value, not by table position, so each flag in kButtons must be
    // less than the table's size.
    byButton[info.button] = b;
    const TModalResult result = info.result;
    QObject::connect(b, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
  }
  row->addStretch(1);
  layout->addLayout(row);

  defaultButton = byButton[mbOK];
  // Escape prefers No over OK, while Enter's default is OK whenever it is shown.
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

// Only asks for a path and opens nothing. Qt hands back a null string when the user cancels.
std::string OpenFileDialog(const std::string& title, const std::string& filter, const std::string& start) {
  const TKeyboardComesBack keyboard;
  return FromQt(QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQt(TranslatedText(title)), ToQt(start),
                                             ToQt(TranslatedText(filter))));
}

// Only asks for a path and writes nothing. With the default options used here, Qt itself asks
// before accepting an existing file.
std::string SaveFileDialog(const std::string& title, const std::string& filter, const std::string& start) {
  const TKeyboardComesBack keyboard;
  return FromQt(QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQt(TranslatedText(title)), ToQt(start),
                                             ToQt(TranslatedText(filter))));
}

// The value is both the text first shown and the result. On cancel it stays untouched and the call
// returns false; accepting an empty line returns true, so callers must check for empty text
// themselves.
bool InputQuery(const std::string& title, const std::string& prompt, std::string& value) {
  const TKeyboardComesBack keyboard;
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), ToQt(TranslatedText(title)),
                                             ToQt(TranslatedText(prompt)), QLineEdit::Normal, ToQt(value), &ok);
  if (ok) value = FromQt(text);
  return ok;
}

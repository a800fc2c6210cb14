// Inside the toolkit layer only: the Qt widget behind each control, and the helpers the toolkit's
// sources share. Never included by the game's layers.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "controls.h"
#include "dialogs.h"
#include "forms.h"

class TControlPeer {
 public:
  explicit TControlPeer(QWidget* widget, QWidget* client = nullptr, QWidget* inner = nullptr)
      : widget(widget), client(client ? client : widget), inner(inner ? inner : this->client.data()) {}

  QPointer<QWidget> widget;  // what moves and shows; a form's window
  QPointer<QWidget> client;  // where the background colour and the font go
  QPointer<QWidget> inner;   // where children sit: a form's stage, otherwise the client
  TControl* owner = nullptr;
  // A child control's place and size as the game gives them; on screen they are `zoom` times that.
  // A whole number but on a screen too small for the design size, where it is a whole number of
  // device pixels per design pixel (2/3 for 2 of them at scale 3).
  QRect bounds;
  double zoom = 1;
  // Where the exact place lies from the rounded one the widget has, at a zoom of a fraction.
  QPointF shift;
  // Only what was set on this control, so the rest keeps following the parent.
  QPalette ownPalette;
  QFont ownFont;
  // A label's layout as last applied: the width its text took on screen, valid while `laidOut`.
  // A new text that takes the same width moves nothing, so it is not laid out again.
  bool laidOut = false;
  int shownWidth = 0;
  // The last text measured, in the font it was measured in, and the width it needs: a cache, kept
  // by whoever asks the width.
  mutable QString measuredText;
  mutable QFont measuredFont;
  mutable double measuredNeeds = 0;
};

inline QString ToQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQt(const QString& s) { return s.toUtf8().toStdString(); }
inline QColor ToQColor(TColor c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
inline TColor FromQColor(const QColor& c) {
  return RGBColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

// Runs an event handler; an exception it throws is shown in the error box. True when none was.
bool RunHandler(const std::function<void()>& handler);

// The widget where a control's children go.
QWidget* ClientWidgetOf(TWinControl* parent);

// A form's window and the menus on it live in forms.cpp and menus.cpp; these join them.
class QMenuBar;
class QMenu;
class QAction;
class TForm;
class TMainMenu;
class TMenuItem;

struct TMainMenu::TImpl {
  QPointer<QMenuBar> bar;
};

struct TMenuItem::TImpl {
  QPointer<QMenu> menu;           // a menu on the bar
  QPointer<QAction> action;       // the item itself (for a menu: its entry on the bar)
  TMainMenu* mainMenu = nullptr;  // for a menu on the bar
};

QWidget* FormWindowOf(const TForm& form);
// Whether a top-level widget is a form's window.
bool IsFormWindow(const QWidget* widget);
// Lays out the form again after its menu bar changed, keeping the client area's size.
void MenuBarChanged(TForm& form);

// Puts a control on screen at `zoom` times its place, size, font size and picture pixels.
void ZoomControl(TControlPeer& peer, double zoom);
// The control behind a widget that the toolkit made for one; null for Qt's own widgets.
TControlPeer* PeerOfWidget(const QWidget* widget);
// Lays a control out again after its text changed (a label grows to hold it).
void RefitControl(QWidget& widget);

// The keyboard side of shortcuts: a virtual key code as Qt's key (0 for none).
int QtKeyOfVirtualKey(uint16_t key);
// A Qt key that is a letter of a script other than Latin (Cyrillic, Greek, Arabic, ...): Qt names
// such keys by the letter's capital.
bool IsNonLatinLetter(int key);
// The digit a US keyboard has on the key of `event` when that key is in the digit row but its
// character, without Shift, is no digit (AZERTY's "à" on the 0 key); 0 otherwise.
uint16_t DigitByPlace(const QKeyEvent& event);

// Held while a modal box is up: when it goes, the window that had the keyboard before has it
// again. A desktop without a window manager would otherwise give the keyboard to nobody.
class TKeyboardComesBack {
 public:
  // A box opened straight after another closed finds no active window yet (the activation is
  // still on its way): the main form is the one to get the keyboard back then.
  TKeyboardComesBack() : window_(QApplication::activeWindow()) {
    if (!window_ && Application.MainForm()) window_ = FormWindowOf(*Application.MainForm());
  }
  ~TKeyboardComesBack() {
    if (window_ && window_->isVisible()) window_->activateWindow();
  }
  TKeyboardComesBack(const TKeyboardComesBack&) = delete;
  TKeyboardComesBack& operator=(const TKeyboardComesBack&) = delete;

 private:
  QPointer<QWidget> window_;
};

// The message box that MessageDlg and ShowException show.
TModalResult RunMessageBox(const std::string& title, TMsgDlgType type, const std::string& text, TMsgDlgButtons buttons);

// Starts decoding the built-in pictures on a thread of their own, so that the window's first
// LoadFromResourceName finds them ready (and Qt's image plugins loaded) instead of waiting.
void DecodePicturesAhead();

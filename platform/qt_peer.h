// Inside the toolkit layer only: the Qt widget behind each control, and the helpers the toolkit's
// sources share. Never included by the game's layers.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>

#include "controls.h"

class TControlPeer {
 public:
  explicit TControlPeer(QWidget* widget, QWidget* client = nullptr) : widget(widget), client(client ? client : widget) {}
  virtual ~TControlPeer() = default;

  QPointer<QWidget> widget;  // what moves and shows; a form's window
  QPointer<QWidget> client;  // where children sit and the background colour goes
  TControl* owner = nullptr;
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

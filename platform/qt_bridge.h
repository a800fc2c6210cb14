// For tests only: the Qt widgets behind the toolkit's controls, so a test can send real key
// events with Qt Test and look at what the screen would show. The game's own code never uses it.
#pragma once

#include <QAction>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QWidget>
#include <cstdint>

#include "controls.h"
#include "forms.h"

// A form's window, or a control's widget.
QWidget* QtWidgetOf(const TControl& control);
// Where a form's or panel's children sit (for a form: the client area under the menu bar).
QWidget* QtClientOf(const TWinControl& control);
QAction* QtActionOf(const TMenuItem& item);
// The help window's browser; null before the first HelpContext that found its file.
QTextBrowser* QtHelpBrowser();

// The key code and shift state that a form's key handlers receive for a Qt key event.
uint16_t VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

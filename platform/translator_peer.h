// Inside the toolkit layer only: how a widget is given a text that follows the language.
#pragma once

#include <string>

class QObject;
class QWidget;

// The dynamic properties that keep a widget's English text and window title.
extern const char* const kEnglishText;
extern const char* const kEnglishTitle;

// Shows `english`, translated, as the text of a label, a button, a menu or a menu's item.
void ShowText(QObject& object, const std::string& english);
// Shows `english`, translated, as a window's title.
void ShowTitle(QWidget& widget, const std::string& english);

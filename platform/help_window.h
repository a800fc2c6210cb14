// The help window: one for the program, beside the main window, showing the help file's topics.
// Internal to the toolkit layer, like qt_peer.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QWidget>
#include <string>

// No help file of ours is near this size.
inline constexpr size_t HelpMaxFileSize = size_t{1} << 20;

// The help file's text, read by its bytes (a folder name that is not UTF-8 has no QString that
// names it), without blocking, a regular file of at most HelpMaxFileSize. False, with the reason,
// when it is no such file.
bool ReadHelpFile(const std::string& path, QByteArray& text, std::string& error);

class HelpWindow : public QWidget {
 public:
  HelpWindow();

  // Shows the topic of the file's text, reading the text into the browser only when it changed.
  void Open(const std::string& path, const QByteArray& html, int topic);
  void GoTo(const QString& anchor);
  // Beside the main window the first time, where the player left it afterwards.
  void PlaceBeside(const QWidget* main);

  QTextBrowser* browser;
  std::string shownPath;
  QByteArray shownHtml;
  bool placed = false;
};

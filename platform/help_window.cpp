// The help window and the reading of its file.
#include "help_window.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An open that fails leaves text as it was. After a successful open text is emptied first, and a
// read error part way returns false with the bytes read so far still in it.
bool ReadHelpFile(const std::string& path, QByteArray& text) {
  // Non-blocking, so opening a pipe does not wait for a writer; the regular-file check then
  // refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  text.clear();
  char buf[64 * 1024];
  while (ok) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buf, n);
  }
  close(fd);
  return ok;
}

HelpWindow::HelpWindow() : browser(new QTextBrowser(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
  // Links are followed here, never handed to another program.
  browser->setOpenLinks(false);
  browser->setOpenExternalLinks(false);
  connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    // The help file's own topics; it links nowhere else.
    if (link.isRelative() && link.path().isEmpty() && !link.fragment().isEmpty()) GoTo(link.fragment());
  });
  resize(520, 480);
  auto* close = new QAction(this);
  close->setShortcut(Qt::Key_Escape);
  // Closing only hides the window, so the loaded text, its scroll position and placed outlive it.
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
}

void HelpWindow::Open(const std::string& path, const QByteArray& html, int topic) {
  if (path != shownPath || html != shownHtml) {
    shownPath = path;
    shownHtml = html;
    browser->setHtml(QString::fromUtf8(html));
  }
  const QString title = browser->documentTitle();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  setWindowTitle(title.isEmpty() ? QFile::decodeName(QByteArray::fromStdString(path.substr(path.rfind('/') + 1)))
                                 : title);
  // Topics are anchors named by their decimal number: topic 12 scrolls to "12".
  GoTo(QString::number(topic));
}

void HelpWindow::GoTo(const QString& anchor) {
  // Laid out first, or the browser has no place to scroll to.
  browser->document()->setTextWidth(browser->viewport()->width());
  browser->scrollToAnchor(anchor);
}

void HelpWindow::PlaceBeside(const QWidget* main) {
  // placed stays false until the main window is visible, so an earlier call does not use up the
  // one placement.
  if (placed || !main || !main->isVisible()) return;
  placed = true;
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  // No larger than the work area, its frame as the main window's.
  const QSize decoration = frame.size() - main->size();
  if (screen)
    resize(std::min(width(), area.width() - decoration.width()), std::min(height(), area.height() - decoration.height()));
  // QRect::right() is the last pixel inside: a frame at 100, 400 wide, gives 499, so x is 508 and
  // 8 pixels stay free.
  int x = frame.right() + 9;
  if (screen && x + width() > area.right()) x = std::max(area.left(), frame.left() - width() - 9);
  // The outer max wins, keeping the top edge on screen even when the height does not fit.
  move(x, std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - height() - decoration.height())));
}

// The help window and the reading of its file.
#include "help_window.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "store_file.h"

bool ReadHelpFile(const std::string& path, QByteArray& text, std::string& error) {
  const TReadResult read = ReadFileCapped(path, HelpMaxFileSize);
  text = QByteArray::fromStdString(read.Text);
  error = read.Error;
  return read.State == TReadState::Loaded;
}

namespace {

// What the help file refers to (pictures, style sheets) is read as the file itself is: a regular
// file only, without blocking, capped; nothing from anywhere else.
class THelpBrowser : public QTextBrowser {
 public:
  explicit THelpBrowser(QWidget* parent, const std::string& folder) : QTextBrowser(parent), folder_(folder) {}
  std::string folder_;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    std::string path;
    if (name.scheme().isEmpty() || name.isLocalFile())
      path = (name.isLocalFile() ? name.toLocalFile() : name.path()).toStdString();
    TReadResult read;
    if (!path.empty()) read = ReadFileCapped(path[0] == '/' ? path : folder_ + "/" + path, HelpMaxFileSize);
    if (read.State == TReadState::Loaded) return QByteArray::fromStdString(read.Text);
    // Something in its place, for the document would otherwise open the name itself.
    if (type == QTextDocument::ImageResource) {
      QImage none(1, 1, QImage::Format_ARGB32);
      none.fill(Qt::transparent);
      return none;
    }
    return QByteArray();
  }
};

}  // namespace

HelpWindow::HelpWindow() : browser(new THelpBrowser(this, ".")) {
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
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
}

void HelpWindow::Open(const std::string& path, const QByteArray& html, int topic) {
  if (path != shownPath || html != shownHtml) {
    shownPath = path;
    shownHtml = html;
    static_cast<THelpBrowser*>(browser)->folder_ = path.substr(0, path.find_last_of('/') + 1);
    browser->setHtml(QString::fromUtf8(html));
  }
  const QString title = browser->documentTitle();
  setWindowTitle(title.isEmpty() ? QFile::decodeName(QByteArray::fromStdString(path.substr(path.rfind('/') + 1)))
                                 : title);
  GoTo(QString::number(topic));
}

void HelpWindow::GoTo(const QString& anchor) {
  // Laid out first, or the browser has no place to scroll to.
  browser->document()->setTextWidth(browser->viewport()->width());
  browser->scrollToAnchor(anchor);
}

void HelpWindow::PlaceBeside(const QWidget* main) {
  if (placed || !main || !main->isVisible()) return;
  placed = true;
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  // No larger than the work area, its frame as the main window's.
  const QSize decoration = frame.size() - main->size();
  if (screen)
    resize(std::min(width(), area.width() - decoration.width()),
           std::min(height(), area.height() - decoration.height()));
  int x = frame.right() + 9;
  if (screen && x + width() > area.right()) x = std::max(area.left(), frame.left() - width() - 9);
  move(x, std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - height() - decoration.height())));
}

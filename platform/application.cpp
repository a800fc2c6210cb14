// The application object: the toolkit's start-up and shut-down, the event loop, the forms it owns,
// the message box for a failure, and the help by topic.
#include "forms.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include "help_window.h"
#include "program_file.h"
#include "qt_bridge.h"
#include "qt_peer.h"

TApplication Application;

bool RunHandler(const std::function<void()>& handler) {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    Application.ShowException(e);
  } catch (...) {
    Application.ShowException(std::runtime_error(QT_TRANSLATE_NOOP("zumbrax", "Unknown error")));
  }
  return false;
}

namespace {

void CleanUpBeforeQtGoes() { Application.DestroyAll(); }

void RegisterCleanUp() {
  static bool registered = false;
  if (registered || !QCoreApplication::instance()) return;
  registered = true;
  // The widgets must go while the application object still exists.
  qAddPostRoutine(CleanUpBeforeQtGoes);
}

}  // namespace

struct TApplication::TImpl {
  std::unique_ptr<QApplication> app;  // when Initialize started it
  QPointer<HelpWindow> help;
};

QTextBrowser* QtHelpBrowser() {
  HelpWindow* help = Application.Impl().help;
  return help ? help->browser : nullptr;
}

// ---- TApplication ----

TApplication::TApplication() : impl_(std::make_unique<TImpl>()) {}

TApplication::~TApplication() {
  if (QCoreApplication::instance()) DestroyAll();
  impl_->app.reset();
}

namespace {

// What the toolkit says while it starts, held back: if it cannot start, the player gets one
// line of ours instead of its several and an abort.
struct THeldMessage {
  QtMsgType Type;
  QByteArray File, Function, Category;
  int Line;
  QString Text;
};
std::vector<THeldMessage>* gHeldMessages = nullptr;

void IgnoreWrite(ssize_t) {}  // nothing left to tell a failed write to

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The displays the toolkit will have tried, by their variables, as the player set them.
std::string NoDisplayLine() {
  const std::string platform = EnvValue("QT_QPA_PLATFORM");
  const std::string x11 = EnvValue("DISPLAY");
  const std::string wayland = EnvValue("WAYLAND_DISPLAY");
  const bool anyPlatform = platform.empty();
  if (!anyPlatform && platform.find("xcb") == std::string::npos && platform.find("wayland") == std::string::npos)
    return "zUMbRAX: cannot start the windowing system \"" + platform + "\"";
  std::vector<std::string> tried;
  // Named for Wayland, Qt tries its default display where none is set.
  const bool waylandNamed = platform.find("wayland") != std::string::npos;
  if (!wayland.empty() && (anyPlatform || waylandNamed)) tried.push_back(wayland);
  if (wayland.empty() && waylandNamed) tried.push_back("wayland-0");
  if (!x11.empty() && (anyPlatform || platform.find("xcb") != std::string::npos)) tried.push_back(x11);
  if (tried.empty()) return "zUMbRAX: cannot open a display: no display is set (DISPLAY is empty)";
  std::string line = "zUMbRAX: cannot open the display \"" + tried[0] + "\"";
  if (tried.size() > 1) line += " nor \"" + tried[1] + "\"";
  return line;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = NoDisplayLine() + "\n";
    IgnoreWrite(write(STDERR_FILENO, line.data(), line.size()));
    _exit(1);  // the toolkit is half made: nothing of it can be taken down cleanly
  }
  gHeldMessages->push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

void TApplication::Initialize(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    // The game's window is small and repaints a few cells at a time. Through X's shared memory
    // Qt waits on a round trip to the server before each such repaint; sent over the connection
    // they cost no wait. A choice the user made in the environment still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt's own event loop instead of GLib's: each wake-up goes through less, and the game wakes
    // ten times a second while it runs. Nothing here needs GLib's sources.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    argc_ = argc;  // Qt keeps a reference to it
    // Fontconfig reads its configuration files and font caches on first use, which is the
    // window's first label; let it do so while Qt connects to the display.
    std::thread fonts([] { FcInit(); });
    std::vector<THeldMessage> held;
    gHeldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    impl_->app = std::make_unique<QApplication>(argc_, argv);
    fonts.join();
    qInstallMessageHandler(previous);
    gHeldMessages = nullptr;
    for (const THeldMessage& m : held) {
      const QMessageLogContext context(m.File.constData(), m.Line, m.Function.constData(), m.Category.constData());
      if (previous) previous(m.Type, context, m.Text);
    }
    // The accessibility bridge connects to the session bus when the first widget is made; with no
    // bus, libdbus forks a helper to look for one. Forked while the picture thread below held an
    // allocator lock, that child waited for it for ever, and the window never came. Connect first.
    QAccessible::isActive();
    DecodePicturesAhead();
  }
  // The desktop entry's name is the window's Wayland app id and, through the application's name,
  // its X11 class, so a shell shows the launcher's icon for it. Set before the first window.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZUMBRAX_APP_ID));
  QCoreApplication::setApplicationName(QStringLiteral(ZUMBRAX_APP_ID));
  // The main form's close ends the program, not the last window's.
  qApp->setQuitOnLastWindowClosed(false);
  RegisterCleanUp();
}

int TApplication::Run() {
  int result = 0;
  if (mainForm_) {
    mainForm_->Show();
    running_ = true;
    result = QCoreApplication::exec();
    running_ = false;
  }
  ShutDown();
  return result;
}

void TApplication::ShutDown() {
  DestroyAll();
  impl_->app.reset();
}

void TApplication::Terminate() {
  if (running_) QCoreApplication::exit(0);
}

std::string TApplication::Title() const {
  // The game's own name, as its window shows it, rather than its file's.
  if (mainForm_ && !mainForm_->Caption().empty()) return mainForm_->Caption();
  if (QCoreApplication::instance())
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (IsFormWindow(w) && w->isVisible() && !w->windowTitle().isEmpty()) return FromQt(w->windowTitle());
  const std::string path = ProgramFilePath();
  return path.substr(path.find_last_of('/') + 1);
}

bool TApplication::HelpContext(int topic) {
  QByteArray html;
  std::string error;
  if (helpFile_.empty() || !ReadHelpFile(helpFile_, html, error)) {
    RunMessageBox(Title(), mtError,
                  helpFile_.empty() ? std::string(QT_TRANSLATE_NOOP("zumbrax", "No help file has been named."))
                                    : FromQt(QString(QT_TRANSLATE_NOOP("zumbrax", "Unable to open the help file %1."))
                                                 .arg(ToQt(helpFile_ + ": " + error))),
                  {mbOK});
    return false;
  }
  RegisterCleanUp();
  if (!impl_->help) impl_->help = new HelpWindow();
  HelpWindow& help = *impl_->help;
  help.PlaceBeside(mainForm_ ? FormWindowOf(*mainForm_) : nullptr);
  help.show();
  help.Open(helpFile_, html, topic);
  help.raise();
  help.activateWindow();
  return true;
}

void TApplication::ShowException(const std::exception& error) {
  std::string message = error.what();
  if (!message.empty() && message.back() > '.') message += '.';
  RunMessageBox(Title(), mtError, message, {mbOK});
}

std::vector<TRect> ScreenRects() {
  std::vector<TRect> rects;
  if (!qApp) return rects;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&rects](const QScreen* screen) {
    const QRect g = screen->geometry();
    rects.push_back(Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()));
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return rects;
}

bool WindowPositionsKnown() { return qApp && !QGuiApplication::platformName().startsWith("wayland"); }

void TApplication::Adopt(TForm* form) {
  forms_.push_back(form);
  if (!mainForm_) mainForm_ = form;
  RegisterCleanUp();
}

void TApplication::FormDestroyed(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::DestroyAll() {
  // Newest first, each OnDestroy while all of that form still stands; ~TForm takes it off the list.
  while (!forms_.empty()) {
    TForm* form = forms_.back();
    form->DoDestroy();
    delete form;
  }
  mainForm_ = nullptr;
  delete impl_->help.data();
}

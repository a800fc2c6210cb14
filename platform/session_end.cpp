// Signals reach the event loop through a pipe (a handler may do nothing else safely); the lost
// display is caught where the toolkit says so, just before it ends the program, and before the
// program's static objects go: they would tear down windows whose display is gone.
#include "session_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "forms.h"

namespace {

std::function<void()>* gSave = nullptr;  // never freed: the exit handler may still need it
int gWake[2] = {-1, -1};
QtMessageHandler gPreviousHandler = nullptr;

void IgnoreResult(ssize_t) {}

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  IgnoreResult(write(gWake[1], &byte, 1));  // a full pipe has a wake-up in it already
  errno = saved;
}

void Save() {
  if (gSave && *gSave) (*gSave)();
}

// A confirmed quit: saved, then the event loop (and any box's loop inside it) ends. Each time
// it comes: writing once more does no harm.
void EndSession() {
  Save();
  Application.Terminate();
}

[[noreturn]] void DisplayLost() {
  Save();
  const std::string line = DisplayLostLine() + "\n";
  IgnoreResult(write(STDERR_FILENO, line.data(), line.size()));
  _exit(1);
}

// The toolkit says so just before it ends the program: on X11 with exit(), on Wayland with
// _exit(), which no exit handler sees. Its line is told in ours.
void WatchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("The X11 connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection")))
    DisplayLost();
  if (gPreviousHandler) gPreviousHandler(type, context, text);
}

void AtExit() {
  // Our own paths leave the loop before they end the program; only the toolkit calls exit()
  // from inside it, when its display connection is gone (should its line ever read otherwise).
  if (Application.Running()) DisplayLost();
}

// The session manager's end of the session: Qt sends the application a Quit event, which would
// otherwise close the window through its "Really quit?" box.
class QuitWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (receiver == qApp && event->type() == QEvent::Quit) {
      EndSession();
      return true;
    }
    return false;
  }
};

void Install() {
  if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gWake[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char bytes[16];
    while (read(gWake[0], bytes, sizeof bytes) > 0) {
    }
    EndSession();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  qApp->installEventFilter(new QuitWatcher(qApp));
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { Save(); });
  gPreviousHandler = qInstallMessageHandler(WatchForLostDisplay);
  std::atexit(AtExit);
}

}  // namespace

void OnSessionEnd(std::function<void()> save) {
  if (!gSave) {
    gSave = new std::function<void()>();
    Install();
  }
  *gSave = std::move(save);
}

std::string DisplayLostLine() {
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  const char* name = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
  const std::string shown = name && *name ? name : wayland ? "wayland-0" : "";
  return "zUMbRAX: the display \"" + shown + "\" went away";
}

// bare_window: the toolkit's floor on this machine, for bench/perf.py to hold the game against
// in the same run. A plain Qt window of the game's size, filled teal, at the game's place.
//
//   bare_window [--size WxH]            shows the window and waits
//   bare_window [--size WxH] --cells    also repaints three 10 x 10 cells every 100 ms, as a
//                                       snake step does, on a 100 ms precise timer
//
// It reads no settings, loads no pictures and shows no text.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class TBareWindow final : public QWidget {
 public:
  void Step() {
    ++steps_;
    for (int i = 0; i < 3; ++i) update(Cell(i));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0, 128, 128));
    if (steps_ == 0) return;
    for (int i = 0; i < 3; ++i) painter.fillRect(Cell(i), (steps_ + i) % 2 ? QColor(255, 255, 0) : QColor(128, 0, 0));
  }

 private:
  static QRect Cell(int i) { return QRect(130 + 10 * i, 40, 10, 10); }
  int steps_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int width = 337, height = 306;
  bool cells = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cells") == 0) {
      cells = true;
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--cells]\n", argv[0]);
      return 2;
    }
  }
  QApplication app(argc, argv);
  TBareWindow window;
  window.setWindowTitle("bare");
  window.setAttribute(Qt::WA_OpaquePaintEvent);
  window.setFixedSize(width, height);
  window.move(20, 20);
  window.show();
  QTimer timer;
  if (cells) {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&window] { window.Step(); });
    timer.start(100);
  }
  return app.exec();
}

// Timers over QTimer, precise so that 10 steps a second are 10.
#include "timer.h"

#include <QTimer>

#include "qt_peer.h"

struct TTimer::TImpl {
  QTimer timer;
  unsigned interval = 1000;
  bool enabled = true;
  bool oneOff = false;  // the running delay is FireIn's, not the interval

  void Update() {
    oneOff = false;
    timer.setSingleShot(false);
    if (enabled && interval > 0)
      timer.start(static_cast<int>(std::min(interval, 0x7FFFFFFFu)));
    else
      timer.stop();
  }
};

TTimer::TTimer() : impl_(std::make_unique<TImpl>()) {
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    if (!impl_->oneOff) {
      RunHandler(OnTimer);
      return;
    }
    impl_->oneOff = false;
    RunHandler(OnTimer);
    // Back to every Interval, unless the handler set the next firing itself or stopped the timer.
    if (!impl_->oneOff && !impl_->timer.isActive()) impl_->Update();
  });
  impl_->Update();
}

TTimer::~TTimer() = default;

unsigned TTimer::Interval() const { return impl_->interval; }

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == impl_->interval) return;
  impl_->interval = milliseconds;
  impl_->Update();
}

bool TTimer::Enabled() const { return impl_->enabled; }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == impl_->enabled) return;
  impl_->enabled = enabled;
  impl_->Update();
}

void TTimer::FireIn(unsigned milliseconds) {
  impl_->enabled = true;
  impl_->oneOff = true;
  impl_->timer.setSingleShot(true);
  impl_->timer.start(static_cast<int>(std::min(milliseconds, 0x7FFFFFFFu)));
}

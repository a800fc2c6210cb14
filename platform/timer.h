// Timers that pace the game: they fire on the event thread every interval, also while a modal
// box runs its own loop.
#pragma once

#include <functional>
#include <memory>

class TTimer {
 public:
  TTimer();  // Interval 1000 ms, enabled
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // Milliseconds; 0 stops the timer until a positive interval is set.
  unsigned Interval() const;
  void SetInterval(unsigned milliseconds);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // Enables the timer with its next firing `milliseconds` from now; the ones after it follow
  // every Interval again. For an owner that sleeps through intervals with nothing to do.
  void FireIn(unsigned milliseconds);

  std::function<void()> OnTimer;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

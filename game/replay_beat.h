// The countdown's beat a replay's seconds must keep: the part of the check that follows the run
// tick by tick, so that a forged file stops at its first missing second.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cycle.h"
#include "replay_format.h"

// Ticks of the 50 ms tick per countdown second.
inline constexpr int64_t ReplayBeatTicks = CountdownInterval / MainTickInterval;

// A countdown second may reach the game this many ticks after its place in the beat; lateness
// never carries over to the next second. The game clock runs each second in its place among the
// ticks however late it wakes, so format 2 allows a tick for a tie read the other way. Format 1
// files came from front ends that handed the second over on timers of their own, when they woke,
// after the ticks due by then: a busy machine made it a few ticks late.
constexpr int64_t ReplayLateTicks(int32_t format) { return format >= 2 ? 1 : 5; }

// The countdown's beat, in the ticks of the schedule: the game's ticks and, in format 2, the
// schedule's ticks while paused and those a stall dropped. Every beat a second is due, and it may
// reach the game up to `late` ticks after its place; what the file tells of the place is a range,
// narrowed by each second that comes. Format 2 keeps every second, so a due one is missing unless
// it may have fallen in a pause, and a stall leaves the beat unknown until the second after the one
// it may hand over late. Format 1 kept only seconds that counted, so one is missing only where the
// clock counted all around it; a pause leaves the beat unknown until the next second, and a second
// that comes early moves the beat (a stall, which format 1 did not keep).
class TCountdownBeat {
 public:
  explicit TCountdownBeat(int32_t format) : v2_(format >= 2), late_(ReplayLateTicks(format)) {}

  // Tick `tick` has run; its events have not been applied yet.
  std::string Reach(int64_t tick) {
    tick_ = tick;
    const int64_t at = At();
    if (!known_) return v2_ && at > hi_ + late_ ? Missing() : std::string();
    while (at > hi_ + late_) {
      if (v2_ || lastNotCounting_ < lo_ - late_) return Missing();
      Next();
    }
    return {};
  }

  void Event(const TReplayEvent& e) {
    switch (e.Code) {
      case rcStartGame: Unknown(0); break;
      case rcSecond: Second(); break;
      case rcPause:
        if (!v2_) {
          Unknown(0);
          break;
        }
        if (!inPause_) pauseFrom_ = At();
        inPause_ = true;
        shift_ += e.Span;
        pauseTo_ = At();
        break;
      case rcStall:
        shift_ += e.Span;
        EndPause();
        Unknown(At());
        overdue_ = true;
        break;
      case rcReleaseKeys: break;
      default:
        // A key down ends a pause; one up does not.
        if (ReplayUpCodes.find(e.Code) == std::string_view::npos) EndPause();
        break;
    }
  }

  // After the tick's events: whether the countdown counted (format 1's seconds were kept then).
  std::string Settled(bool counting) {
    if (v2_) return {};
    if (!counting) {
      lastNotCounting_ = tick_;
      countingRun_ = 0;
    } else if (!known_ && ++countingRun_ > ReplayBeatTicks + late_) {
      return Missing();
    }
    return {};
  }

 private:
  int64_t At() const { return tick_ + shift_; }

  // The first second falls within a beat of `from`.
  void Unknown(int64_t from) {
    known_ = false;
    lo_ = from;
    hi_ = from + ReplayBeatTicks;
    countingRun_ = 0;
  }

  void Next() {
    lo_ += ReplayBeatTicks;
    hi_ += ReplayBeatTicks;
  }

  void Second() {
    lastSecond_ = tick_;
    // Where it reached the game: somewhere in the pause, if paused. Its place lay up to `late` before.
    const int64_t first = inPause_ ? pauseFrom_ : At();
    const int64_t last = inPause_ ? pauseTo_ : At();
    // A clock waking from a stall may hand over an overdue second before the next on its beat.
    if (overdue_) {
      overdue_ = false;
      Unknown(last);
      return;
    }
    const int64_t lo = std::max(known_ || v2_ ? lo_ : first - late_, first - late_);
    const int64_t hi = std::min(known_ || v2_ ? hi_ : last, last);
    if (lo <= hi) {
      lo_ = lo;
      hi_ = hi;
    } else if (!v2_ || !known_) {
      // Format 1: a stall moved the beat.
      lo_ = first - late_;
      hi_ = last;
    } else {
      // A second more than the beat gives: it costs only the player.
      return;
    }
    known_ = true;
    Next();
  }

  // A second due while paused may have fallen in the pause, where the game dropped it.
  void EndPause() {
    if (!inPause_) return;
    inPause_ = false;
    while (lo_ <= pauseTo_) {
      hi_ += ReplayBeatTicks;
      lo_ = std::min(pauseTo_ + 1, lo_ + ReplayBeatTicks);
    }
  }

  std::string Missing() const {
    return "the countdown runs slower than the game's: no second from tick " + std::to_string(lastSecond_) +
           " to tick " + std::to_string(tick_);
  }

  bool v2_;
  int64_t late_;
  int64_t tick_ = 0;
  int64_t shift_ = 0;  // schedule ticks outside the game's: paused or dropped
  // Where the next second belongs: known_, or (format 2) within a beat of a start.
  bool known_ = false;
  int64_t lo_ = 0;
  int64_t hi_ = 0;
  int64_t lastSecond_ = 0;
  bool overdue_ = false;  // since a stall, no second yet
  bool inPause_ = false;
  int64_t pauseFrom_ = 0;
  int64_t pauseTo_ = 0;
  int64_t lastNotCounting_ = -1;
  int64_t countingRun_ = 0;
};

// The front ends' one way into the game's time: a command or a key first runs the ticks and the
// countdown seconds already due by the moment it arrived, then acts, so the desktop and the page
// hand the game the same events at the same ticks whatever their event loops do. Afterwards the
// owner asks NextWake when to call Wake; the clock keeps both the 50 ms tick and the one-second
// countdown, so a front end needs one timer and nothing else. Times are nanoseconds of the owner's
// steady clock.
//
// Every input passes here, so here each game is recorded (Recorder), and here a replay takes the
// game's time while it is watched: its ticks run at 1, 2 or 4 times the game's pace on the same
// schedule, and the player's inputs do nothing until it ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "replay_file.h"
#include "tick_schedule.h"

class TGameClock {
 public:
  static constexpr int64_t SecondNs = int64_t{CountdownInterval} * 1'000'000;

  TGameClock() = default;
  // The recorder and a replay being watched hold on to this clock's game.
  TGameClock(const TGameClock&) = delete;
  TGameClock& operator=(const TGameClock&) = delete;

  // The game this clock runs: its state, and its screen to attach.
  TGame& Game() { return game_; }
  const TGame& Game() const { return game_; }

  // Tick 1 falls due one interval after `now`, and the countdown's seconds every second from
  // `now` on, for good: their phase is the clock's, not the ticks'.
  void Start(int64_t now) {
    ticks_.Start(now);
    nextSecond_ = now + SecondNs;
  }
  // Runs the ticks and the seconds due by `now`.
  void Wake(int64_t now) { RunDue(now); }
  // The due ticks and seconds, then `act`.
  template <class TAct>
  void At(int64_t now, TAct&& act) {
    RunDue(now);
    act();
  }

  // Start Game also ends a replay being watched.
  void StartGame(int64_t now) {
    At(now, [this] {
      StopWatching();
      recorder_.StartGame();
      game_.Start1Click();
    });
    ticks_.GameStarted(now);
  }
  void Pause(int64_t now) {
    At(now, [this] { PauseNow(); });
  }
  void KeyDown(int64_t now, uint16_t key) {
    At(now, [this, key] { KeyDownNow(key); });
  }
  void KeyUp(int64_t now, uint16_t key) {
    At(now, [this, key] { KeyUpNow(key); });
  }
  void ReleaseKeys(int64_t now) {
    At(now, [this] { ReleaseKeysNow(); });
  }

  // The same inputs inside At, the due ticks run already. While a replay is watched the
  // player's inputs do nothing.
  void PauseNow() {
    if (Watching()) return;
    recorder_.Pause();
    game_.Pause();
  }
  void KeyDownNow(uint16_t key) {
    if (Watching()) return;
    recorder_.KeyDown(key);
    game_.DirectionKeyDown(key);
  }
  void KeyUpNow(uint16_t key) {
    if (Watching()) return;
    recorder_.KeyUp(key);
    game_.DirectionKeyUp(key);
  }
  void ReleaseKeysNow() {
    if (Watching()) return;
    recorder_.ReleaseKeys();
    game_.ReleaseAllKeys();
  }

  // When to call Wake next: the due time of the next tick with work or of the next second that
  // counts (the player's game in play), or -1 while none has any.
  int64_t NextWake() const {
    if (Watching()) return ticks_.Running() ? ticks_.DueTime(1) : -1;
    const int64_t tick = ticks_.NextWake(game_);
    if (!SecondCounts()) return tick;
    return tick < 0 ? nextSecond_ : std::min(tick, nextSecond_);
  }
  const TTickSchedule& Schedule() const { return ticks_; }
  // Countdown seconds run so far, those with nothing to count included.
  int64_t SecondsRun() const { return secondsRun_; }
  TReplayRecorder& Recorder() { return recorder_; }
  const TReplayRecorder& Recorder() const { return recorder_; }

  // Watching: the game running now is left (and its recording ended), the replay starts at once,
  // its first tick one interval of its pace from now.
  void Watch(int64_t now, TReplay replay, int32_t speed = 1) {
    RunDue(now);
    recorder_.Leave();
    watchPaused_ = false;
    run_ = std::make_unique<TReplayRun>(game_, std::move(replay));
    if (run_->Done())
      ticks_.Stop();
    else
      ticks_.Start(now, speed);
  }
  bool Watching() const { return run_ != nullptr; }
  // The replay being watched, or nullptr.
  const TReplayRun* Run() const { return run_.get(); }
  int32_t WatchSpeed() const { return ticks_.Speed(); }
  bool WatchPaused() const { return watchPaused_; }
  // The pace changes from now on: the next tick one interval of the new pace from now.
  void SetWatchSpeed(int64_t now, int32_t speed) {
    RunDue(now);
    if (!Watching()) return;
    const bool running = ticks_.Running();
    ticks_.Start(now, speed);
    if (!running) ticks_.Stop();
  }
  void SetWatchPaused(int64_t now, bool paused) {
    RunDue(now);
    if (!Watching()) return;
    watchPaused_ = paused;
    if (paused || run_->Done())
      ticks_.Stop();
    else
      ticks_.Start(now, ticks_.Speed());
  }
  // Checking: the replay being watched runs to its end at once, tick by tick through the same
  // loop, on its schedule's own time.
  void RunWatchedToEnd() {
    while (Watching() && ticks_.Running()) RunTicks(ticks_.DueTime(1));
  }
  // Back to the player's game time; the game stands where the replay left it until Start Game.
  void StopWatching() {
    if (!Watching()) return;
    run_.reset();
    ticks_ = TTickSchedule();
  }

 private:
  // The countdown second, when the player's game can take it.
  bool SecondCounts() const { return !Watching() && !game_.Paused && game_.GameState == gsPlaying; }

  // Ticks and seconds in the order they fall due (a tick due at the same moment as a second runs
  // first), so a late wake leaves the game as punctual ones would have; only a stall runs one
  // tick, and the seconds it missed count as one, as plain repeating timers do.
  void RunDue(int64_t now) {
    if (ticks_.Stalled(now)) {
      RunTicks(now);
      if (nextSecond_ <= now) RunSecond(now, true);
      return;
    }
    while (nextSecond_ <= now) {
      RunTicks(nextSecond_);
      RunSecond(now);
    }
    RunTicks(now);
  }

  // The one tick loop, for the player's game and a replay watched alike.
  void RunTicks(int64_t until) {
    if (Watching()) {
      ticks_.RunDue(until, false, [this] {
        run_->Tick();
        return !run_->Done();
      });
      return;
    }
    // Paused, the schedule counts its ticks without running them: the game's ticks did not pass.
    const bool resting = game_.Paused && game_.GameState != gsIdle;
    const int64_t before = ticks_.TicksRun();
    const int64_t dropped = ticks_.Dropped();
    ticks_.RunDue(game_, until);
    const int64_t counted = ticks_.TicksRun() - before;
    // The replay keeps how long each pause lasted and where a late wake dropped ticks, so that a
    // check can tell the countdown's real beat.
    if (resting) return recorder_.Rested(counted);
    recorder_.Stalled(ticks_.Dropped() - dropped);
    recorder_.Ran(counted);
  }

  // The second due at nextSecond_, or with `missed` the one for all those due by `now`. While no
  // tick can change the game (none runs, it rests in a pause, a replay has the screen) every
  // second up to `now` would find it as this one does, so those count as one too.
  void RunSecond(int64_t now, bool missed = false) {
    ++secondsRun_;
    if (!Watching()) {
      recorder_.Second();
      game_.TM_TimeTimer();
    }
    const bool still = Watching() || !ticks_.Running() || (game_.Paused && game_.GameState != gsIdle);
    nextSecond_ += missed || still ? ((now - nextSecond_) / SecondNs + 1) * SecondNs : SecondNs;
  }

  TGame game_;
  TTickSchedule ticks_;
  TReplayRecorder recorder_{game_};
  std::unique_ptr<TReplayRun> run_;
  bool watchPaused_ = false;
  // Before Start, none.
  int64_t nextSecond_ = std::numeric_limits<int64_t>::max();
  int64_t secondsRun_ = 0;
};

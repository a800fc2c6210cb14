// One timed stream of keys and commands, arriving at odd moments inside ticks, played once through
// the window's own handlers (real key events, the menu's commands, its timer's handler) and once
// through the game clock as the page's entry points call it, each clock keeping the countdown's
// seconds itself: the game is in the same state after every event and every tick.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "../game/state_digest.h"
#include "game_clock.h"
#include "main_window.h"
#include "window_fixture.h"

namespace {

constexpr int64_t kMs = 1'000'000;
int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }

enum class TKind { Start, Pause, KeyDown, KeyUp, Wake };
struct TEvent {
  int64_t At;  // ns
  TKind Kind;
  int Key = 0;  // index into kKeys
};

const Qt::Key kQtKeys[] = {Qt::Key_N, Qt::Key_Q, Qt::Key_M, Qt::Key_A, Qt::Key_X};
const uint16_t kCodes[] = {'N', 'Q', 'M', 'A', 'X'};

// A minute and a half of a restless player: Start Game now and then, pauses, keys pressed and let
// go at any moment of a tick, and a wake for every tick. A Start Game after a game over starts the
// ticks anew, off the countdown's phase.
std::vector<TEvent> Stream(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<TEvent> events;
  const int64_t end = 90'000 * kMs;
  events.push_back({3 * kMs + 170'000, TKind::Start});
  for (int64_t t = 7 * kMs; t < end; t += (40 + random() % 400) * kMs + random() % kMs) {
    const unsigned r = random() % 100;
    if (r < 2) events.push_back({t, TKind::Start});
    else if (r < 5) events.push_back({t, TKind::Pause});
    else events.push_back({t, r % 2 ? TKind::KeyDown : TKind::KeyUp, static_cast<int>(random() % 5)});
  }
  // A wake a little after each tick falls due, as a timer's would come.
  for (int64_t t = 50 * kMs + 300'000; t < end; t += 50 * kMs) events.push_back({t, TKind::Wake});
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.At < b.At; });
  return events;
}

class ClockStream : public TMainWindowTest {
 protected:
  void TearDown() override {
    TMainWindowTest::TearDown();
    TFM_Main::NowNs = TFM_Main::SteadyNowNs;
  }
};

TEST_F(ClockStream, TheWindowsHandlersAndThePagesEntryPointsLeaveTheGameTheSameAfterEveryEvent) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<TEvent> events = Stream(seed);

    // The window, on a freshly started program's state: its clock starts with it, at 0.
    fakeNow = 0;
    TFM_Main::NowNs = FakeNow;
    CreateAndShow();
    std::vector<uint64_t> window;
    for (const TEvent& e : events) {
      fakeNow = e.At;
      switch (e.Kind) {
        case TKind::Start: Window->Start1.Click(); break;
        case TKind::Pause: Window->Pause1.Click(); break;
        case TKind::KeyDown: QTest::keyPress(Widget(), kQtKeys[e.Key]); break;
        case TKind::KeyUp: QTest::keyRelease(Widget(), kQtKeys[e.Key]); break;
        case TKind::Wake: Window->TM_MainTimer.OnTimer(); break;
      }
      window.push_back(StateDigest(Game(), true));
    }
    Window.reset();

    // The page: the same start-up state, its clock started at 0 as web_start_up starts it.
    TGameClock clock;
    clock.Game().SetHiScore(2000);
    clock.Start(0);
    std::vector<uint64_t> page;
    for (const TEvent& e : events) {
      switch (e.Kind) {
        case TKind::Start: clock.StartGame(e.At); break;
        case TKind::Pause: clock.Pause(e.At); break;
        case TKind::KeyDown: clock.KeyDown(e.At, kCodes[e.Key]); break;
        case TKind::KeyUp: clock.KeyUp(e.At, kCodes[e.Key]); break;
        case TKind::Wake: clock.Wake(e.At); break;
      }
      page.push_back(StateDigest(clock.Game(), true));
    }

    ASSERT_EQ(window.size(), page.size());
    size_t differs = 0;
    while (differs < window.size() && window[differs] == page[differs]) ++differs;
    EXPECT_EQ(differs, window.size()) << "first difference at event " << differs << " of " << window.size()
                                      << ", " << events[differs].At / kMs << " ms";
  }
}

}  // namespace

// The two front ends held equal: one timed stream of keys at odd moments inside ticks, commands,
// Help, focus lost, the window hidden, replays watched and a game over entering the hall of fame,
// played once through the window's own handlers (real key events, its menu items, its timers'
// handlers) and once through the page's entry points (web/page.cpp, compiled here as it is for the
// browser): the game is in the same state after every event.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../game/state_digest.h"
#include "cues.h"
#include "main_window.h"
#include "resource_bitmap.h"
#include "window_fixture.h"

// The page's entry points, as its script calls them.
extern "C" {
void web_add_picture(const char* name, int width, int height, const uint8_t* rgba);
void web_start_up(double now);
void web_shut_down();
void web_command(int id, double now);
int web_key(int code, int down, int mods, double now);
void web_away(int why, double now);
double web_wake(double now);
double web_state_digest();
extern void (*web_native_ask)(const char* what, const char* a, const char* b);
extern const char* web_native_settings_path;
}

// The page's sounds are its script's; here they go nowhere.
void PlayPageCue(TCue, int64_t) {}

namespace {

constexpr int64_t kMs = 1'000'000;
// What the page's digest keeps of the game's: the bits a JavaScript number holds.
constexpr uint64_t kDigestBits = (uint64_t{1} << 52) - 1;
std::vector<std::string> pageAsked;  // what the page was asked to do, by name
int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }

enum class TKind { Command, KeyDown, KeyUp, Wake, FocusLost, Hidden };
struct TEvent {
  int64_t At;  // ns
  TKind Kind;
  int Arg = 0;  // the command, or an index into kKeys
};

struct TKey {
  Qt::Key Qt;
  uint16_t Code;
  Qt::KeyboardModifiers Mods;  // what Qt reports with the key itself
  uint8_t PageMods;            // what the page's script reports
};
const TKey kKeys[] = {
    {Qt::Key_N, 'N', Qt::NoModifier, 0},
    {Qt::Key_Q, 'Q', Qt::NoModifier, 0},
    {Qt::Key_M, 'M', Qt::NoModifier, 0},
    {Qt::Key_A, 'A', Qt::NoModifier, 0},
    {Qt::Key_X, 'X', Qt::NoModifier, 0},
    {Qt::Key_Up, 37 + 1, Qt::NoModifier, 0},
    {Qt::Key_Control, vkControl, Qt::ControlModifier, kmCtrl},
    {Qt::Key_Escape, vkEscape, Qt::NoModifier, 0},
};
constexpr int kEscapeKey = 7;

// A restless player: Start Game now and then, pauses, keys pressed and let go at any moment of a
// tick, Help, the keyboard lost and the window hidden, the demo and the last game watched and left
// by Escape, and a wake for every tick; each clock keeps the countdown's seconds itself. With `toTheEnd` the
// first game runs to its game over, which enters the hall of fame.
std::vector<TEvent> Stream(unsigned seed, bool toTheEnd) {
  std::mt19937 random(seed);
  std::vector<TEvent> events;
  const int64_t end = (toTheEnd ? 170'000 : 90'000) * kMs;
  events.push_back({3 * kMs + 170'000, TKind::Command, static_cast<int>(TCommandId::StartGame)});
  int starts = 1;
  const int64_t quietUntil = toTheEnd ? 150'000 * kMs : 0;
  for (int64_t t = 7 * kMs; t < end; t += (40 + random() % 400) * kMs + random() % kMs) {
    const unsigned r = random() % 200;
    const bool quiet = t < quietUntil;
    if (r < 3 && !quiet) {
      events.push_back({t, TKind::Command, static_cast<int>(TCommandId::StartGame)});
      ++starts;
    } else if (r < 8) {
      events.push_back({t, TKind::Command, static_cast<int>(TCommandId::Pause)});
    } else if (r < 9 && !quiet) {
      events.push_back({t, TKind::Command, static_cast<int>(TCommandId::WatchDemo)});
    } else if (r < 10 && starts > 1 && !quiet) {
      // Only once a game has ended or was dropped: else the window's error box would wait.
      events.push_back({t, TKind::Command, static_cast<int>(TCommandId::WatchLastGame)});
    } else if (r < 11) {
      events.push_back({t, TKind::Command, static_cast<int>(TCommandId::Help)});
    } else if (r < 13) {
      events.push_back({t, TKind::FocusLost});
    } else if (r < 14) {
      events.push_back({t, TKind::Hidden});
    } else if (r < 18) {
      events.push_back({t, TKind::KeyDown, kEscapeKey});
      events.push_back({t + 3 * kMs, TKind::KeyUp, kEscapeKey});
    } else {
      const int key = static_cast<int>(random() % (std::size(kKeys) - 1));
      events.push_back({t, r % 2 ? TKind::KeyDown : TKind::KeyUp, key});
    }
  }
  // A wake a little after each tick falls due, as a timer's would come.
  for (int64_t t = 50 * kMs + 300'000; t < end; t += 50 * kMs) events.push_back({t, TKind::Wake});
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.At < b.At; });
  return events;
}

class FrontEnds : public TMainWindowTest {
 protected:
  void SetUp() override {
    TMainWindowTest::SetUp();
    std::filesystem::copy_file(std::string(ZUMBRAX_SOURCE_DIR) + "/resources/zumbrax.hlp",
                               ProgramDir() + "zumbrax.hlp");
  }
  void TearDown() override {
    web_shut_down();
    TMainWindowTest::TearDown();
    TFM_Main::NowNs = TFM_Main::SteadyNowNs;
  }

  std::vector<uint64_t> PlayOnTheWindow(const std::vector<TEvent>& events) {
    fakeNow = 0;
    TFM_Main::NowNs = FakeNow;
    CreateAndShow();
    std::vector<uint64_t> digests;
    for (const TEvent& e : events) {
      fakeNow = e.At;
      switch (e.Kind) {
        case TKind::Command: ItemOf(static_cast<TCommandId>(e.Arg)).Click(); break;
        case TKind::KeyDown: QTest::keyPress(Widget(), kKeys[e.Arg].Qt, kKeys[e.Arg].Mods); break;
        case TKind::KeyUp: QTest::keyRelease(Widget(), kKeys[e.Arg].Qt, Qt::NoModifier); break;
        case TKind::Wake: Window->TM_MainTimer.OnTimer(); break;
        // As the toolkit tells of another program taking the keyboard: the window deactivated,
        // then the application.
        case TKind::FocusLost:
          Window->OnDeactivate();
          Window->OnAway();
          break;
        case TKind::Hidden: Window->OnAway(); break;
      }
      digests.push_back(StateDigest(Game(), true) & kDigestBits);
    }
    hallEntries_ = ReadHall(Window->Replays->HallFiles().Path).Entries.size();
    Window.reset();
    return digests;
  }

  std::vector<uint64_t> PlayOnThePage(const std::vector<TEvent>& events) {
    const std::string settings = Dir + "/page.ini";
    web_native_settings_path = settings.c_str();
    pageAsked.clear();
    web_native_ask = [](const char* what, const char*, const char*) { pageAsked.emplace_back(what); };
    for (const char* name : {"tiles", "ghost", "intro", "LETTERS", "BRUSH"}) {
      TBitmap picture;
      LoadFromResourceName(picture, name);
      std::vector<uint8_t> rgba;
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
          const TColor c = picture.Pixel(x, y);
          rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
        }
      web_add_picture(name, picture.Width(), picture.Height(), rgba.data());
    }
    web_start_up(0);
    std::vector<uint64_t> digests;
    for (const TEvent& e : events) {
      const double ms = static_cast<double>(e.At) / kMs;
      switch (e.Kind) {
        case TKind::Command: web_command(e.Arg, ms); break;
        case TKind::KeyDown: web_key(kKeys[e.Arg].Code, 1, kKeys[e.Arg].PageMods, ms); break;
        case TKind::KeyUp: web_key(kKeys[e.Arg].Code, 0, 0, ms); break;
        case TKind::Wake: web_wake(ms); break;
        case TKind::FocusLost: web_away(static_cast<int>(TAway::KeyboardLost), ms); break;
        case TKind::Hidden: web_away(static_cast<int>(TAway::Hidden), ms); break;
      }
      digests.push_back(static_cast<uint64_t>(web_state_digest()));
    }
    web_shut_down();
    web_native_ask = nullptr;
    return digests;
  }

  bool PageWasAsked(const std::string& what) const {
    return std::find(pageAsked.begin(), pageAsked.end(), what) != pageAsked.end();
  }

  TMenuItem& ItemOf(TCommandId id) {
    switch (id) {
      case TCommandId::StartGame: return Window->Start1;
      case TCommandId::Pause: return Window->Pause1;
      case TCommandId::Help: return Window->Help2;
      case TCommandId::WatchDemo: return Window->Replays->WatchDemoItem;
      case TCommandId::WatchLastGame: return Window->Replays->WatchLastItem;
      default: ADD_FAILURE() << "no item in the stream for command " << static_cast<int>(id); return Window->Pause1;
    }
  }

  size_t hallEntries_ = 0;

  void ExpectEqual(const std::vector<TEvent>& events) {
    const std::vector<uint64_t> window = PlayOnTheWindow(events);
    const std::vector<uint64_t> page = PlayOnThePage(events);
    ASSERT_EQ(window.size(), page.size());
    size_t differs = 0;
    while (differs < window.size() && window[differs] == page[differs]) ++differs;
    EXPECT_EQ(differs, window.size()) << "first difference at event " << differs << " of " << window.size() << ", "
                                      << events[differs].At / kMs << " ms, kind "
                                      << static_cast<int>(events[differs].Kind) << " arg " << events[differs].Arg;
  }
};

TEST_F(FrontEnds, TheWindowAndThePagesEntryPointsLeaveTheGameTheSameAfterEveryEvent) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ExpectEqual(Stream(seed, false));
    EXPECT_TRUE(PageWasAsked("help"));
  }
}

TEST_F(FrontEnds, AGameToItsEndEntersTheHallAndIsWatchedAgainTheSameOnBoth) {
  std::vector<TEvent> events = Stream(7, true);
  // Its game over came and went: the last game watched, then left.
  const int64_t after = events.back().At;
  events.push_back({after + 10 * kMs, TKind::Command, static_cast<int>(TCommandId::WatchLastGame)});
  for (int64_t t = after + 50 * kMs; t < after + 20'000 * kMs; t += 50 * kMs) events.push_back({t, TKind::Wake});
  events.push_back({after + 20'010 * kMs, TKind::KeyDown, kEscapeKey});
  ExpectEqual(events);
  EXPECT_EQ(hallEntries_, 1u) << "the window's game over entered no hall";
  EXPECT_TRUE(PageWasAsked("gameOver"));
}

}  // namespace

// Playing with a ghost against playing without one, side by side in one run: the demo's inputs
// given to the player's game through the game clock at their ticks, the front end's work after
// every wake (the view drawing, the race caught up and its overlay composed), woken when
// NextWake says. The ghost is the demo itself, so it shares every maze with the player and the
// overlay is drawn on every wake: the dearest race there is. Counters: the game seconds a game
// takes, and the wakes a game second takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "cycle.h"
#include "demo_replay.h"
#include "direction_input.h"
#include "game_clock.h"
#include "game_view.h"
#include "picture_sizes.h"
#include "race_screen.h"

namespace {

void LoadPlain(TBitmap& bitmap, const std::string& name) {
  const TPictureSize* size = PictureSizeOf(name);
  const int w = size ? size->Width : GhostTilesWidth;
  const int h = size ? size->Height : GhostTilesHeight;
  bitmap.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, name == "ghost" && (x + y) % 3 ? GhostKeyColor : clWhite);
}

const TReplay& Demo() {
  static const TReplay demo = [] {
    TGame game;
    return DemoReplay(game);
  }();
  return demo;
}

// One whole demo game as a front end plays it; the wakes it took.
int64_t PlayDemo(benchmark::State& state, bool withGhost) {
  const auto clock = std::make_unique<TGameClock>();
  const auto view = std::make_unique<TGameView>(clSilver, clock->Game());
  view->StartUp(LoadPlain, 0);
  const auto screen = std::make_unique<TRaceScreen>(*clock, *view);
  screen->LoadTiles(LoadPlain);
  // Chosen once, checked then: not part of playing.
  state.PauseTiming();
  const bool refused = withGhost && !screen->Choose(Demo(), TGhostFrom::File).empty();
  state.ResumeTiming();
  if (refused) return -1;
  const TReplay& demo = Demo();
  int64_t now = 0, wakes = 0;
  clock->Start(now);
  size_t next = 0;
  auto eventAt = [](const TReplayEvent& e) { return e.Tick * TTickSchedule::TickNs + TTickSchedule::TickNs / 2; };
  for (;;) {
    // The next input of the demo, or the next wake, whichever comes first.
    while (next < demo.Events.size() && demo.Events[next].Code == rcSecond) ++next;
    const int64_t wake = screen->NextWake(now);
    const bool input = next < demo.Events.size() && (wake < 0 || eventAt(demo.Events[next]) <= wake);
    if (!input && wake < 0) break;
    now = input ? eventAt(demo.Events[next]) : wake;
    if (input) {
      const char code = demo.Events[next++].Code;
      if (code == rcStartGame) {
        clock->StartGame(now);
        screen->StartGame();
      } else if (const size_t d = ReplayDownCodes.find(code); d != std::string_view::npos) {
        clock->KeyDown(now, SteerKey(static_cast<int32_t>(d)));
      } else if (const size_t u = ReplayUpCodes.find(code); u != std::string_view::npos) {
        clock->KeyUp(now, SteerKey(static_cast<int32_t>(u)));
      } else {
        clock->Wake(now);
      }
    } else {
      clock->Wake(now);
      ++wakes;
    }
    screen->AfterClock(now);
    if (now > (demo.Ticks + 200) * TTickSchedule::TickNs) break;
  }
  benchmark::DoNotOptimize(clock->Game().Score);
  return wakes;
}

void Race(benchmark::State& state, bool withGhost) {
  int64_t wakes = 0, games = 0;
  for (auto _ : state) {
    const int64_t w = PlayDemo(state, withGhost);
    if (w < 0) return state.SkipWithError("the demo cannot be raced");
    wakes += w;
    ++games;
  }
  const double seconds = static_cast<double>(Demo().Ticks) / (1000.0 / MainTickInterval);
  state.counters["game_s"] = seconds;
  state.counters["wakes_per_game_s"] = static_cast<double>(wakes) / (static_cast<double>(games) * seconds);
}

void BM_PlayWithoutAGhost(benchmark::State& state) { Race(state, false); }
void BM_PlayWithAGhost(benchmark::State& state) { Race(state, true); }

}  // namespace

BENCHMARK(BM_PlayWithoutAGhost)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlayWithAGhost)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Repetitions interleaved at random unless told otherwise, so both see the same machine.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

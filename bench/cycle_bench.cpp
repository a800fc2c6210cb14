// The game cycle's tick during play: a snake step, the tile renderer's pass into the playfield
// bitmap and the pill census; and a whole level, from Start Game through the retraction.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "cycle.h"
#include "direction_input.h"
#include "game_screen.h"
#include "graphics.h"
#include "playfield.h"
#include "solver.h"
#include "tile_renderer.h"

namespace {

// The playfield image and the tile sheet as the main window holds them; the board and the
// labels cost nothing here.
class TBenchScreen final : public TGameScreen {
 public:
  TBitmap Sheet{320, 256};
  TBitmap Image{190, 210};
  int64_t Copies = 0;

  TBenchScreen() {
    for (int y = 0; y < Sheet.Height(); ++y)
      for (int x = 0; x < Sheet.Width(); ++x) Sheet.SetPixel(x, y, RGBColor(uint8_t(x), uint8_t(y), 7));
    // The window's image control listens to every change; a counter stands in for it.
    Image.Canvas().OnChange = [this](const TRect&) { ++Copies; };
  }

  void DrawPlayfield() override { ::DrawPlayfield(Image.Canvas(), Sheet.Canvas()); }
  void ShowMessage(std::string_view) override {}
  void ShowScore() override {}
  void ShowTime() override {}
  void ShowLevelAndLives() override {}
  void SetTimeColorBlack() override {}
  void SetTimeColorRed() override {}
  void SetPlayfieldSize(int32_t width, int32_t height) override { Image.SetSize(width, height); }
  void SetPlayfieldVisible(bool) override {}
  int32_t PlayfieldWidth() const override { return Image.Width(); }
  int32_t PlayfieldHeight() const override { return Image.Height(); }
  void SetPenToButtonFace() override { Image.Canvas().Pen.Color = clSilver; }
  void MoveTo(int32_t x, int32_t y) override { Image.Canvas().MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { Image.Canvas().LineTo(x, y); }
  void ShowIntroPicture() override {}
  void CopyScoreToHiScore() override {}
  void PlayCue(TCue) override {}
};

// Maze 1 in play with no key held: the snake laps the outer corridor for good, since no
// countdown runs here.
void StartPlaying() {
  Start1Click();
  for (int i = 0; i < 1000 && GameState != gsPlaying; ++i) TM_MainTimerTimer();
}

// The player's keys, through the game's own direction input: held goes from the key held now
// (-1: none) to exactly dir.
void Hold(int32_t& held, int32_t dir) {
  if (dir == held) return;
  if (held >= 0) DirectionKeyUp(SteerKey(held));
  if (dir >= 0) DirectionKeyDown(SteerKey(dir));
  held = dir;
}

// One iteration is the step tick and the tick between two steps.
void BM_PlayingStep(benchmark::State& state) {
  TBenchScreen screen;
  ResetGame();
  SetGameScreen(&screen);
  StartPlaying();
  screen.Copies = 0;
  for (auto _ : state) {
    TM_MainTimerTimer();
    TM_MainTimerTimer();
    benchmark::ClobberMemory();
  }
  if (GameState != gsPlaying) state.SkipWithError("the snake stopped playing");
  SetGameScreen(nullptr);
  state.counters["copies/step"] = benchmark::Counter(double(screen.Copies) / double(state.iterations()));
}
BENCHMARK(BM_PlayingStep);

// Start Game, the ready phase, maze 1 cleared by the solver's plan, the retraction and the
// next level's ready phase, up to its GO; reported per tick.
void BM_LevelOneClearedPerTick(benchmark::State& state) {
  const std::vector<int32_t> plan = SolveMaze(1);
  TBenchScreen screen;
  int64_t ticks = 0;
  for (auto _ : state) {
    ResetGame();
    SetGameScreen(&screen);
    Start1Click();
    for (; GameState == gsReady; ++ticks) TM_MainTimerTimer();
    size_t next = 0;
    int32_t held = -1;
    while (GameState == gsPlaying && next < plan.size()) {
      if (StepTicks == TicksPerStep - 1) Hold(held, plan[next++]);
      TM_MainTimerTimer();
      ++ticks;
    }
    Hold(held, -1);
    for (int i = 0; i < 5000 && GameState != gsPlaying; ++i, ++ticks) TM_MainTimerTimer();
    if (Level != 2) state.SkipWithError("the plan did not clear maze 1");
  }
  SetGameScreen(nullptr);
  state.counters["ticks"] = benchmark::Counter(double(ticks) / double(state.iterations()));
  state.counters["per tick"] =
      benchmark::Counter(double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelOneClearedPerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

// The game cycle's tick during play: a snake step, the tile renderer's pass into the playfield
// bitmap and the pill census; and a whole level, from Start Game through the retraction.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "cycle.h"
#include "direction_input.h"
#include "game.h"
#include "game_screen.h"
#include "graphics.h"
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

  const TGame& Game;

  explicit TBenchScreen(const TGame& game) : Game(game) {
    for (int y = 0; y < Sheet.Height(); ++y)
      for (int x = 0; x < Sheet.Width(); ++x) Sheet.SetPixel(x, y, RGBColor(uint8_t(x), uint8_t(y), 7));
    // The window's image control listens to every change; a counter stands in for it.
    Image.Canvas().OnChange = [this](const TRect&) { ++Copies; };
  }

  void DrawPlayfield() override { ::DrawPlayfield(Image.Canvas(), Sheet.Canvas(), Game.PlayfieldPass); }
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
void StartPlaying(TGame& game) {
  game.Start1Click();
  for (int i = 0; i < 1000 && game.GameState != gsPlaying; ++i) game.TM_MainTimerTimer();
}

// The player's keys, through the game's own direction input: held goes from the key held now
// (-1: none) to exactly dir.
void Hold(TGame& game, int32_t& held, int32_t dir) {
  if (dir == held) return;
  if (held >= 0) game.DirectionKeyUp(SteerKey(held));
  if (dir >= 0) game.DirectionKeyDown(SteerKey(dir));
  held = dir;
}

// One iteration is the step tick and the tick between two steps.
void BM_PlayingStep(benchmark::State& state) {
  // On the heap, where the front ends keep their game: on the stack, amid the calls' own frames,
  // a step measured up to a fifth slower, all of it in stalled loads of the cells.
  const auto owned = std::make_unique<TGame>();
  TGame& game = *owned;
  TBenchScreen screen(game);
  game.SetGameScreen(&screen);
  StartPlaying(game);
  screen.Copies = 0;
  for (auto _ : state) {
    game.TM_MainTimerTimer();
    game.TM_MainTimerTimer();
    benchmark::ClobberMemory();
  }
  if (game.GameState != gsPlaying) state.SkipWithError("the snake stopped playing");
  game.SetGameScreen(nullptr);
  state.counters["copies/step"] = benchmark::Counter(double(screen.Copies) / double(state.iterations()));
}
BENCHMARK(BM_PlayingStep);

// Start Game, the ready phase, maze 1 cleared by the solver's plan, the retraction and the
// next level's ready phase, up to its GO; reported per tick.
void BM_LevelOneClearedPerTick(benchmark::State& state) {
  const std::vector<int32_t> plan = SolveMaze(1);
  const auto owned = std::make_unique<TGame>();
  TGame& game = *owned;
  TBenchScreen screen(game);
  int64_t ticks = 0;
  for (auto _ : state) {
    game.ResetGame();
    game.SetGameScreen(&screen);
    game.Start1Click();
    for (; game.GameState == gsReady; ++ticks) game.TM_MainTimerTimer();
    size_t next = 0;
    int32_t held = -1;
    while (game.GameState == gsPlaying && next < plan.size()) {
      if (game.StepTicks == TicksPerStep - 1) Hold(game, held, plan[next++]);
      game.TM_MainTimerTimer();
      ++ticks;
    }
    Hold(game, held, -1);
    for (int i = 0; i < 5000 && game.GameState != gsPlaying; ++i, ++ticks) game.TM_MainTimerTimer();
    if (game.Level != 2) state.SkipWithError("the plan did not clear maze 1");
  }
  game.SetGameScreen(nullptr);
  state.counters["ticks"] = benchmark::Counter(double(ticks) / double(state.iterations()));
  state.counters["per tick"] =
      benchmark::Counter(double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelOneClearedPerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

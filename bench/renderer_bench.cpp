// The tile renderer's pass over a built-in maze: the usual tick, where a snake step changes a
// few cells, and the repaint after a maze load.
#include <benchmark/benchmark.h>

#include <memory>

#include "game.h"
#include "graphics.h"
#include "levels.h"
#include "playfield.h"
#include "tile_renderer.h"

namespace {

struct TScene {
  TGame Game;
  TBitmap Sheet{320, 256};
  TBitmap Screen{190, 210};
  int64_t Copies = 0;

  TScene() {
    for (int y = 0; y < Sheet.Height(); ++y)
      for (int x = 0; x < Sheet.Width(); ++x) Sheet.SetPixel(x, y, RGBColor(uint8_t(x), uint8_t(y), 7));
    // The window's image control listens to every change; a counter stands in for it.
    Screen.Canvas().OnChange = [this](const TRect&) { ++Copies; };
    Game.LoadMaze(1);
    MarkAllUndrawn();
    Pass();
  }
  void MarkAllUndrawn() {
    for (int y = 1; y <= Game.Playfield.Height; ++y)
      for (int x = 1; x <= Game.Playfield.Width; ++x) Game.Playfield.Cell(x, y).DrawnCode = -1;
  }
  void Pass() {
    Game.PassPlayfield();
    DrawPlayfield(Screen.Canvas(), Sheet.Canvas(), Game.PlayfieldPass);
  }
};

// Three cells change their code between passes, as in one step of the snake.
void BM_DrawPlayfieldThreeChangedCells(benchmark::State& state) {
  // On the heap, where the front ends keep their game.
  const auto owned = std::make_unique<TScene>();
  TScene& scene = *owned;
  TPlayfield& field = scene.Game.Playfield;
  TCell* changing[3] = {&field.Cell(2, 2), &field.Cell(10, 11), &field.Cell(18, 20)};
  int32_t flip = 0;
  scene.Copies = 0;
  for (auto _ : state) {
    flip ^= 1;
    for (TCell* cell : changing) cell->Code = flip ? tcPill : tcEmpty;
    scene.Pass();
    benchmark::ClobberMemory();
  }
  state.counters["copies/pass"] = benchmark::Counter(double(scene.Copies) / double(state.iterations()));
}
BENCHMARK(BM_DrawPlayfieldThreeChangedCells);

// Every cell marked as not drawn, as a maze load leaves them, then one pass.
void BM_DrawPlayfieldFullRepaint(benchmark::State& state) {
  const auto owned = std::make_unique<TScene>();
  TScene& scene = *owned;
  scene.Copies = 0;
  for (auto _ : state) {
    scene.MarkAllUndrawn();
    scene.Pass();
    benchmark::ClobberMemory();
  }
  state.counters["copies/pass"] = benchmark::Counter(double(scene.Copies) / double(state.iterations()));
}
BENCHMARK(BM_DrawPlayfieldFullRepaint);

}  // namespace

// The tile renderer's pass over a built-in maze: the usual tick, where a snake step changes a
// few cells, and the repaint after a maze load.
#include <benchmark/benchmark.h>

#include "graphics.h"
#include "levels.h"
#include "playfield.h"
#include "tile_renderer.h"

namespace {

struct TScene {
  TBitmap Sheet{320, 256};
  TBitmap Screen{190, 210};
  int64_t Copies = 0;

  TScene() {
    ResetModel();
    for (int y = 0; y < Sheet.Height(); ++y)
      for (int x = 0; x < Sheet.Width(); ++x) Sheet.SetPixel(x, y, RGBColor(uint8_t(x), uint8_t(y), 7));
    // The window's image control listens to every change; a counter stands in for it.
    Screen.Canvas().OnChange = [this](const TRect&) { ++Copies; };
    LoadMaze(1);
    MarkAllUndrawn();
    PassPlayfield();
    DrawPlayfield(Screen.Canvas(), Sheet.Canvas());
  }
  static void MarkAllUndrawn() {
    for (int y = 1; y <= Playfield.Height; ++y)
      for (int x = 1; x <= Playfield.Width; ++x) Playfield.Cell(x, y).DrawnCode = -1;
  }
};

// Three cells change their code between passes, as in one step of the snake.
void BM_DrawPlayfieldThreeChangedCells(benchmark::State& state) {
  TScene scene;
  TCell* changing[3] = {&Playfield.Cell(2, 2), &Playfield.Cell(10, 11), &Playfield.Cell(18, 20)};
  int32_t flip = 0;
  scene.Copies = 0;
  for (auto _ : state) {
    flip ^= 1;
    for (TCell* cell : changing) cell->Code = flip ? tcPill : tcEmpty;
    PassPlayfield();
    DrawPlayfield(scene.Screen.Canvas(), scene.Sheet.Canvas());
    benchmark::ClobberMemory();
  }
  state.counters["copies/pass"] = benchmark::Counter(double(scene.Copies) / double(state.iterations()));
}
BENCHMARK(BM_DrawPlayfieldThreeChangedCells);

// Every cell marked as not drawn, as a maze load leaves them, then one pass.
void BM_DrawPlayfieldFullRepaint(benchmark::State& state) {
  TScene scene;
  scene.Copies = 0;
  for (auto _ : state) {
    TScene::MarkAllUndrawn();
    PassPlayfield();
    DrawPlayfield(scene.Screen.Canvas(), scene.Sheet.Canvas());
    benchmark::ClobberMemory();
  }
  state.counters["copies/pass"] = benchmark::Counter(double(scene.Copies) / double(state.iterations()));
}
BENCHMARK(BM_DrawPlayfieldFullRepaint);

}  // namespace

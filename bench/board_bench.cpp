// The message board's ShowMessage on the board's own 309 x 29 surface: a new text, which fills
// the board and copies one glyph per character, and a repeat, which only compares.
#include <benchmark/benchmark.h>

#include <string_view>

#include "graphics.h"
#include "led_display.h"
#include "message_board.h"

namespace {

struct TBoard {
  TLedDisplay Display;
  TBitmap Image{LedBoardWidth, LedBoardHeight};
  TMessageBoard Messages{Display, Image.Canvas()};
  int64_t Changes = 0;

  // Pictures of the real sizes; what they show does not change the cost.
  TBoard() {
    Display.LetterBitmap.SetSize(225, 109);
    for (int y = 0; y < 109; ++y)
      for (int x = 0; x < 225; ++x) Display.LetterBitmap.SetPixel(x, y, (x + y) % 3 ? clBlack : RGBColor(0, 255, 0));
    Display.BrushBitmap.SetSize(8, 8);
    for (int y = 0; y < 8; y += 2)
      for (int x = 0; x < 8; x += 2) Display.BrushBitmap.SetPixel(x, y, RGBColor(0, 128, 0));
    Display.SetGeometry(0, 0, LedBoardWidth, LedBoardHeight, LedCharStep, LedLineStep, LedGlyphWidth, LedGlyphHeight);
    // The window's image control listens to every change; a counter stands in for it.
    Image.Canvas().OnChange = [this](const TRect&) { ++Changes; };
  }
};

// Two 15-character texts in turn, so every call draws.
void BM_ShowMessageNewText(benchmark::State& state) {
  TBoard board;
  const std::string_view texts[2] = {"CONGRATULATIONS", "INSERT COIN ?!?"};
  int which = 0;
  for (auto _ : state) {
    board.Messages.ShowMessage(texts[which]);
    which ^= 1;
    benchmark::DoNotOptimize(board.Image.Bits());
  }
  state.counters["changes/call"] = benchmark::Counter(static_cast<double>(board.Changes) / state.iterations());
}
BENCHMARK(BM_ShowMessageNewText);

void BM_ShowMessageSameText(benchmark::State& state) {
  TBoard board;
  board.Messages.ShowMessage("CONGRATULATIONS");
  board.Changes = 0;
  for (auto _ : state) {
    board.Messages.ShowMessage("CONGRATULATIONS");
    benchmark::ClobberMemory();
  }
  state.counters["changes/call"] = benchmark::Counter(static_cast<double>(board.Changes) / state.iterations());
}
BENCHMARK(BM_ShowMessageSameText);

}  // namespace

BENCHMARK_MAIN();

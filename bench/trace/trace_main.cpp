// zumbrax-trace: the game as a player runs it, with its pacing written down. Every snake step,
// every counted second, every board text and every sound cue is appended, with a monotonic time
// stamp, to "zumbrax.trace" beside the program, so bench/perf.py can hold the game's own rhythm
// against the clock and bench/sound_latency.py its effects against the sound server. The screen
// calls pass through to the real window unchanged.
//
// Built only with -DZUMBRAX_TRACE_TICKS=ON; the player's program has no such file, option or
// variable.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>

#include "cycle.h"
#include "forms.h"
#include "game_screen.h"
#include "main_window.h"
#include "paint_probe.h"
#include "playfield.h"
#include "qt_bridge.h"

namespace {

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Wraps the main window's screen. A draw in gsPlaying is one snake step: the playing tick draws
// once per step, and nothing else draws while that state lasts but a Start Game, which the
// cycle follows at once with a new "Level 1" text (so the reader can drop it).
class TTracingScreen final : public TGameScreen {
 public:
  TTracingScreen(const TGame& game, TGameScreen& inner, std::FILE* out, const TPaintProbe& paint)
      : game_(game), inner_(inner), out_(out), paint_(paint) {}

  void DrawPlayfield() override {
    inner_.DrawPlayfield();
    if (game_.GameState != gsPlaying) return;
    // What the image controls have painted so far; the paint of this step follows later in the
    // same turn of the event loop, so the difference between two step lines is one step's paint.
    const TPaintProbe& paint = paint_;
    const bool moved = game_.HeadX != lastHeadX_ || game_.HeadY != lastHeadY_;
    lastHeadX_ = game_.HeadX;
    lastHeadY_ = game_.HeadY;
    std::fprintf(out_, "step %" PRId64 " %d %d %d %" PRId64 " %" PRId64 "\n", MonotonicNs(), game_.HeadX, game_.HeadY,
                 moved ? 1 : 0, paint.Events, paint.Pixels);
  }
  void ShowMessage(std::string_view text) override {
    inner_.ShowMessage(text);
    std::fprintf(out_, "message %" PRId64 " %.*s\n", MonotonicNs(), static_cast<int>(text.size()), text.data());
  }
  void ShowScore() override { inner_.ShowScore(); }
  void ShowTime() override {
    inner_.ShowTime();
    // The countdown's own calls; StartLife shows the full clock in other states.
    if (game_.GameState == gsPlaying && game_.TimeLeft < game_.TimeLimit)
      std::fprintf(out_, "second %" PRId64 " %d\n", MonotonicNs(), game_.TimeLeft);
  }
  void ShowLevelAndLives() override { inner_.ShowLevelAndLives(); }
  void SetTimeColorBlack() override { inner_.SetTimeColorBlack(); }
  void SetTimeColorRed() override { inner_.SetTimeColorRed(); }
  void SetPlayfieldSize(int32_t width, int32_t height) override { inner_.SetPlayfieldSize(width, height); }
  void SetPlayfieldVisible(bool visible) override { inner_.SetPlayfieldVisible(visible); }
  int32_t PlayfieldWidth() const override { return inner_.PlayfieldWidth(); }
  int32_t PlayfieldHeight() const override { return inner_.PlayfieldHeight(); }
  void SetPenToButtonFace() override { inner_.SetPenToButtonFace(); }
  void MoveTo(int32_t x, int32_t y) override { inner_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { inner_.LineTo(x, y); }
  void ShowIntroPicture() override { inner_.ShowIntroPicture(); }
  void CopyScoreToHiScore() override { inner_.CopyScoreToHiScore(); }
  // The moment the cycle asks for the effect, for bench/sound_latency.py to hold against the sink.
  void PlayCue(TCue cue) override {
    const std::string_view name = CueName(cue);
    std::fprintf(out_, "cue %" PRId64 " %.*s\n", MonotonicNs(), static_cast<int>(name.size()), name.data());
    inner_.PlayCue(cue);
  }

 private:
  const TGame& game_;
  TGameScreen& inner_;
  std::FILE* out_;
  const TPaintProbe& paint_;
  int32_t lastHeadX_ = 0, lastHeadY_ = 0;
};

// Takes the forms and the windowing system down on every way out of main, before the static
// objects go; after Run, which has done it already, there is nothing left to do.
struct TShutDownOnReturn {
  TShutDownOnReturn() = default;
  TShutDownOnReturn(const TShutDownOnReturn&) = delete;
  TShutDownOnReturn& operator=(const TShutDownOnReturn&) = delete;
  ~TShutDownOnReturn() { Application.ShutDown(); }
};

}  // namespace

int main(int argc, char** argv) {
  Application.Initialize(argc, argv);
  const TShutDownOnReturn shutDown;
  try {
    Application.CreateForm(FM_Main);
  } catch (const std::exception& error) {
    Application.ShowException(error);
    return 1;
  }
  const std::string path = FM_Main->ProgramDir + "zumbrax.trace";
  std::FILE* out = std::fopen(path.c_str(), "a");
  if (!out) {
    std::perror(path.c_str());
    return 1;
  }
  // A line at a time, so a trace read while the game runs, or after a kill, is whole.
  std::setvbuf(out, nullptr, _IOLBF, 0);
  std::fprintf(out, "start %" PRId64 "\n", MonotonicNs());
  // What the two image controls paint.
  TPaintProbe paint;
  paint.Watch(QtWidgetOf(FM_Main->IM_PlayField));
  paint.Watch(QtWidgetOf(FM_Main->IM_Table));
  TGame& game = FM_Main->Game();
  TTracingScreen screen(game, FM_Main->View, out, paint);
  game.SetGameScreen(&screen);
  const int code = Application.Run();
  game.SetGameScreen(nullptr);
  std::fclose(out);
  return code;
}

// Two whole games in maze 1 from a fixed script of keys and commands, logged as board texts,
// state, score, lives and level changes and the sound cues, each with its tick. The desktop
// tests and the browser build's replay under Node both run this one script.
#include "replay.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cycle.h"
#include "game.h"
#include "game_driver.h"

namespace {

// A key per snake step: '.' none, or the letter of the direction held for that step.
std::vector<int32_t> Plan(const std::string& keys) {
  std::vector<int32_t> plan;
  for (char c : keys) plan.push_back(c == '.' ? -1 : KeyDirection(c));
  return plan;
}

// Steers the first life of the first game into a coil of its own body.
const char kCoil[] = "...........QQQQNMMMMMMNNNNNMMMNNNAAAMMMQQQ";

// Eats all 40 pills of maze 1 in 207 steps.
const char kClearMaze1[] =
    ".........N........M...Q.....N........N.......A........A..........M...."
    "....M.A.M...Q...M...Q.....Q....N.A......N.....Q.....Q......N.........."
    "......M...A........A.......Q....M...A....M.........................";

class TReplayLog {
 public:
  explicit TReplayLog(TGameDriver& game) : game_(game) {}

  void Note(const std::string& what) { Line(what); }

  // Logs what changed since the last look.
  void Observe() {
    const std::vector<TScreenCall>& calls = game_.Screen.Calls;
    for (; seen_ < calls.size(); ++seen_) {
      if (calls[seen_].Kind == TCall::PlayCue) Line("cue " + std::string(CueName(static_cast<TCue>(calls[seen_].X))));
      if (calls[seen_].Kind != TCall::ShowMessage) continue;
      const std::string& text = calls[seen_].Text;
      Line((text == board_ ? "board (same) \"" : "board \"") + text + "\"");
      board_ = text;
    }
    if (game_.GameState != state_) Line(std::string("state ") + StateName(state_ = game_.GameState));
    if (game_.Level != level_) Line("level " + std::to_string(level_ = game_.Level));
    if (game_.Lives != lives_) Line("lives " + std::to_string(lives_ = game_.Lives));
    if (game_.Score != score_) Line("score " + std::to_string(score_ = game_.Score));
    if (game_.HiScore != hiScore_) Line("hiscore " + std::to_string(hiScore_ = game_.HiScore));
  }

  std::string Text() const { return out_.str(); }

 private:
  void Line(const std::string& what) {
    char tick[16];
    std::snprintf(tick, sizeof tick, "%6lld  ", static_cast<long long>(game_.Tick));
    out_ << tick << what << '\n';
  }

  TGameDriver& game_;
  std::ostringstream out_;
  size_t seen_ = 0;
  std::string board_;
  int32_t state_ = gsIdle, level_ = 0, lives_ = 0, score_ = 0, hiScore_ = 0;
};

}  // namespace

std::string Replay() {
  TGameDriver game;
  game.CountdownPhase = 3;
  TReplayLog log(game);
  game.AfterEvent = [&] { log.Observe(); };
  auto command = [&](const char* name, void (TGame::*run)()) {
    log.Note(name);
    (game.*run)();
    log.Observe();
  };
  game.HiScore = 20;
  log.Observe();

  // Game 1: the first life ends in a coil, the second runs out of time in the outer corridor.
  command("Start Game", &TGame::Start1Click);
  game.RunUntilState(gsPlaying, 200);
  game.PlayPlan(Plan(kCoil));
  game.RunUntilState(gsIdle, 3000);
  game.Ticks(50);

  // Game 2: a pause while getting ready, maze 1 cleared, and a restart in level 2.
  command("Start Game", &TGame::Start1Click);
  game.Ticks(30);
  log.Note("Pause");
  game.Pause();
  log.Observe();
  game.Ticks(40);
  log.Note("key X");
  game.Press(keyX);
  log.Observe();
  game.RunUntilState(gsPlaying, 200);
  game.PlayPlan(Plan(kClearMaze1));
  game.RunUntilState(gsPlaying, 2000);
  // Before the first step, so nothing of maze 2 but its start shows in the log.
  game.Ticks(1);
  command("Start Game", &TGame::Start1Click);
  game.RunUntilState(gsPlaying, 200);
  game.Ticks(10);
  log.Note("end");
  return log.Text();
}

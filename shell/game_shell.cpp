// The rules above the game, once for both front ends.
#include "game_shell.h"

#include <ctime>
#include <memory>

#include "about.h"
#include "cycle.h"
#include "demo_replay.h"
#include "direction_input.h"
#include "playfield.h"

namespace {

// The replay files' names, in the player's local time.
std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

constexpr bool IsModifier(uint16_t key) { return key == vkShift || key == vkControl || key == vkAlt; }

}  // namespace

TGameShell::TGameShell(TFrontEnd frontEnd, TColor buttonFace, TShellHost& host)
    : frontEnd_(frontEnd), host_(host), view_(buttonFace, clock_.Game()) {
  enabled_.fill(true);
  enabled_[Index(TCommandId::ClearGhost)] = false;
  checked_[Index(TCommandId::Sound)] = true;
  view_.OnNewHiScore = [this] { host_.KeepHiScore(); };
  clock_.Recorder().OnGameRecorded = [this](const TReplay& game) {
    if (game.Events.empty()) return;
    // A raced game's replay names its ghost.
    lastGame_ = race_.Marked(game);
    if (game.Over) gameOver_ = lastGame_;
  };
}

TGameShell::~TGameShell() { clock_.Recorder().OnGameRecorded = nullptr; }

bool TGameShell::GameRuns() const {
  const TGameState state = Game().GameState;
  return state == gsReady || state == gsPlaying || state == gsDying || state == gsLevelDone;
}

void TGameShell::SetEnabled(TCommandId id, bool enabled) {
  if (enabled_[Index(id)] == enabled) return;
  enabled_[Index(id)] = enabled;
  host_.CommandsChanged();
}

void TGameShell::SetChecked(TCommandId id, bool checked) {
  if (checked_[Index(id)] == checked) return;
  checked_[Index(id)] = checked;
  host_.CommandsChanged();
}

void TGameShell::Wake(int64_t now) {
  clock_.Wake(now);
  AfterCall(now);
}

void TGameShell::ReleaseKeys(int64_t now) {
  clock_.ReleaseKeys(now);
  AfterCall(now);
}

void TGameShell::PauseForAway(int64_t now, TAway why) {
  clock_.ReleaseKeys(now);
  if (!AwayPauses(why)) return;
  clock_.At(now, [&] {
    if (Watching()) {
      const TReplayRun* run = clock_.Run();
      if (run && !run->Done() && !clock_.WatchPaused()) player_.Pause(now);
    } else if (GameRuns() && !Game().Paused) {
      clock_.PauseNow();
    }
  });
}

void TGameShell::Away(int64_t now, TAway why) {
  PauseForAway(now, why);
  AfterCall(now);
}

void TGameShell::ShowError(int64_t now, const std::string& text) {
  PauseForAway(now, TAway::ErrorBox);
  AfterCall(now);
  host_.ShowError(text);
}

void TGameShell::StartGameDropping(int64_t now) {
  player_.End();
  AfterCall(now);
  clock_.StartGame(now);
  race_.StartGame();
  host_.GameStarted();
  AfterCall(now);
}

void TGameShell::Command(int64_t now, TCommandId id) {
  using enum TCommandId;
  if (!Enabled(id)) return;
  switch (id) {
    case StartGame:
      // A replay being watched is no game of the player's: it is never asked about.
      if (askBeforeNewGame_ && GameRuns() && !Watching()) {
        PauseForAway(now, TAway::Preferences);
        AfterCall(now);
        return host_.AskDropGame();
      }
      return StartGameDropping(now);
    case Pause:
      clock_.At(now, [&] {
        if (!player_.Pause(now)) clock_.PauseNow();
      });
      break;
    case WatchLastGame: {
      if (!lastGame_) return ShowError(now, NoGameYetText);
      // Made by this very game, so it plays as it was played.
      const TReplay last = *lastGame_;
      Watch(now, last, false);
      return;
    }
    case WatchDemo:
      // The demo's claim is played out on the game itself, so the game is left first.
      clock_.At(now, [&] {
        KeepFigures();
        player_.End();
        clock_.Recorder().Leave();
      });
      Watch(now, DemoReplay(Game()), false);
      return;
    case WatchReplay:
      PauseForAway(now, TAway::FileDialog);
      AfterCall(now);
      return host_.ChooseReplay();
    case SaveLastGameAs:
      if (!lastGame_) return ShowError(now, NoGameYetText);
      PauseForAway(now, TAway::FileDialog);
      AfterCall(now);
      return host_.SaveReplay(LocalTime("zumbrax-%Y-%m-%d-%H%M") + ReplayFileExtension, FormatReplay(*lastGame_));
    case HallOfFame:
      PauseForAway(now, TAway::HallOfFame);
      AfterCall(now);
      return host_.ShowHallOfFame();
    case Help:
    case HowToPlay:
      clock_.Wake(now);
      host_.OpenHelp(id == Help ? HelpTopic : HowToPlayTopic);
      PauseForAway(now, TAway::Help);
      break;
    case RaceBest:
      clock_.Wake(now);
      AfterCall(now);
      return host_.FindGhost(TGhostFrom::Best);
    case RaceHallRow:
      PauseForAway(now, TAway::HallOfFame);
      AfterCall(now);
      return host_.FindGhost(TGhostFrom::HallRow);
    case RaceFile:
      PauseForAway(now, TAway::FileDialog);
      AfterCall(now);
      return host_.FindGhost(TGhostFrom::File);
    case ClearGhost:
      clock_.Wake(now);
      race_.Clear();
      AfterCall(now);
      return host_.GhostCleared();
    case About:
      clock_.ReleaseKeys(now);
      AfterCall(now);
      return host_.ShowAbout();
    case Quit:
    case CopyLink:
    case Share:
    case CopyRaceLink:
    case ZoomIn:
    case ZoomOut:
    case ActualSize:
    case FullScreen:
    case Sound:
      clock_.Wake(now);
      AfterCall(now);
      return host_.Perform(id);
  }
  AfterCall(now);
}

std::optional<TCommandId> TGameShell::PageCommandFor(uint16_t key, uint8_t mods) const {
  for (const TCommand& c : Commands()) {
    if (!(c.Where & onPage)) continue;
    for (const TKeyChord chord : c.Shortcuts)
      if (chord.Key != 0 && chord == TKeyChord{key, mods}) return c.Id;
    if (c.PageKey.Key == 0 || c.PageKey != TKeyChord{key, mods}) continue;
    // Where a game runs, a steering key steers, whatever else it could do.
    if (GameRuns() && !Watching() && KeyDirection(key) >= 0) continue;
    // Plain S, next to A, starts a game only where none runs; Ctrl+S and the menu drop one.
    if (c.Id == TCommandId::StartGame && GameRuns() && !Watching()) continue;
    // A pause ends at any key, P as well.
    if (c.Id == TCommandId::Pause && (Watching() ? clock_.WatchPaused() : Game().Paused)) continue;
    return c.Id;
  }
  return std::nullopt;
}

bool TGameShell::Key(int64_t now, uint16_t key, bool down, uint8_t mods) {
  const bool repeat = mods & kmRepeat;
  mods &= static_cast<uint8_t>(~kmRepeat);
  if (!down) {
    clock_.KeyUp(now, key);
    AfterCall(now);
    return false;
  }
  // Full screen comes and goes without ending a pause.
  if (key == vkF11 && mods == 0) {
    clock_.Wake(now);
    AfterCall(now);
    return false;
  }
  if (key == vkEscape && mods == 0 && Checked(TCommandId::FullScreen)) {
    clock_.Wake(now);
    AfterCall(now);
    host_.LeaveFullScreen();
    return true;
  }
  if (frontEnd_ == TFrontEnd::Page) {
    // The page's menu bar takes the keyboard; the pause holds behind it.
    if (key == vkF10 && mods == 0) {
      clock_.Wake(now);
      AfterCall(now);
      host_.OpenMenuBar();
      return true;
    }
    if (const std::optional<TCommandId> id = PageCommandFor(key, mods); id && !IsModifier(key)) {
      // Held down, a command's key runs it once.
      if (!repeat) {
        Command(now, *id);
      } else {
        clock_.Wake(now);
        AfterCall(now);
      }
      return true;
    }
  }
  clock_.At(now, [&] {
    if (!player_.KeyDown(now, key)) clock_.KeyDownNow(key);
  });
  AfterCall(now);
  return false;
}

void TGameShell::StartOrPlayOn(int64_t now, uint16_t code) {
  Wake(now);
  if (Game().GameState == gsIdle) return Command(now, TCommandId::StartGame);
  if (Watching() ? clock_.WatchPaused() : Game().Paused) {
    Key(now, code, true);
    Key(now, code, false);
  }
}

void TGameShell::PauseButton(int64_t now) {
  Wake(now);
  if (Game().GameState != gsIdle && !(Watching() ? clock_.WatchPaused() : Game().Paused))
    Command(now, TCommandId::Pause);
}

TGameShell::TWatchAnswer TGameShell::WatchReplayText(int64_t now, const std::string& text) {
  TReplayParse read = ParseReplay(text);
  if (!read.Ok) return {read.Error, true};
  return {Watch(now, read.Replay, true), false};
}

TGameShell::TRaceAnswer TGameShell::RaceGhostText(int64_t now, const std::string& text, TGhostFrom from,
                                                  int32_t hallRow) {
  TReplayParse read = ParseReplay(text);
  if (!read.Ok) return {read.Error, true};
  clock_.Wake(now);
  std::string why = race_.Choose(read.Replay, from, hallRow);
  AfterCall(now);
  return {std::move(why), false};
}

void TGameShell::ShowGhostCommands() {
  const TRace& race = race_.Race();
  SetEnabled(TCommandId::ClearGhost, race.Chosen());
  const auto from = [&](TGhostFrom f) { return race.Chosen() && race.From() == f; };
  SetChecked(TCommandId::RaceBest, from(TGhostFrom::Best));
  // Both halls' rows are chosen there.
  SetChecked(TCommandId::RaceHallRow, from(TGhostFrom::HallRow) || from(TGhostFrom::World));
  SetChecked(TCommandId::RaceFile, from(TGhostFrom::File));
}

std::string TGameShell::Watch(int64_t now, const TReplay& replay, bool check) {
  if (check) {
    // On a game of its own, so a refused file leaves the player's game as it stood (on the heap:
    // a game is too big for the page's small stack).
    const auto scratch = std::make_unique<TGame>();
    if (std::string report = CheckReplay(*scratch, replay); !report.empty()) {
      AfterCall(now);
      return report;
    }
  }
  clock_.At(now, [&] {
    KeepFigures();
    player_.End();
    clock_.Recorder().Leave();
  });
  player_.Watch(now, replay, 1);
  AfterCall(now);
  return {};
}

void TGameShell::KeepFigures() {
  if (figures_ || Watching()) return;
  const TGame& g = Game();
  figures_ =
      TFigures{g.Score, g.TimeLeft, g.TimeLimit, g.Level, g.Lives, view_.Box(TGameView::LAB_Time).Font.Color == clRed};
}

void TGameShell::PutBackFigures() {
  const TFigures f = *figures_;
  figures_.reset();
  TGame& g = Game();
  g.Score = f.Score;
  g.TimeLeft = f.TimeLeft;
  g.TimeLimit = f.TimeLimit;
  g.Level = f.Level;
  g.Lives = f.Lives;
  view_.ShowScore();
  view_.ShowTime();
  view_.ShowLevelAndLives();
  if (f.TimeRed)
    view_.SetTimeColorRed();
  else
    view_.SetTimeColorBlack();
}

void TGameShell::AfterCall(int64_t now) {
  player_.Update(now);
  race_.AfterClock(now);
  ShowGhostCommands();
  if (figures_ && !Watching()) PutBackFigures();
  // The host's name box may run the clock (and this) again before it returns.
  if (!gameOver_) return;
  const TReplay game = std::move(*gameOver_);
  gameOver_.reset();
  host_.GameOver(game);
}

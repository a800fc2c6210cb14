// Both front ends' one core above the game: the view, the game clock and the replay player, and
// every rule between the player's events and the game. A front end turns its events into the calls
// below, each with the time it came at (nanoseconds of its steady clock), asks NextWake when to
// call Wake, shows the view's boxes, and does what the shell asks of it through TShellHost.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "commands.h"
#include "game.h"
#include "game_clock.h"
#include "game_text.h"
#include "game_view.h"
#include "race_screen.h"
#include "replay_file.h"
#include "replay_player.h"

enum class TFrontEnd : uint8_t { Desktop, Page };

// Why the player's attention went elsewhere. Which of these pause is the shell's rule (AwayPauses).
enum class TAway : uint8_t {
  Hidden,  // the window or the page's tab hidden
  Minimised,
  KeyboardLost,  // another program took the keyboard
  Help,          // the help opened beside the game
  HallOfFame,
  FileDialog,
  Preferences,
  ErrorBox,
  About,
  QuitBox,  // "Really quit?"
  NameBox,  // the hall of fame's name, asked after the game is over
};
inline constexpr int AwayCount = static_cast<int>(TAway::NameBox) + 1;

// Every box or absence pauses a game being played but About and "Really quit?", which keep it
// running as they always did, and the name box, which opens when there is no game left to pause.
constexpr bool AwayPauses(TAway why) { return why != TAway::About && why != TAway::QuitBox && why != TAway::NameBox; }

inline constexpr const char* NoGameYetText = GAME_TEXT("zumbrax", "No game has been played yet.");

// What a front end does when the shell asks. Its boxes may be modal and call back into the shell
// before they return, or answer later; either way the shell is ready for the call.
class TShellHost {
 public:
  virtual ~TShellHost() = default;
  // A command that is the front end's own by nature: Quit, the zoom, Full Screen, Sound, Copy Link,
  // Share, Copy Race Link.
  virtual void Perform(TCommandId id) = 0;
  virtual void OpenHelp(int topic) = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowHallOfFame() = 0;
  // The file box of Watch Replay...; the text chosen comes back through WatchReplayText.
  virtual void ChooseReplay() = 0;
  // The ghost's replay for Race My Best (`from` Best: the hall's first row), Race a Hall of Fame
  // Row... (HallRow: the row the player picks, of the world's hall too) or Race a Replay File...
  // (File: a file box); its text comes back through RaceGhostText. Choosing nothing leaves the
  // ghost as it was.
  virtual void FindGhost(TGhostFrom from) = 0;
  // Clear Ghost has cleared the ghost.
  virtual void GhostCleared() {}
  // Save Last Game As...: `text` is the replay file, `name` the file name to offer.
  virtual void SaveReplay(const std::string& name, const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // Escape in full screen: back to the window.
  virtual void LeaveFullScreen() = 0;
  // F10 on the page: its menu bar takes the keyboard.
  virtual void OpenMenuBar() {}
  // A game's end made a new high score: it is written at once, so it outlives a crash, a logout or
  // a closed tab.
  virtual void KeepHiScore() = 0;
  // Start Game has started a game: the world's hall of fame gives it a ticket.
  virtual void GameStarted() {}
  // A game has ended with its game-over check: the hall of fame may take it.
  virtual void GameOver(const TReplay&) {}
  // A command's enabled or checked state changed.
  virtual void CommandsChanged() {}
  // Start Game would drop the game in play and the player chose to be asked (SetAskBeforeNewGame):
  // the game is paused; the front end asks and, to drop it, calls StartGameDropping.
  virtual void AskDropGame() {}
};

class TGameShell {
 public:
  TGameShell(TFrontEnd frontEnd, TColor buttonFace, TShellHost& host);
  ~TGameShell();
  TGameShell(const TGameShell&) = delete;
  TGameShell& operator=(const TGameShell&) = delete;

  TFrontEnd FrontEnd() const { return frontEnd_; }
  TGameView& View() { return view_; }
  const TGameView& View() const { return view_; }
  TGameClock& Clock() { return clock_; }
  const TGameClock& Clock() const { return clock_; }

  // The clock starts at `now`; the view takes its pictures and the stored high score.
  void StartClock(int64_t now) { clock_.Start(now); }
  void StartUp(TPictureLoader load, int32_t storedHiScore) { view_.StartUp(std::move(load), storedHiScore); }

  void Command(int64_t now, TCommandId id);
  // A key going down or up, with the modifiers held (km* bits, kmRepeat for an auto-repeated
  // press). True when the shell used it for a command or a front end's act, so the front end
  // keeps it from anything else.
  bool Key(int64_t now, uint16_t key, bool down, uint8_t mods = 0);
  // A start button of a pad or of the screen, with its key code: it starts a game where none is
  // on the board, ends a pause, and does nothing else.
  void StartOrPlayOn(int64_t now, uint16_t code);
  // A pause button of a pad: pauses a game on the board, and never ends a pause.
  void PauseButton(int64_t now);
  // The player's attention went elsewhere: the keys held are let go (the keyboard went with it)
  // and the game may pause (AwayPauses).
  void Away(int64_t now, TAway why);
  // The keyboard went to a menu or a box of the game's own: keys held now are let go.
  void ReleaseKeys(int64_t now);
  // Runs the ticks and countdown seconds due by `now`.
  void Wake(int64_t now);
  // The language of the texts the shell draws itself (the race's on the board).
  void SetLanguage(TLanguage language) { race_.SetLanguage(language); }
  // The player's choice: Start Game asks before it drops a game in play.
  void SetAskBeforeNewGame(bool ask) { askBeforeNewGame_ = ask; }
  // Start Game, the game in play dropped without asking: the answer to AskDropGame.
  void StartGameDropping(int64_t now);
  // When to call Wake next, or -1 while nothing is due until an event.
  int64_t NextWake() const {
    const int64_t race = race_.NextWake(0);
    const int64_t caption = player_.NextWake();
    if (race < 0 || caption < 0) return race < 0 ? caption : race;
    return std::min(race, caption);
  }
  // The ghost raced beside the game (Race Ghost), and the picture the playfield shows meanwhile.
  TRaceScreen& Race() { return race_; }
  const TRaceScreen& Race() const { return race_; }

  // A replay file's text, from a file box, a link, a dropped file or the hall of fame: watched once
  // it is read and checked. Otherwise the answer says why not, for the front end to tell in its
  // own words: the text is no replay (damaged, cut short, too big), or one that does not play as
  // it claims.
  struct TWatchAnswer {
    std::string Reason;  // empty: it plays
    bool Unreadable = false;
    bool Plays() const { return Reason.empty(); }
  };
  TWatchAnswer WatchReplayText(int64_t now, const std::string& text);
  // A ghost's replay text, from the front end's hall of fame, a file or a race link: raced beside
  // every game from the next Start Game on, until Clear Ghost or another ghost. Otherwise the
  // answer says why not (the ghost chosen before stays): the text is no replay, or one that cannot
  // be raced here.
  struct TRaceAnswer {
    std::string Reason;  // empty: taken
    bool Unreadable = false;
    bool Taken() const { return Reason.empty(); }
  };
  TRaceAnswer RaceGhostText(int64_t now, const std::string& text, TGhostFrom from, int32_t hallRow = 0);

  bool Watching() const { return player_.Watching(); }
  const TReplayPlayer& Player() const { return player_; }
  // The last game that ended or was dropped; not one still being played.
  const TReplay* LastGame() const { return lastGame_ ? &*lastGame_ : nullptr; }

  // The game the clock runs and the view shows.
  TGame& Game() { return clock_.Game(); }
  const TGame& Game() const { return clock_.Game(); }
  // A game is being played: from Start Game to the game-over sweep.
  bool GameRuns() const;
  // Shows an error in a box, which pauses a game being played.
  void ShowError(int64_t now, const std::string& text);

  bool Enabled(TCommandId id) const { return enabled_[Index(id)]; }
  bool Checked(TCommandId id) const { return checked_[Index(id)]; }
  void SetEnabled(TCommandId id, bool enabled);
  void SetChecked(TCommandId id, bool checked);

 private:
  static int Index(TCommandId id) { return static_cast<int>(id); }
  // The command a page key stands for, if any.
  std::optional<TCommandId> PageCommandFor(uint16_t key, uint8_t mods) const;
  // A box or an absence: the keys let go, and during play the game or the replay held, now.
  void PauseForAway(int64_t now, TAway why);
  // Leaves the game (dropped) and watches `replay`, checked first unless it was made here: what
  // the check found wrong, or empty when it plays.
  std::string Watch(int64_t now, const TReplay& replay, bool check);
  // After every call: the board follows the replay, the figures come back when one ended, and a
  // game over goes to the host outside the tick that ended it.
  void AfterCall(int64_t now);
  void KeepFigures();
  void PutBackFigures();
  // Clear Ghost only while a ghost is chosen; the row it came from checked.
  void ShowGhostCommands();

  TFrontEnd frontEnd_;
  TShellHost& host_;
  // The clock and its game first: the view shows that game and must not outlive it.
  TGameClock clock_;
  TGameView view_;
  bool askBeforeNewGame_ = false;
  TReplayPlayer player_{clock_};
  TRaceScreen race_{clock_, view_};
  std::optional<TReplay> lastGame_;
  std::optional<TReplay> gameOver_;
  // The status column as it stood before a replay took it, until the replay ends.
  struct TFigures {
    int32_t Score, TimeLeft, TimeLimit, Level, Lives;
    bool TimeRed;
  };
  std::optional<TFigures> figures_;
  std::array<bool, CommandCount> enabled_;
  std::array<bool, CommandCount> checked_{};
};

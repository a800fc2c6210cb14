// A game kept as its inputs: every command, key and countdown second with the number of ticks
// that ran before it, the text file that holds them (docs/replay-format.md), the recorder the
// game clock feeds, and the run that plays one back through the game's own handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TGame;

// The inputs, one letter each as the file writes them. Key downs and ups name the direction the
// key steers (the stack keeps directions, not keys); rcAnyKey is a key that steers nothing, kept
// only where it ends a pause.
enum TReplayCode : char {
  rcStartGame = 'G',
  rcPause = 'P',
  rcSecond = 'S',
  rcReleaseKeys = 'X',
  rcAnyKey = 'K',
  rcDownLeft = 'L',
  rcDownUp = 'U',
  rcDownRight = 'R',
  rcDownDown = 'D',
  rcUpLeft = 'l',
  rcUpUp = 'u',
  rcUpRight = 'r',
  rcUpDown = 'd',
};

struct TReplayEvent {
  int64_t Tick;  // game ticks run since Start Game before this event
  char Code;     // a TReplayCode
  friend bool operator==(const TReplayEvent&, const TReplayEvent&) = default;
};

inline constexpr int32_t ReplayFormatVersion = 1;
// No game of ours comes near: an hour of play with a key every 50 ms is under 300 kB.
inline constexpr size_t ReplayMaxFileSize = size_t{1} << 20;
// A tick count past this is no game's (over 57 days of play).
inline constexpr int64_t ReplayMaxTicks = 100'000'000;
inline constexpr const char* ReplayFileExtension = ".zumbrax-replay";

struct TReplay {
  uint64_t MazeDigest = 0;
  std::vector<TReplayEvent> Events;  // the first is rcStartGame at tick 0
  // The claim: how the game stood when the recording ended.
  int32_t Score = 0;
  int32_t Level = 0;
  int64_t Ticks = 0;
  bool Over = false;  // ended by game over; else left running (Start Game again, quit, a replay)
  friend bool operator==(const TReplay&, const TReplay&) = default;
};

// FNV-1a over the built-in maze records and their clock times: the data a game was played on.
uint64_t MazeTableDigest();

// The file's text.
std::string FormatReplay(const TReplay& replay);

// Reads a replay file's text; on failure `Error` says what is wrong, naming the line.
struct TReplayParse {
  bool Ok = false;
  std::string Error;
  TReplay Replay;
};
TReplayParse ParseReplay(std::string_view text);

// A key's event letter for a down or an up (rcAnyKey for a key that steers nothing).
char ReplayKeyCode(uint16_t key, bool down);

// What the game clock hands every input to. It keeps the inputs that change something, from
// Start Game until the game is over or left; afterwards Last() is that game.
class TReplayRecorder {
 public:
  // Records the inputs given to `game`.
  explicit TReplayRecorder(const TGame& game) : game_(&game) {}
  bool Recording() const { return recording_; }
  // The game ticks run since Start Game.
  int64_t Ticks() const { return current_.Ticks; }
  // The last game recorded, finished or still running; empty Events when there was none.
  const TReplay& Last() const { return current_; }
  // Last() with the claim as the game stands now, for a game still being recorded.
  TReplay Snapshot() const;
  // Called before the input acts, so each can tell whether it will change anything.
  void StartGame();
  void Pause();
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);
  void ReleaseKeys();
  void Second();
  // `n` ticks ran TM_MainTimerTimer; ends the recording when the game went idle.
  void Ran(int64_t n);
  // Ends the recording with the game left as it stands (quit, a replay taking the screen).
  void Leave();

  // Called with each game as its recording ends.
  std::function<void(const TReplay&)> OnGameRecorded;

 private:
  void Add(char code);
  void Finish(bool over);

  const TGame* game_;
  bool recording_ = false;
  TReplay current_;
};

// Plays a replay through the game's handlers on a game, tick by tick. The high score
// is kept as it was before every tick: a replay never changes it.
class TReplayRun {
 public:
  // Begins at once: the key stack empty, no pause, the first tick's events applied.
  TReplayRun(TGame& game, TReplay replay);
  const TReplay& Replay() const { return replay_; }
  int64_t Ticks() const { return ticks_; }
  // The claimed end reached (or the game ended early, which Matches tells).
  bool Done() const { return done_; }
  // One game tick, then the events that came before the next one.
  void Tick();
  // Whether the game stands as the replay claims: score, level, tick and game over.
  bool Matches() const;

 private:
  void ApplyDue();

  TGame* game_;
  TReplay replay_;
  size_t next_ = 0;
  int64_t ticks_ = 0;
  bool done_ = false;
};

inline constexpr std::string_view ReplayMismatchText = "does not match this version of the game";

// Plays a replay on `game` headless to its claimed end, with no screen attached meanwhile. Empty
// when it matches; else what went wrong, ending in ReplayMismatchText. Leaves the game as the
// replay left it.
std::string CheckReplay(TGame& game, const TReplay& replay);

// The game after a replay was watched, whether it ended or was left: idle, no pause, no key held,
// the board blank and the intro picture up, as after a game over.
void LeaveReplay(TGame& game);

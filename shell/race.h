// Racing a ghost: a recorded game runs beside the player's, tick for tick from the same Start Game,
// on a game of its own. The player's game never sees it: the race only reads the player's game and
// its tick count, and draws the ghost over a copy of the playfield's picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game.h"
#include "game_text.h"
#include "graphics.h"
#include "replay_run.h"
#include "translations.h"

// The header line a raced game's replay gains: "ghost <digest> <source>".
inline constexpr std::string_view GhostLineName = "ghost";

// Where a ghost came from, as a replay may name it: never a path on this machine.
enum class TGhostFrom : uint8_t { Best, HallRow, File, Link, World };

// FNV-1a of the ghost's replay text: which game was raced, whatever file or link carried it.
uint64_t GhostDigest(const TReplay& ghost);
// "best", "hall 3", "file", "link", "world 12" (the world's hall's rank).
std::string GhostSourceText(TGhostFrom from, int32_t hallRow);

// Why a replay cannot be raced, or empty. It must play to what it claims on these mazes.
std::string GhostRefusal(const TReplay& ghost);
// A ghost's text that is no replay at all; %1 says why.
inline constexpr const char* GhostRefusedText = GAME_TEXT("zumbrax", "This ghost cannot be raced: %1.");
inline constexpr const char* NoHallGameText = GAME_TEXT("zumbrax", "The hall of fame holds no game to race yet.");

// The race's board texts in `language`, each at most the board's 22 characters and in the board's
// letters (plain ASCII); nothing is allocated, as they change during play.
// "AHEAD BY 40!", "BEHIND BY 40!", "NECK AND NECK!"
std::string_view RaceStandingText(int32_t lead, char (&buffer)[24], TLanguage language = TLanguage::English);
// After the game's last text: "YOU WIN BY 40!", "GHOST WINS BY 40", "A DEAD HEAT!"
std::string_view RaceResultText(int32_t lead, char (&buffer)[24], TLanguage language = TLanguage::English);

class TRace {
 public:
  // How long after the player's game over the result follows its last text.
  static constexpr int64_t ResultDelayNs = 2'000'000'000;

  // Takes the ghost for every Start Game until Clear; empty when taken, else why not (the ghost
  // chosen before stays).
  std::string Choose(const TReplay& ghost, TGhostFrom from, int32_t hallRow = 0);
  void Clear();
  bool Chosen() const { return chosen_; }
  // Where the ghost chosen came from.
  TGhostFrom From() const { return from_; }
  const TReplay& Ghost() const { return ghost_; }
  // The text of the player's replay line for this ghost: "<digest> <source>".
  const std::string& GhostLine() const { return line_; }

  // The player's Start Game: the ghost starts over beside it. Nothing without a chosen ghost.
  void Start();
  // The player's game left for a replay or ended by quitting: no race until the next Start.
  void Stop();
  bool Racing() const { return run_.has_value(); }

  // The ghost's game catches up with the player's: `ticks` game ticks since Start Game.
  void CatchUp(int64_t ticks);
  // How many of the player's ticks from `ticks` until the ghost's next visible work (a step, a
  // message, an input of its own); 0 while it has none.
  int32_t TicksUntilWork(int64_t ticks) const;
  // The ghost's game played to its recorded end at once: the player's game is over.
  void Finish();

  const TGame& GhostGame() const { return game_; }
  int32_t GhostScore() const { return game_.Score; }
  // Whether the ghost's snake lies in the maze the player plays: same level, both in a life.
  bool SameMaze(const TGame& player) const;

 private:
  TReplay ghost_;
  std::string line_;
  bool chosen_ = false;
  TGhostFrom from_ = TGhostFrom::File;
  TGame game_;
  std::optional<TReplayRun> run_;
  size_t nextEvent_ = 0;  // the ghost's first event after the ticks run
};

// The ghost tiles' picture: the nine snake pieces as the tile sheet's snake column orders them
// (heads by direction, tails by direction, the body), 10 x 10 each, one under the other; pixels of
// GhostKeyColor let the maze show through.
inline constexpr TColor GhostKeyColor = RGBColor(255, 0, 255);
inline constexpr int GhostTilesWidth = SheetFrameSize;
inline constexpr int GhostTilesHeight = SheetFrameSize * (tcCodeCount - tcHead);

// The playfield as shown during a race: the player's picture with the ghost's snake over it. The
// player's picture and its cells' drawing state stay untouched.
class TGhostOverlay {
 public:
  TGhostOverlay() { std::fill_n(shownCode_, Cells, -1); }

  // Paints the whole shown picture again: the playfield, and the ghost's snake where `draw`.
  void Compose(const TBitmap& playfield, const TBitmap& ghostTiles, const TGame& ghost, bool draw);
  // Only what changed: the playfield's `changed` parts, the cells the ghost left, the ghost's cells
  // now. Each changed square is told to the picture's OnChange.
  void Update(const TBitmap& playfield, const TRect* changed, int32_t count, const TBitmap& ghostTiles,
              const TGame& ghost, bool draw);
  TBitmap& Picture() { return shown_; }

 private:
  void CopyFrom(const TBitmap& playfield, const TRect& r);
  void Tell(const TRect& r);
  // The ghost's snake cells into snake_: walked from the tail to the head, or where that way is
  // broken (a life vanishing), looked for over the whole maze.
  void FindSnake(const TGame& ghost);

  static constexpr int32_t Cells = MaxMazeWidth * MaxMazeHeight;
  TBitmap shown_;
  // Cells are numbered (x - 1) + (y - 1) * MaxMazeWidth. The ghost's cells now, and those the
  // picture shows it on with the code shown there (-1: the playfield's own picture).
  int32_t snake_[Cells] = {};
  int32_t snakeCount_ = 0;
  int32_t drawn_[Cells] = {};
  int32_t drawnCount_ = 0;
  int32_t shownCode_[Cells];
  // Marks the cells of the snake found last, and the squares the update told whole already.
  int32_t mark_[Cells] = {};
  int32_t told_[Cells] = {};
  int32_t markNow_ = 0;
};

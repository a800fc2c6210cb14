// The solver's board: the level on a game's grid with the snake taken off, onto which a snake
// position is loaded, moved by the game's own StepSnake and taken back from a journal; the
// distances and lower bounds the searches rank and cut by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "game.h"
#include "playfield.h"

namespace mazesolver {

struct TRegs {
  int32_t HX, HY, HD, TX, TY, TD;
};

inline TRegs ReadRegs(const TGame& game) {
  return {game.HeadX, game.HeadY, game.HeadDir, game.TailX, game.TailY, game.TailDir};
}
inline void WriteRegs(TGame& game, const TRegs& r) {
  game.HeadX = r.HX, game.HeadY = r.HY, game.HeadDir = r.HD;
  game.TailX = r.TX, game.TailY = r.TY, game.TailDir = r.TD;
}

inline uint16_t Pos(int32_t x, int32_t y) { return static_cast<uint16_t>(y * 32 + x); }
inline int32_t PosX(uint16_t p) { return p % 32; }
inline int32_t PosY(uint16_t p) { return p / 32; }

inline int32_t DirBetween(uint16_t from, uint16_t to) {
  const int32_t dx = PosX(to) - PosX(from), dy = PosY(to) - PosY(from);
  for (int32_t d = dirLeft; d <= dirDown; ++d)
    if (DirDX[d] == dx && DirDY[d] == dy) return d;
  return dirRight;
}

inline uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ull;
}

constexpr int32_t kFar = std::numeric_limits<uint16_t>::max();

struct TOption {
  int32_t Request, X, Y;
};

// What one move and the forced steps after it led to.
struct TLeg {
  int32_t Steps = 0;
  uint64_t Eaten = 0;
  int32_t Pills = 0;
  bool Cleared = false;   // the last pill went
  bool Decision = false;  // stopped at a fork with the snake free to choose
};

// The level on the real grid between searches: walls and every pill, no snake. A snake position
// is loaded onto it, moved with the real rules, taken back and unloaded again.
class TBoard {
 public:
  // The game whose grid and snake the search moves on.
  TGame& Game;

  explicit TBoard(TGame& game);

  bool Usable = false;
  std::vector<uint16_t> RootSnake;  // tail first, head last
  int32_t PillCount() const { return static_cast<int32_t>(PillCells.size()); }

  void Load(const std::vector<uint16_t>& snake, uint64_t eaten);

  void Unload(const std::vector<uint16_t>& snake, uint64_t eaten);

  // The snake from the tail along the direction bytes to the head.
  std::vector<uint16_t> ReadSnake() const;

  // The distinct moves that some request makes from here; waiting is never worth a branch.
  // Only no request is tried out: a request toward a free side always goes there, and one
  // straight on, backward or into a wall does what no request does.
  int32_t MoveOptions(TOption (&out)[3]);

  // From a loaded decision state: the move, then the steps it forces, to the next fork, the
  // last pill, a trap or `limit` steps. The model is left where the leg ends: the caller takes
  // back leg.Steps steps. Requests, when given, receives one request per step.
  TLeg Follow(int32_t request, uint64_t eaten, int32_t pills, int32_t limit, std::vector<int8_t>* requests);

  void Undo(int32_t steps);

  // The pills in the order the plan eats them, then any it leaves.
  std::vector<int32_t> EatingOrder(const std::vector<int32_t>& plan);

  // Steps still needed from the loaded position at the least: a spanning tree over the head and
  // the pills left, each edge the shortest way without turning back through the bare maze (the
  // body and the growth ignored). Any clearing order is such a tree, so none is shorter; kFar
  // when some pill can no longer be reached at all.
  int32_t LowerBound(uint64_t eaten) const;

  // Tables for the exact search: the pills split into groups of at most `groupSize`, each pill of
  // `order` (a known clearing order) going to the next group in turn, so that every group spans
  // the whole maze. For each group, and each subset of it still to eat, the fewest steps from every
  // (cell, heading) on the bare maze that eat that subset, with the no-turning-back rule kept.
  void BuildGroupTables(const std::vector<int32_t>& order, int32_t groupSize);

  // A quick and loose bound: the way to the farthest pill left.
  int32_t FarthestPill(uint64_t eaten) const;

  // The best lower bound there is for the loaded position; kFar when it cannot clear any more.
  // Many positions share their head and pills eaten, so the bounds are kept in a small cache.
  int32_t Bound(uint64_t eaten);

  // The largest of the group bounds for the loaded head; 0 before the tables are built.
  int32_t GroupBound(uint64_t eaten) const;

 private:
  // Game.StepSnake writes only the codes and direction bytes of cells.
  struct TSaved {
    int16_t X, Y;
    int32_t Code;
    uint8_t Dir;
  };
  struct TFrame {
    std::size_t JournalSize;
    TRegs Regs;
  };

  std::vector<uint16_t> PillCells;
  int32_t PillIndex[MaxMazeHeight + 1][MaxMazeWidth + 1] = {};
  std::vector<TSaved> Journal;
  std::vector<TFrame> Frames;
  // Steps from a head at (cell, heading) to each pill, and between pills (shorter way of the two).
  std::vector<uint16_t> HeadDist, PillPair;

  struct TCached {
    uint64_t Eaten = 0;
    uint32_t State = std::numeric_limits<uint32_t>::max();
    int32_t Bound = 0;
  };
  std::vector<TCached> Cache;

  struct TGroup {
    std::vector<int32_t> Pills;
    std::vector<uint16_t> Steps;  // [subset][state]
  };
  std::vector<TGroup> Groups;
  std::vector<int32_t> StateIndex;  // (cell * 4 + heading) to a dense state number, -1 off the floor
  std::vector<int32_t> StateOf;     // and back
  int32_t States = 0;

  void BuildGroupTable(TGroup& g);

  bool Inside(int32_t x, int32_t y) const;

  void Save(int32_t x, int32_t y);

  // Game.StepSnake touches at most the head, one of its neighbours, the tail and the cell after it.
  void Step(int32_t request);

  void Undo();

  // Breadth-first over (cell, heading) on the grid without the snake: a move may go any way but back.
  void MeasureDistances();
};

}  // namespace mazesolver

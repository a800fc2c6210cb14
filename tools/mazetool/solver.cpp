// Beam and best-first search over snake positions. Every move is made by the real StepSnake on
// the real grid and taken back from a journal of the cells it can touch, so the search cannot
// drift from the game; every plan handed out is replayed once more from the start.
#include "solver.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "game.h"
#include "levels.h"
#include "playfield.h"

namespace {

struct TRegs {
  int32_t HX, HY, HD, TX, TY, TD;
};

TRegs ReadRegs(const TGame& game) { return {game.HeadX, game.HeadY, game.HeadDir, game.TailX, game.TailY, game.TailDir}; }
void WriteRegs(TGame& game, const TRegs& r) {
  game.HeadX = r.HX, game.HeadY = r.HY, game.HeadDir = r.HD;
  game.TailX = r.TX, game.TailY = r.TY, game.TailDir = r.TD;
}

bool StartsLevel(TGame& game, const uint8_t* record) {
  if (!game.LoadMazeRecord(record)) return false;
  game.PrepareSnake();
  return true;
}

inline uint16_t Pos(int32_t x, int32_t y) { return static_cast<uint16_t>(y * 32 + x); }
inline int32_t PosX(uint16_t p) { return p % 32; }
inline int32_t PosY(uint16_t p) { return p / 32; }

int32_t DirBetween(uint16_t from, uint16_t to) {
  const int32_t dx = PosX(to) - PosX(from), dy = PosY(to) - PosY(from);
  for (int32_t d = dirLeft; d <= dirDown; ++d)
    if (DirDX[d] == dx && DirDY[d] == dy) return d;
  return dirRight;
}

uint64_t Mix(uint64_t h, uint64_t v) {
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

  explicit TBoard(TGame& game) : Game(game) {
    RootSnake = ReadSnake();
    for (int32_t y = 1; y <= Game.Playfield.Height; ++y)
      for (int32_t x = 1; x <= Game.Playfield.Width; ++x)
        if (Game.Playfield.Cell(x, y).Code == tcPill) {
          if (PillCells.size() == 64) return;  // more than an eaten mask can hold
          PillIndex[y][x] = static_cast<int32_t>(PillCells.size());
          PillCells.push_back(Pos(x, y));
        }
    Unload(RootSnake, 0);
    MeasureDistances();
    Usable = true;
  }

  bool Usable = false;
  std::vector<uint16_t> RootSnake;  // tail first, head last
  int32_t PillCount() const { return static_cast<int32_t>(PillCells.size()); }

  void Load(const std::vector<uint16_t>& snake, uint64_t eaten) {
    for (std::size_t i = 0; i < PillCells.size(); ++i)
      if (eaten >> i & 1) Game.Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcEmpty;
    const std::size_t n = snake.size();
    const int32_t headDir = DirBetween(snake[n - 2], snake[n - 1]);
    for (std::size_t i = 0; i < n; ++i) {
      TCell& c = Game.Playfield.Cell(PosX(snake[i]), PosY(snake[i]));
      const int32_t d = i + 1 < n ? DirBetween(snake[i], snake[i + 1]) : headDir;
      c.Dir = static_cast<uint8_t>(d);
      c.Code = i == 0 ? tcTail + d : i + 1 == n ? tcHead + d : tcBody;
    }
    WriteRegs(Game, {PosX(snake[n - 1]), PosY(snake[n - 1]), headDir, PosX(snake[0]), PosY(snake[0]),
               Game.Playfield.Cell(PosX(snake[0]), PosY(snake[0])).Dir});
  }

  void Unload(const std::vector<uint16_t>& snake, uint64_t eaten) {
    for (uint16_t p : snake) Game.Playfield.Cell(PosX(p), PosY(p)).Code = tcEmpty;
    for (std::size_t i = 0; i < PillCells.size(); ++i)
      if (eaten >> i & 1) Game.Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcPill;
  }

  // The snake from the tail along the direction bytes to the head.
  std::vector<uint16_t> ReadSnake() const {
    std::vector<uint16_t> cells;
    int32_t x = Game.TailX, y = Game.TailY;
    cells.push_back(Pos(x, y));
    while ((x != Game.HeadX || y != Game.HeadY) && cells.size() <= 400) {
      const int32_t d = Game.Playfield.Cell(x, y).Dir;
      x += DirDX[d];
      y += DirDY[d];
      cells.push_back(Pos(x, y));
    }
    return cells;
  }

  // The distinct moves that some request makes from here; waiting is never worth a branch.
  // Only no request is tried out: a request toward a free side always goes there, and one
  // straight on, backward or into a wall does what no request does.
  int32_t MoveOptions(TOption (&out)[3]) {
    int32_t n = 0;
    const int32_t hx = Game.HeadX, hy = Game.HeadY, heading = Game.HeadDir;
    Step(-1);
    if (Game.HeadX != hx || Game.HeadY != hy) out[n++] = {-1, Game.HeadX, Game.HeadY};
    Undo();
    for (const int32_t side : {(heading + 1) % 4, (heading + 3) % 4}) {
      const int32_t x = hx + DirDX[side], y = hy + DirDY[side];
      if (!Game.IsFreeCell(x, y).Free || (n > 0 && out[0].X == x && out[0].Y == y)) continue;
      out[n++] = {side, x, y};
    }
    return n;
  }

  // From a loaded decision state: the move, then the steps it forces, to the next fork, the
  // last pill, a trap or `limit` steps. The model is left where the leg ends: the caller takes
  // back leg.Steps steps. Requests, when given, receives one request per step.
  TLeg Follow(int32_t request, uint64_t eaten, int32_t pills, int32_t limit, std::vector<int8_t>* requests) {
    TLeg leg;
    leg.Eaten = eaten;
    leg.Pills = pills;
    for (;;) {
      const int32_t tailX = Game.TailX, tailY = Game.TailY;
      Step(request);
      ++leg.Steps;
      if (requests) requests->push_back(static_cast<int8_t>(request));
      if (Game.TailX == tailX && Game.TailY == tailY) {
        leg.Eaten |= uint64_t{1} << PillIndex[Game.HeadY][Game.HeadX];
        // Before the trap test: the last pill may lie in a dead end.
        if (++leg.Pills == PillCount()) {
          leg.Cleared = true;
          return leg;
        }
      }
      if (Game.IsTrapped() || leg.Steps >= limit) return leg;
      TOption next[3];
      const int32_t m = MoveOptions(next);
      if (m != 1) {
        leg.Decision = m > 1;
        return leg;
      }
      request = next[0].Request;
    }
  }

  void Undo(int32_t steps) {
    while (steps-- > 0) Undo();
  }

  // The pills in the order the plan eats them, then any it leaves.
  std::vector<int32_t> EatingOrder(const std::vector<int32_t>& plan) {
    std::vector<int32_t> order;
    std::vector<bool> taken(PillCells.size(), false);
    Load(RootSnake, 0);
    for (int32_t request : plan) {
      const int32_t tailX = Game.TailX, tailY = Game.TailY;
      Step(request);
      if (Game.TailX == tailX && Game.TailY == tailY && !taken[PillIndex[Game.HeadY][Game.HeadX]]) {
        order.push_back(PillIndex[Game.HeadY][Game.HeadX]);
        taken[PillIndex[Game.HeadY][Game.HeadX]] = true;
      }
    }
    Undo(static_cast<int32_t>(plan.size()));
    Unload(RootSnake, 0);
    for (int32_t p = 0; p < PillCount(); ++p)
      if (!taken[p]) order.push_back(p);
    return order;
  }

  // Steps still needed from the loaded position at the least: a spanning tree over the head and
  // the pills left, each edge the shortest way without turning back through the bare maze (the
  // body and the growth ignored). Any clearing order is such a tree, so none is shorter; kFar
  // when some pill can no longer be reached at all.
  int32_t LowerBound(uint64_t eaten) const {
    int32_t left[64], key[64];
    int32_t n = 0;
    const uint16_t* fromHead = &HeadDist[(Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir) * PillCells.size()];
    for (int32_t p = 0; p < PillCount(); ++p)
      if (!(eaten >> p & 1)) {
        if (fromHead[p] == kFar) return kFar;
        left[n] = p;
        key[n++] = fromHead[p];
      }
    int32_t total = 0;
    while (n > 0) {
      int32_t best = 0;
      for (int32_t i = 1; i < n; ++i)
        if (key[i] < key[best]) best = i;
      total += key[best];
      const int32_t joined = left[best];
      left[best] = left[--n];
      key[best] = key[n];
      const uint16_t* row = &PillPair[joined * PillCells.size()];
      for (int32_t i = 0; i < n; ++i) key[i] = std::min<int32_t>(key[i], row[left[i]]);
    }
    return total;
  }

  // Tables for the exact search: the pills split into groups of at most `groupSize`, each pill of
  // `order` (a known clearing order) going to the next group in turn, so that every group spans
  // the whole maze. For each group, and each subset of it still to eat, the fewest steps from every
  // (cell, heading) on the bare maze that eat that subset, with the no-turning-back rule kept.
  void BuildGroupTables(const std::vector<int32_t>& order, int32_t groupSize) {
    const int32_t groups = (PillCount() + groupSize - 1) / groupSize;
    Groups.assign(groups, {});
    for (std::size_t i = 0; i < order.size(); ++i) Groups[i % groups].Pills.push_back(order[i]);
    for (TGroup& g : Groups) BuildGroupTable(g);
    std::fill(Cache.begin(), Cache.end(), TCached{});
  }

  // A quick and loose bound: the way to the farthest pill left.
  int32_t FarthestPill(uint64_t eaten) const {
    const uint16_t* fromHead = &HeadDist[(Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir) * PillCells.size()];
    int32_t far = 0;
    for (int32_t p = 0; p < PillCount(); ++p)
      if (!(eaten >> p & 1)) far = std::max<int32_t>(far, fromHead[p]);
    return far;
  }

  // The best lower bound there is for the loaded position; kFar when it cannot clear any more.
  // Many positions share their head and pills eaten, so the bounds are kept in a small cache.
  int32_t Bound(uint64_t eaten) {
    const uint32_t state = static_cast<uint32_t>(Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir);
    if (Cache.empty()) Cache.resize(1 << 20);
    TCached& c = Cache[Mix(eaten, state) & (Cache.size() - 1)];
    if (c.Eaten != eaten || c.State != state) {
      c.Eaten = eaten;
      c.State = state;
      c.Bound = std::max(LowerBound(eaten), GroupBound(eaten));
    }
    return c.Bound;
  }

  // The largest of the group bounds for the loaded head; 0 before the tables are built.
  int32_t GroupBound(uint64_t eaten) const {
    const int32_t state = StateIndex[Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir];
    int32_t best = 0;
    for (const TGroup& g : Groups) {
      uint32_t mask = 0;
      for (std::size_t i = 0; i < g.Pills.size(); ++i)
        if (!(eaten >> g.Pills[i] & 1)) mask |= 1u << i;
      best = std::max<int32_t>(best, g.Steps[static_cast<std::size_t>(mask) * States + state]);
    }
    return best;
  }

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
  std::vector<int32_t> StateIndex;     // (cell * 4 + heading) to a dense state number, -1 off the floor
  std::vector<int32_t> StateOf;        // and back
  int32_t States = 0;

  void BuildGroupTable(TGroup& g) {
    const int32_t size = static_cast<int32_t>(g.Pills.size());
    const int32_t step[4] = {-1, -32, 1, 32};
    std::vector<int32_t> bitAt(32 * (Game.Playfield.Height + 2), -1);  // cell to the group bit of its pill
    for (int32_t i = 0; i < size; ++i) bitAt[PillCells[g.Pills[i]]] = i;
    g.Steps.assign(static_cast<std::size_t>(States) << size, kFar);
    std::fill(g.Steps.begin(), g.Steps.begin() + States, 0);
    std::vector<uint16_t> dist(States);
    std::vector<std::pair<uint16_t, int32_t>> seeds;
    std::vector<int32_t> queue(States);
    for (uint32_t mask = 1; mask < (1u << size); ++mask) {
      uint16_t* out = &g.Steps[static_cast<std::size_t>(mask) * States];
      // Entering a pill of the subset hands over to the table of the subset without it.
      seeds.clear();
      for (int32_t s = 0; s < States; ++s) {
        const int32_t bit = bitAt[StateOf[s] / 4];
        if (bit >= 0 && (mask >> bit & 1)) {
          const uint16_t v = g.Steps[static_cast<std::size_t>(mask & ~(1u << bit)) * States + s];
          if (v != kFar) seeds.push_back({v, s});
        }
      }
      std::sort(seeds.begin(), seeds.end());
      std::fill(dist.begin(), dist.end(), kFar);
      // Backward from the seeds in order of steps: a plain queue merged with the sorted seeds.
      std::size_t qHead = 0, qTail = 0, next = 0;
      for (;;) {
        int32_t s;
        uint16_t v;
        if (next < seeds.size() && (qHead == qTail || seeds[next].first <= dist[queue[qHead]])) {
          v = seeds[next].first;
          s = seeds[next++].second;
        } else if (qHead < qTail) {
          s = queue[qHead++];
          v = dist[s];
        } else {
          break;
        }
        const int32_t cell = StateOf[s] / 4, heading = StateOf[s] % 4;
        const int32_t before = cell - step[heading];
        for (int32_t d = 0; d < 4; ++d) {
          if (d == (heading + 2) % 4) continue;
          const int32_t p = StateIndex[before * 4 + d];
          if (p < 0) continue;
          const int32_t bit = bitAt[before];
          if (bit >= 0 && (mask >> bit & 1)) continue;  // standing there, that pill would be gone
          if (dist[p] != kFar) continue;
          dist[p] = static_cast<uint16_t>(v + 1);
          queue[qTail++] = p;
        }
      }
      std::copy(dist.begin(), dist.end(), out);
    }
  }

  bool Inside(int32_t x, int32_t y) const {
    return x >= 1 && y >= 1 && x <= Game.Playfield.Width && y <= Game.Playfield.Height;
  }

  void Save(int32_t x, int32_t y) {
    if (!Inside(x, y)) return;
    const TCell& c = Game.Playfield.Cell(x, y);
    Journal.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), c.Code, c.Dir});
  }

  // Game.StepSnake touches at most the head, one of its neighbours, the tail and the cell after it.
  void Step(int32_t request) {
    Frames.push_back({Journal.size(), ReadRegs(Game)});
    Save(Game.HeadX, Game.HeadY);
    for (int32_t d = dirLeft; d <= dirDown; ++d) Save(Game.HeadX + DirDX[d], Game.HeadY + DirDY[d]);
    Save(Game.TailX, Game.TailY);
    if (Game.TailDir >= 0 && Game.TailDir < 4) Save(Game.TailX + DirDX[Game.TailDir], Game.TailY + DirDY[Game.TailDir]);
    Game.StepSnake(request);
  }

  void Undo() {
    const TFrame f = Frames.back();
    Frames.pop_back();
    while (Journal.size() > f.JournalSize) {
      const TSaved& s = Journal.back();
      TCell& c = Game.Playfield.Cell(s.X, s.Y);
      c.Code = s.Code;
      c.Dir = s.Dir;
      Journal.pop_back();
    }
    WriteRegs(Game, f.Regs);
  }

  // Breadth-first over (cell, heading) on the grid without the snake: a move may go any way but back.
  void MeasureDistances() {
    const int32_t cells = 32 * (Game.Playfield.Height + 2);
    const std::size_t pills = PillCells.size();
    std::vector<bool> floor(cells, false);
    for (int32_t y = 1; y <= Game.Playfield.Height; ++y)
      for (int32_t x = 1; x <= Game.Playfield.Width; ++x) {
        const int32_t code = Game.Playfield.Cell(x, y).Code;
        floor[Pos(x, y)] = code < tcWallFirst || code > tcWallLast;
      }
    const int32_t step[4] = {-1, -32, 1, 32};
    StateIndex.assign(cells * 4, -1);
    StateOf.clear();
    for (int32_t s = 0; s < cells * 4; ++s)
      if (floor[s / 4]) {
        StateIndex[s] = static_cast<int32_t>(StateOf.size());
        StateOf.push_back(s);
      }
    States = static_cast<int32_t>(StateOf.size());
    HeadDist.assign(static_cast<std::size_t>(cells) * 4 * pills, kFar);
    // Backward from each pill, reached with any heading, so one pass serves every start.
    std::vector<uint16_t> dist(cells * 4);
    std::vector<int32_t> queue(cells * 4);
    for (std::size_t p = 0; p < pills; ++p) {
      std::fill(dist.begin(), dist.end(), kFar);
      std::size_t head = 0, tail = 0;
      for (int32_t d = 0; d < 4; ++d) {
        dist[PillCells[p] * 4 + d] = 0;
        queue[tail++] = PillCells[p] * 4 + d;
      }
      while (head < tail) {
        const int32_t s = queue[head++];
        const int32_t before = s / 4 - step[s % 4];
        if (!floor[before]) continue;
        for (int32_t d = 0; d < 4; ++d) {
          const int32_t prev = before * 4 + d;
          if (d == (s % 4 + 2) % 4 || dist[prev] != kFar) continue;
          dist[prev] = static_cast<uint16_t>(dist[s] + 1);
          queue[tail++] = prev;
        }
      }
      for (int32_t from = 0; from < cells * 4; ++from)
        if (floor[from / 4]) HeadDist[from * pills + p] = dist[from];
    }
    // Between pills the heading on arrival is unknown: the best over the ways in.
    PillPair.assign(pills * pills, kFar);
    for (std::size_t a = 0; a < pills; ++a)
      for (int32_t d = 0; d < 4; ++d) {
        if (!floor[PillCells[a] - step[d]]) continue;
        for (std::size_t b = 0; b < pills; ++b) {
          const uint16_t v = HeadDist[(PillCells[a] * 4 + d) * pills + b];
          PillPair[a * pills + b] = std::min(PillPair[a * pills + b], v);
          PillPair[b * pills + a] = std::min(PillPair[b * pills + a], v);
        }
      }
  }
};

// Keeps the best few states of each step count. Ranked by pills eaten, with only a quick bound to
// cut hopeless states, or by the full lower bound on the steps still needed; ties go by a hash.
class TBeam {
 public:
  enum TRanking { rkPills, rkBound };

  // perPlace: how many states of one bucket may share the head's cell, heading and pills eaten
  // (0 for any number), so that bodies a little apart do not crowd out other ways.
  TBeam(TBoard& board, int32_t width, TRanking ranking, int32_t maxSteps, int32_t perPlace = 0)
      : Board(board), Width(width), Ranking(ranking), MaxSteps(maxSteps), PerPlace(perPlace) {}

  std::vector<int32_t> Run() {
    TState root;
    root.Snake = Board.RootSnake;
    root.Hash = HashOf(root);
    std::vector<std::vector<TState>> buckets(MaxSteps + 1);
    buckets[0].push_back(std::move(root));
    for (int32_t t = 0; t <= MaxSteps && t < BestSteps; ++t) {
      std::vector<TState>& bucket = buckets[t];
      Prune(bucket);
      for (TState& s : bucket) {
        if (t + s.Bound >= BestSteps || !Expanded.insert(s.Hash).second) continue;
        const int32_t node = static_cast<int32_t>(Nodes.size());
        Nodes.push_back({s.Parent, std::move(s.Segment)});
        Board.Load(s.Snake, s.Eaten);
        Expand(s, node, t, buckets);
        Board.Unload(s.Snake, s.Eaten);
      }
      std::vector<TState>().swap(bucket);
    }
    if (BestSteps > MaxSteps) return {};
    std::vector<int32_t> plan(BestSegment.rbegin(), BestSegment.rend());
    for (int32_t n = BestParent; n >= 0; n = Nodes[n].Parent)
      plan.insert(plan.end(), Nodes[n].Segment.rbegin(), Nodes[n].Segment.rend());
    std::reverse(plan.begin(), plan.end());
    return plan;
  }

 private:
  struct TState {
    std::vector<uint16_t> Snake;
    uint64_t Eaten = 0;
    int32_t Pills = 0;
    int32_t Bound = 0;
    int32_t Parent = -1;          // node of the decision point this state was reached from
    std::vector<int8_t> Segment;  // requests from that decision point to here
    uint64_t Hash = 0;
    uint64_t Place = 0;  // the pills eaten and the head's cell and heading
  };
  struct TNode {
    int32_t Parent;
    std::vector<int8_t> Segment;
  };

  TBoard& Board;
  const int32_t Width;
  const TRanking Ranking;
  const int32_t MaxSteps;
  const int32_t PerPlace;
  std::vector<TNode> Nodes;
  std::unordered_set<uint64_t> Expanded;
  int32_t BestSteps = std::numeric_limits<int32_t>::max();
  int32_t BestParent = -1;
  std::vector<int8_t> BestSegment;

  void Expand(const TState& s, int32_t node, int32_t t, std::vector<std::vector<TState>>& buckets) {
    TOption options[3];
    const int32_t n = Board.MoveOptions(options);
    for (int32_t i = 0; i < n; ++i) {
      std::vector<int8_t> segment;
      const int32_t limit = std::min(MaxSteps, BestSteps - 1) - t;
      const TLeg leg = Board.Follow(options[i].Request, s.Eaten, s.Pills, limit, &segment);
      const int32_t steps = t + leg.Steps;
      if (leg.Cleared && steps < BestSteps) {
        BestSteps = steps;
        BestParent = node;
        BestSegment = segment;
      } else if (leg.Decision && steps < std::min(MaxSteps, BestSteps - 1)) {
        const int32_t bound = Ranking == rkBound ? Board.Bound(leg.Eaten) : Board.FarthestPill(leg.Eaten);
        if (steps + bound < BestSteps && steps + bound <= MaxSteps) {
          TState succ;
          succ.Snake = Board.ReadSnake();
          succ.Eaten = leg.Eaten;
          succ.Pills = leg.Pills;
          succ.Bound = bound;
          succ.Parent = node;
          succ.Segment = std::move(segment);
          succ.Hash = HashOf(succ);
          succ.Place = Mix(leg.Eaten, static_cast<uint64_t>(Pos(Board.Game.HeadX, Board.Game.HeadY)) * 4 + Board.Game.HeadDir);
          buckets[steps].push_back(std::move(succ));
        }
      }
      Board.Undo(leg.Steps);
    }
  }

  static uint64_t HashOf(const TState& s) {
    uint64_t h = Mix(0, s.Eaten);
    for (uint16_t p : s.Snake) h = Mix(h, p);
    return h;
  }

  void Prune(std::vector<TState>& bucket) const {
    std::sort(bucket.begin(), bucket.end(), [this](const TState& a, const TState& b) {
      if (Ranking == rkBound && a.Bound != b.Bound) return a.Bound < b.Bound;
      return a.Pills != b.Pills ? a.Pills > b.Pills : a.Hash < b.Hash;
    });
    bucket.erase(std::unique(bucket.begin(), bucket.end(),
                             [](const TState& a, const TState& b) { return a.Hash == b.Hash; }),
                 bucket.end());
    if (PerPlace > 0) {
      std::unordered_map<uint64_t, int32_t> seen;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < bucket.size() && static_cast<int32_t>(kept) < Width; ++i)
        if (++seen[bucket[i].Place] <= PerPlace) {
          if (kept != i) bucket[kept] = std::move(bucket[i]);
          ++kept;
        }
      bucket.resize(kept);
    }
    if (static_cast<int32_t>(bucket.size()) > Width) bucket.resize(Width);
  }
};

// A snake position packed: the eaten mask, the tail cell and two bits of heading per segment.
struct TKey {
  uint64_t Eaten = 0;
  uint64_t Dirs[2] = {0, 0};
  uint16_t Tail = 0;
  uint8_t Cells = 0;
  bool operator==(const TKey&) const = default;
};
constexpr std::size_t kMaxKeyCells = 65;

TKey Pack(const std::vector<uint16_t>& snake, uint64_t eaten) {
  TKey k;
  k.Eaten = eaten;
  k.Tail = snake[0];
  k.Cells = static_cast<uint8_t>(snake.size());
  for (std::size_t i = 1; i < snake.size(); ++i)
    k.Dirs[(i - 1) / 32] |= static_cast<uint64_t>(DirBetween(snake[i - 1], snake[i])) << 2 * ((i - 1) % 32);
  return k;
}

std::vector<uint16_t> Unpack(const TKey& k) {
  std::vector<uint16_t> snake(k.Cells);
  snake[0] = k.Tail;
  for (std::size_t i = 1; i < k.Cells; ++i) {
    const int32_t d = static_cast<int32_t>(k.Dirs[(i - 1) / 32] >> 2 * ((i - 1) % 32) & 3);
    snake[i] = Pos(PosX(snake[i - 1]) + DirDX[d], PosY(snake[i - 1]) + DirDY[d]);
  }
  return snake;
}

uint64_t HashKey(const TKey& k) {
  return Mix(Mix(Mix(Mix(0, k.Eaten), k.Dirs[0]), k.Dirs[1]), uint64_t{k.Tail} << 8 | k.Cells);
}

// Best-first by steps taken plus the lower bound, each snake position kept once with the fewest
// steps that reach it; anything that cannot beat the best plan known is never stored. When the
// queue runs dry below that plan's length, nothing shorter exists.
class TExact {
 public:
  TExact(TBoard& board, int64_t maxStates) : Board(board), MaxStates(maxStates) {}

  // best: the shortest plan known (may be empty, with limit the steps allowed + 1). True when the
  // search finished; best then holds a shortest plan.
  bool Run(std::vector<int32_t>& best, int32_t limit) {
    // The snake grows by a cell a pill; the key holds so many.
    if (Board.RootSnake.size() + Board.PillCount() > kMaxKeyCells || MaxStates <= 0) return false;
    int32_t bestSteps = best.empty() ? limit : static_cast<int32_t>(best.size());

    Board.Load(Board.RootSnake, 0);
    const int32_t rootBound = Board.Bound(0);
    Board.Unload(Board.RootSnake, 0);

    Add(Pack(Board.RootSnake, 0), 0, kNone, 0, rootBound);
    std::vector<int8_t> segment;
    while (!Open.empty()) {
      const uint64_t top = Open.top();
      Open.pop();
      if (static_cast<int32_t>(top >> 48) >= bestSteps) break;
      const uint32_t index = static_cast<uint32_t>(top);
      const int32_t g = 0xFFFF - static_cast<int32_t>(top >> 32 & 0xFFFF);
      if (g != Nodes[index].G) continue;  // reached more cheaply since
      // A shortest clear runs through this position or one still queued, each reached the
      // cheapest way, so it is no shorter than the smaller of their totals.
      const int32_t queued = Open.empty() ? bestSteps : static_cast<int32_t>(Open.top() >> 48);
      Floor = std::max(Floor, std::min({static_cast<int32_t>(top >> 48), queued, bestSteps}));
      const TKey key = Nodes[index].Key;
      const std::vector<uint16_t> snake = Unpack(key);
      const int32_t pills = std::popcount(key.Eaten);
      Board.Load(snake, key.Eaten);
      TOption options[3];
      const int32_t n = Board.MoveOptions(options);
      for (int32_t i = 0; i < n; ++i) {
        segment.clear();
        const TLeg leg = Board.Follow(options[i].Request, key.Eaten, pills, bestSteps - 1 - g, &segment);
        const int32_t steps = g + leg.Steps;
        if (leg.Cleared && steps < bestSteps) {
          bestSteps = steps;
          best = PlanTo(index);
          best.insert(best.end(), segment.begin(), segment.end());
        } else if (leg.Decision) {
          const int32_t bound = Board.Bound(leg.Eaten);
          if (steps + bound < bestSteps) Offer(Pack(Board.ReadSnake(), leg.Eaten), steps, index, segment, bound);
        }
        Board.Undo(leg.Steps);
      }
      Board.Unload(snake, key.Eaten);
      if (Full) return false;  // what was dropped lies past the position just expanded
    }
    Floor = bestSteps;
    return true;
  }

  int64_t States() const { return static_cast<int64_t>(Nodes.size()); }
  // No clear takes fewer steps than this: the search has ruled out everything below.
  int32_t AtLeast() const { return Floor; }

 private:
  struct TNode {
    TKey Key;
    uint32_t Parent;
    uint32_t Segment;  // where its requests from the parent start in Requests
    uint16_t G;
    uint8_t Length;
  };
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  TBoard& Board;
  const int64_t MaxStates;
  std::vector<TNode> Nodes;
  std::vector<int8_t> Requests;
  std::vector<uint32_t> Table;  // open addressing: node index + 1, 0 for free
  std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> Open;
  bool Full = false;
  int32_t Floor = 0;

  // Lowest total first, then the deepest, so plans turn up early.
  void Push(uint32_t index, int32_t g, int32_t bound) {
    Open.push(static_cast<uint64_t>(g + bound) << 48 | static_cast<uint64_t>(0xFFFF - g) << 32 | index);
  }

  uint32_t* Slot(const TKey& key) {
    const std::size_t mask = Table.size() - 1;
    for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask)
      if (Table[i] == 0 || Nodes[Table[i] - 1].Key == key) return &Table[i];
  }

  void Grow() {
    std::vector<uint32_t> old(std::max<std::size_t>(1 << 16, Table.size() * 2), 0);
    old.swap(Table);
    for (uint32_t v : old)
      if (v != 0) *Slot(Nodes[v - 1].Key) = v;
  }

  void Add(const TKey& key, int32_t g, uint32_t parent, uint32_t length, int32_t bound) {
    if (static_cast<int64_t>(Nodes.size()) >= MaxStates) {
      Full = true;
      return;
    }
    if ((Nodes.size() + 1) * 2 > Table.size()) Grow();
    *Slot(key) = static_cast<uint32_t>(Nodes.size() + 1);
    Nodes.push_back({key, parent, static_cast<uint32_t>(Requests.size() - length), static_cast<uint16_t>(g),
                     static_cast<uint8_t>(length)});
    Push(static_cast<uint32_t>(Nodes.size() - 1), g, bound);
  }

  void Offer(const TKey& key, int32_t g, uint32_t parent, const std::vector<int8_t>& segment, int32_t bound) {
    if (segment.size() > 255 || Requests.size() + segment.size() > kNone) {
      Full = true;
      return;
    }
    if (Table.empty()) Grow();
    const uint32_t found = *Slot(key);
    if (found != 0 && Nodes[found - 1].G <= g) return;
    Requests.insert(Requests.end(), segment.begin(), segment.end());
    if (found == 0) return Add(key, g, parent, static_cast<uint32_t>(segment.size()), bound);
    TNode& node = Nodes[found - 1];
    node.Parent = parent;
    node.Segment = static_cast<uint32_t>(Requests.size() - segment.size());
    node.Length = static_cast<uint8_t>(segment.size());
    node.G = static_cast<uint16_t>(g);
    Push(found - 1, g, bound);
  }

  std::vector<int32_t> PlanTo(uint32_t index) const {
    std::vector<int32_t> plan;
    for (uint32_t n = index; n != kNone; n = Nodes[n].Parent)
      for (int32_t i = Nodes[n].Length - 1; i >= 0; --i) plan.push_back(Requests[Nodes[n].Segment + i]);
    std::reverse(plan.begin(), plan.end());
    return plan;
  }
};

bool Replays(const uint8_t* record, const std::vector<int32_t>& plan) {
  return !plan.empty() && ReplayPlan(record, plan) == static_cast<int32_t>(plan.size());
}

}  // namespace

std::vector<int32_t> SolveRecord(const uint8_t* record, const TSolveOptions& options) {
  std::vector<int32_t> plan;
  {
    // A game of its own: the search leaves every other game alone.
    const auto game = std::make_unique<TGame>();
    if (!StartsLevel(*game, record) || game->IsTrapped()) return {};
    TBoard board(*game);
    if (!board.Usable) return {};
    for (int32_t width = options.BeamWidth; plan.empty(); width *= 4) {
      plan = TBeam(board, width, TBeam::rkPills, options.MaxSteps).Run();
      if (width >= options.WidestBeam) break;
    }
  }
  return Replays(record, plan) ? plan : std::vector<int32_t>{};
}

TBestPlan BestPlan(const uint8_t* record, const TBestPlanOptions& options) {
  TBestPlan result;
  {
    // A game of its own: the search leaves every other game alone.
    const auto game = std::make_unique<TGame>();
    if (!StartsLevel(*game, record) || game->IsTrapped()) return {};
    TBoard board(*game);
    if (!board.Usable) return {};
    // Wider does not always find shorter, so every width gets its say, with either ranking, with
    // and without the crowding rule: each of the four finds the shortest on some maze.
    for (int32_t width = 64;; width *= 4) {
      for (const int32_t perPlace : {0, 1})
        for (const TBeam::TRanking ranking : {TBeam::rkPills, TBeam::rkBound}) {
          const std::vector<int32_t> plan =
              TBeam(board, std::min(width, options.WidestBeam), ranking, options.MaxSteps, perPlace).Run();
          if (!plan.empty() && (result.Plan.empty() || plan.size() < result.Plan.size())) result.Plan = plan;
        }
      if (width >= options.WidestBeam) break;
    }
    // The group tables follow the best order so far, so each group spans the whole way.
    const int32_t groups = (board.PillCount() + 13) / 14;
    board.BuildGroupTables(board.EatingOrder(result.Plan), (board.PillCount() + groups - 1) / groups);
    TExact exact(board, options.ExactStates);
    result.Shortest = exact.Run(result.Plan, options.MaxSteps + 1);
    result.ExactStates = exact.States();
    result.AtLeast = exact.AtLeast();
  }
  if (!result.Plan.empty() && !Replays(record, result.Plan)) return {};
  return result;
}

int32_t ReplayPlan(const uint8_t* record, const std::vector<int32_t>& plan) {
  const auto game = std::make_unique<TGame>();
  if (!StartsLevel(*game, record)) return -1;
  int32_t pills = game->CountPills();
  for (std::size_t i = 0; i < plan.size(); ++i) {
    game->StepSnake(plan[i]);
    const int32_t left = game->CountPills();
    if (left == 0) return static_cast<int32_t>(i + 1);
    if (left != pills) pills = left;
    if (game->IsTrapped()) return -1;
  }
  return -1;
}

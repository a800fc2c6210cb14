// Beam search over snake positions. Every move is made by the real StepSnake on the real grid
// and taken back from a journal of the cells it can touch, so the search cannot drift from the game.
#include "solver.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "levels.h"
#include "movement.h"
#include "playfield.h"

namespace {

// The model as the caller left it, put back when the search is done.
class TModelGuard {
 public:
  TModelGuard()
      : Field(std::make_unique<TPlayfield>(Playfield)),
        Regs{HeadX, HeadY, HeadDir, TailX, TailY, TailDir},
        Vars(GameVars),
        Snapshot(StartSnapshot) {}
  ~TModelGuard() {
    Playfield = *Field;
    HeadX = Regs[0], HeadY = Regs[1], HeadDir = Regs[2];
    TailX = Regs[3], TailY = Regs[4], TailDir = Regs[5];
    GameVars = Vars;
    StartSnapshot = Snapshot;
  }
  TModelGuard(const TModelGuard&) = delete;
  TModelGuard& operator=(const TModelGuard&) = delete;

 private:
  std::unique_ptr<TPlayfield> Field;
  int32_t Regs[6];
  TGameVariables Vars;
  TStartSnapshot Snapshot;
};

struct TRegs {
  int32_t HX, HY, HD, TX, TY, TD;
};

TRegs ReadRegs() { return {HeadX, HeadY, HeadDir, TailX, TailY, TailDir}; }
void WriteRegs(const TRegs& r) {
  HeadX = r.HX, HeadY = r.HY, HeadDir = r.HD;
  TailX = r.TX, TailY = r.TY, TailDir = r.TD;
}

bool StartsLevel(const uint8_t* record) {
  if (!LoadMazeRecord(record)) return false;
  PrepareSnake();
  return true;
}

inline uint16_t Pos(int32_t x, int32_t y) { return static_cast<uint16_t>(y * 32 + x); }
inline int32_t PosX(uint16_t p) { return p % 32; }
inline int32_t PosY(uint16_t p) { return p / 32; }

struct TState {
  std::vector<uint16_t> Snake;  // tail first, head last
  uint64_t Eaten = 0;           // bit i: pill i is gone
  int32_t Pills = 0;            // number of bits in Eaten
  int32_t Parent = -1;          // node of the decision point this state was reached from
  std::vector<int8_t> Segment;  // requests from that decision point to here
  uint64_t Hash = 0;
};

struct TNode {
  int32_t Parent;
  std::vector<int8_t> Segment;
};

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ull;
}

class TSearch {
 public:
  explicit TSearch(const TSolveOptions& options) : Options(options) {}

  std::vector<int32_t> Run() {
    // The grid between expansions: walls and every pill, no snake.
    TState root;
    root.Snake = ReadSnake();
    for (int32_t y = 1; y <= Playfield.Height; ++y)
      for (int32_t x = 1; x <= Playfield.Width; ++x)
        if (Playfield.Cell(x, y).Code == tcPill) {
          if (PillCells.size() == 64) return {};  // more than the search can keep track of
          PillIndex[y][x] = static_cast<int32_t>(PillCells.size());
          PillCells.push_back(Pos(x, y));
        }
    Unload(root);
    root.Hash = HashOf(root);

    std::vector<std::vector<TState>> buckets(Options.MaxSteps + 1);
    buckets[0].push_back(std::move(root));
    for (int32_t t = 0; t <= Options.MaxSteps && t < BestSteps; ++t) {
      std::vector<TState>& bucket = buckets[t];
      Prune(bucket);
      for (TState& s : bucket) {
        if (!Expanded.insert(s.Hash).second) continue;
        const int32_t node = static_cast<int32_t>(Nodes.size());
        Nodes.push_back({s.Parent, std::move(s.Segment)});
        Load(s);
        Expand(s, node, t, buckets);
        Unload(s);
      }
      std::vector<TState>().swap(bucket);
    }
    if (BestSteps > Options.MaxSteps) return {};
    std::vector<int32_t> plan(BestSegment.rbegin(), BestSegment.rend());
    for (int32_t n = BestParent; n >= 0; n = Nodes[n].Parent)
      plan.insert(plan.end(), Nodes[n].Segment.rbegin(), Nodes[n].Segment.rend());
    std::reverse(plan.begin(), plan.end());
    return plan;
  }

 private:
  // StepSnake writes only the codes and direction bytes of cells.
  struct TSaved {
    int16_t X, Y;
    int32_t Code;
    uint8_t Dir;
  };
  struct TFrame {
    std::size_t JournalSize;
    TRegs Regs;
  };
  struct TOption {
    int32_t Request, X, Y;
  };

  const TSolveOptions Options;
  std::vector<uint16_t> PillCells;
  int32_t PillIndex[MaxMazeHeight + 1][MaxMazeWidth + 1] = {};
  std::vector<TSaved> Journal;
  std::vector<TFrame> Frames;
  std::vector<TNode> Nodes;
  std::unordered_set<uint64_t> Expanded;
  int32_t BestSteps = 1 << 30;
  int32_t BestParent = -1;
  std::vector<int8_t> BestSegment;

  static bool Inside(int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= Playfield.Width && y <= Playfield.Height;
  }

  void Save(int32_t x, int32_t y) {
    if (!Inside(x, y)) return;
    const TCell& c = Playfield.Cell(x, y);
    Journal.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), c.Code, c.Dir});
  }

  // StepSnake touches at most the head, one of its neighbours, the tail and the cell after it.
  void Step(int32_t request) {
    Frames.push_back({Journal.size(), ReadRegs()});
    Save(HeadX, HeadY);
    for (int32_t d = dirLeft; d <= dirDown; ++d) Save(HeadX + DirDX[d], HeadY + DirDY[d]);
    Save(TailX, TailY);
    if (TailDir >= 0 && TailDir < 4) Save(TailX + DirDX[TailDir], TailY + DirDY[TailDir]);
    StepSnake(request);
  }

  void Undo() {
    const TFrame f = Frames.back();
    Frames.pop_back();
    while (Journal.size() > f.JournalSize) {
      const TSaved& s = Journal.back();
      TCell& c = Playfield.Cell(s.X, s.Y);
      c.Code = s.Code;
      c.Dir = s.Dir;
      Journal.pop_back();
    }
    WriteRegs(f.Regs);
  }

  // The distinct moves that some request makes from here; waiting is never worth a branch.
  // Only no request is tried out: a request toward a free side always goes there, and one
  // straight on, backward or into a wall does what no request does.
  int32_t MoveOptions(TOption (&out)[3]) {
    int32_t n = 0;
    const int32_t hx = HeadX, hy = HeadY, heading = HeadDir;
    Step(-1);
    if (HeadX != hx || HeadY != hy) out[n++] = {-1, HeadX, HeadY};
    Undo();
    for (const int32_t side : {(heading + 1) % 4, (heading + 3) % 4}) {
      const int32_t x = hx + DirDX[side], y = hy + DirDY[side];
      if (!IsFreeCell(x, y).Free || (n > 0 && out[0].X == x && out[0].Y == y)) continue;
      out[n++] = {side, x, y};
    }
    return n;
  }

  // From a loaded decision state: try every move, follow the forced steps after it to the next
  // decision, and file what it leads to under its step count.
  void Expand(const TState& s, int32_t node, int32_t t, std::vector<std::vector<TState>>& buckets) {
    TOption options[3];
    const int32_t n = MoveOptions(options);
    for (int32_t i = 0; i < n; ++i) {
      std::vector<int8_t> segment;
      uint64_t eaten = s.Eaten;
      int32_t pills = s.Pills;
      int32_t steps = 0;
      int32_t request = options[i].Request;
      for (;;) {
        const int32_t tailX = TailX, tailY = TailY;
        Step(request);
        ++steps;
        segment.push_back(static_cast<int8_t>(request));
        if (TailX == tailX && TailY == tailY) {
          eaten |= uint64_t{1} << PillIndex[HeadY][HeadX];
          ++pills;
          // The census comes before the trap test: the last pill may lie in a dead end.
          if (CountPills() == 0) {
            if (t + steps < BestSteps) {
              BestSteps = t + steps;
              BestParent = node;
              BestSegment = segment;
            }
            break;
          }
        }
        if (IsTrapped() || t + steps >= std::min(Options.MaxSteps, BestSteps - 1)) break;
        TOption next[3];
        const int32_t m = MoveOptions(next);
        if (m == 1) {
          request = next[0].Request;
          continue;
        }
        if (m > 1) {
          TState succ;
          succ.Snake = ReadSnake();
          succ.Eaten = eaten;
          succ.Pills = pills;
          succ.Parent = node;
          succ.Segment = std::move(segment);
          succ.Hash = HashOf(succ);
          buckets[t + steps].push_back(std::move(succ));
        }
        break;
      }
      while (steps-- > 0) Undo();
    }
  }

  // The snake from the tail along the direction bytes to the head.
  std::vector<uint16_t> ReadSnake() const {
    std::vector<uint16_t> cells;
    int32_t x = TailX, y = TailY;
    cells.push_back(Pos(x, y));
    while ((x != HeadX || y != HeadY) && cells.size() <= 400) {
      const int32_t d = Playfield.Cell(x, y).Dir;
      x += DirDX[d];
      y += DirDY[d];
      cells.push_back(Pos(x, y));
    }
    return cells;
  }

  static int32_t DirBetween(uint16_t from, uint16_t to) {
    const int32_t dx = PosX(to) - PosX(from), dy = PosY(to) - PosY(from);
    for (int32_t d = dirLeft; d <= dirDown; ++d)
      if (DirDX[d] == dx && DirDY[d] == dy) return d;
    return dirRight;
  }

  void Load(const TState& s) {
    for (std::size_t i = 0; i < PillCells.size(); ++i)
      if (s.Eaten >> i & 1) Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcEmpty;
    const std::size_t n = s.Snake.size();
    const int32_t headDir = DirBetween(s.Snake[n - 2], s.Snake[n - 1]);
    for (std::size_t i = 0; i < n; ++i) {
      TCell& c = Playfield.Cell(PosX(s.Snake[i]), PosY(s.Snake[i]));
      const int32_t d = i + 1 < n ? DirBetween(s.Snake[i], s.Snake[i + 1]) : headDir;
      c.Dir = static_cast<uint8_t>(d);
      c.Code = i == 0 ? tcTail + d : i + 1 == n ? tcHead + d : tcBody;
    }
    WriteRegs({PosX(s.Snake[n - 1]), PosY(s.Snake[n - 1]), headDir, PosX(s.Snake[0]), PosY(s.Snake[0]),
               Playfield.Cell(PosX(s.Snake[0]), PosY(s.Snake[0])).Dir});
  }

  void Unload(const TState& s) {
    for (uint16_t p : s.Snake) Playfield.Cell(PosX(p), PosY(p)).Code = tcEmpty;
    for (std::size_t i = 0; i < PillCells.size(); ++i)
      if (s.Eaten >> i & 1) Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcPill;
  }

  static uint64_t HashOf(const TState& s) {
    uint64_t h = Mix(0, s.Eaten);
    for (uint16_t p : s.Snake) h = Mix(h, p);
    return h;
  }

  // Keep the states that have eaten most, one of each.
  void Prune(std::vector<TState>& bucket) const {
    std::sort(bucket.begin(), bucket.end(), [](const TState& a, const TState& b) {
      return a.Pills != b.Pills ? a.Pills > b.Pills : a.Hash < b.Hash;
    });
    bucket.erase(std::unique(bucket.begin(), bucket.end(),
                             [](const TState& a, const TState& b) { return a.Hash == b.Hash; }),
                 bucket.end());
    if (static_cast<int32_t>(bucket.size()) > Options.BeamWidth) bucket.resize(Options.BeamWidth);
  }
};

}  // namespace

std::vector<int32_t> SolveRecord(const uint8_t* record, const TSolveOptions& options) {
  TModelGuard guard;
  std::vector<int32_t> plan;
  for (TSolveOptions o = options; plan.empty(); o.BeamWidth *= 4) {
    if (!StartsLevel(record) || IsTrapped()) return {};
    plan = TSearch(o).Run();
    if (o.BeamWidth >= o.WidestBeam) break;
  }
  if (!plan.empty() && ReplayPlan(record, plan) != static_cast<int32_t>(plan.size())) return {};
  return plan;
}

int32_t ReplayPlan(const uint8_t* record, const std::vector<int32_t>& plan) {
  TModelGuard guard;
  if (!StartsLevel(record)) return -1;
  int32_t pills = CountPills();
  for (std::size_t i = 0; i < plan.size(); ++i) {
    StepSnake(plan[i]);
    const int32_t left = CountPills();
    if (left == 0) return static_cast<int32_t>(i + 1);
    if (left != pills) pills = left;
    if (IsTrapped()) return -1;
  }
  return -1;
}

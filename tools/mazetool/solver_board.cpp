// The board's moves, distances and bounds.
#include "solver_board.h"

#include <algorithm>
#include <utility>

namespace mazesolver {

// Reads the snake before taking it off, since ReadSnake follows the direction bytes and registers
// of the level as loaded. MeasureDistances needs the numbered pills and runs on the bare grid.
// Usable is set last: with 65 pills or more the constructor returns early with the snake still on
// the grid and no distance tables, so callers must test Usable before searching.
TBoard::TBoard(TGame& game) : Game(game) {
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

// The snake needs at least two cells, because the heading comes from the last pair. Eaten pills
// are cleared before the snake is drawn, as its body may lie across cells where pills were.
void TBoard::Load(const std::vector<uint16_t>& snake, uint64_t eaten) {
  for (std::size_t i = 0; i < PillCells.size(); ++i)
    if (eaten >> i & 1) Game.Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcEmpty;
  const std::size_t n = snake.size();
  const int32_t headDir = DirBetween(snake[n - 2], snake[n - 1]);
  for (std::size_t i = 0; i < n; ++i) {
    TCell& c = Game.Playfield.Cell(PosX(snake[i]), PosY(snake[i]));
    // Each cell points to the next one toward the head; the head has no next cell and takes the
    // direction of the last pair.
    const int32_t d = i + 1 < n ? DirBetween(snake[i], snake[i + 1]) : headDir;
    c.Dir = static_cast<uint8_t>(d);
    c.Code = i == 0 ? tcTail + d : i + 1 == n ? tcHead + d : tcBody;
  }
  WriteRegs(Game, {PosX(snake[n - 1]), PosY(snake[n - 1]), headDir, PosX(snake[0]), PosY(snake[0]),
                   Game.Playfield.Cell(PosX(snake[0]), PosY(snake[0])).Dir});
}

// Takes the same snake and mask the position was loaded with, after every step has been undone.
// The order matters: pills go back last, because clearing a snake cell afterwards would wipe out a
// pill restored beneath it.
void TBoard::Unload(const std::vector<uint16_t>& snake, uint64_t eaten) {
  for (uint16_t p : snake) Game.Playfield.Cell(PosX(p), PosY(p)).Code = tcEmpty;
  for (std::size_t i = 0; i < PillCells.size(); ++i)
    if (eaten >> i & 1) Game.Playfield.Cell(PosX(PillCells[i]), PosY(PillCells[i])).Code = tcPill;
}

std::vector<uint16_t> TBoard::ReadSnake() const {
  std::vector<uint16_t> cells;
  int32_t x = Game.TailX, y = Game.TailY;
  cells.push_back(Pos(x, y));
  // The length cap ends the walk if the direction bytes never lead to the head.
  while ((x != Game.HeadX || y != Game.HeadY) && cells.size() <= 400) {
    const int32_t d = Game.Playfield.Cell(x, y).Dir;
    x += DirDX[d];
    y += DirDY[d];
    cells.push_back(Pos(x, y));
  }
  return cells;
}

// Needs a loaded position and leaves it as it was, since the trial step is undone. Returning 0
// means no move leads anywhere.
int32_t TBoard::MoveOptions(TOption (&out)[3]) {
  int32_t n = 0;
  const int32_t hx = Game.HeadX, hy = Game.HeadY, heading = Game.HeadDir;
  Step(-1);
  if (Game.HeadX != hx || Game.HeadY != hy) out[n++] = {-1, Game.HeadX, Game.HeadY};
  Undo();
  for (const int32_t side : {(heading + 1) % 4, (heading + 3) % 4}) {
    const int32_t x = hx + DirDX[side], y = hy + DirDY[side];
    // With no key the snake may turn by itself at a wall; that side is then already out[0] and
    // must not become a second branch.
    if (!Game.IsFreeCell(x, y).Free || (n > 0 && out[0].X == x && out[0].Y == y)) continue;
    out[n++] = {side, x, y};
  }
  return n;
}

// The request must be one that moves the head, as those from MoveOptions do. A pill is recognised
// by the tail staying put while the head advances, so a step in which neither moved would be
// counted as a pill.
TLeg TBoard::Follow(int32_t request, uint64_t eaten, int32_t pills, int32_t limit, std::vector<int8_t>* requests) {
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
    // At least one step is made whatever the limit, and a leg cut off by the limit reports no
    // Decision even if it ends on a fork.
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

void TBoard::Undo(int32_t steps) {
  while (steps-- > 0) Undo();
}

// Replays the plan on the root position and takes it all back, so no other position may be loaded.
// The result holds each pill exactly once, which the group tables rely on; an empty plan gives the
// pills in index order.
std::vector<int32_t> TBoard::EatingOrder(const std::vector<int32_t>& plan) {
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

// Prim's algorithm: key[i] is the cheapest edge from the tree so far to pill left[i]. If the head
// is 3 from A and 10 from B, and A and B are 4 apart, A joins for 3, B's key falls to 4 and the
// bound is 7. With no pills left it is 0.
int32_t TBoard::LowerBound(uint64_t eaten) const {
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
    // The last entry fills the gap, so the order of left changes but left and key stay in step.
    left[best] = left[--n];
    key[best] = key[n];
    const uint16_t* row = &PillPair[joined * PillCells.size()];
    for (int32_t i = 0; i < n; ++i) key[i] = std::min<int32_t>(key[i], row[left[i]]);
  }
  return total;
}

// The group count is rounded up: 30 pills at a groupSize of 10 make 3 groups, and the first takes
// entries 0, 3, 6 and so on of the order. Each further pill in a group doubles its table, so
// groupSize governs the memory used.
void TBoard::BuildGroupTables(const std::vector<int32_t>& order, int32_t groupSize) {
  const int32_t groups = (PillCount() + groupSize - 1) / groupSize;
  Groups.assign(groups, {});
  for (std::size_t i = 0; i < order.size(); ++i) Groups[i % groups].Pills.push_back(order[i]);
  for (TGroup& g : Groups) BuildGroupTable(g);
  // Cached bounds include the group bound, so those worked out with earlier groups are dropped.
  std::fill(Cache.begin(), Cache.end(), TCached{});
}

// One unreachable pill makes the result kFar; with none left it is 0.
int32_t TBoard::FarthestPill(uint64_t eaten) const {
  const uint16_t* fromHead = &HeadDist[(Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir) * PillCells.size()];
  int32_t far = 0;
  for (int32_t p = 0; p < PillCount(); ++p)
    if (!(eaten >> p & 1)) far = std::max<int32_t>(far, fromHead[p]);
  return far;
}

// Neither bound looks at the body, so head cell, heading and eaten mask are the whole key. Each
// key has one slot and a collision overwrites it; comparing the full key means a collision costs
// only a recomputation.
int32_t TBoard::Bound(uint64_t eaten) {
  const uint32_t state = static_cast<uint32_t>(Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir);
  // The size must stay a power of two, because the slot is picked by masking with size - 1.
  if (Cache.empty()) Cache.resize(1 << 20);
  TCached& c = Cache[Mix(eaten, state) & (Cache.size() - 1)];
  if (c.Eaten != eaten || c.State != state) {
    c.Eaten = eaten;
    c.State = state;
    c.Bound = std::max(LowerBound(eaten), GroupBound(eaten));
  }
  return c.Bound;
}

int32_t TBoard::GroupBound(uint64_t eaten) const {
  const int32_t state = StateIndex[Pos(Game.HeadX, Game.HeadY) * 4 + Game.HeadDir];
  int32_t best = 0;
  for (const TGroup& g : Groups) {
    uint32_t mask = 0;
    for (std::size_t i = 0; i < g.Pills.size(); ++i)
      if (!(eaten >> g.Pills[i] & 1)) mask |= 1u << i;
    // The groups' steps are not added up, since one walk can serve several groups at once: bounds
    // of 20 and 26 prove only 26.
    best = std::max<int32_t>(best, g.Steps[static_cast<std::size_t>(mask) * States + state]);
  }
  return best;
}

// Fills one row of States entries per subset, bit i standing for g.Pills[i]. Removing a bit gives
// a smaller number, so going up through the masks finds every smaller subset's row finished. The
// empty subset costs 0 from everywhere, and states that cannot finish a subset keep kFar.
void TBoard::BuildGroupTable(TGroup& g) {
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
        // Arriving on this pill costs nothing more itself; what remains is the cost of the smaller
        // subset from the same cell and heading.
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
      // Both sources yield values in rising order, so taking the smaller each time settles every
      // state at its least cost on first visit. Always draining the queue first would let a costly
      // seed's neighbours be fixed before a cheaper route reached them.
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
      // The heading is the direction of the move that entered the cell, so the previous cell lies
      // one step against it. There the snake may have had any heading d except the opposite one: a
      // cell entered heading right (2) cannot follow heading left (0).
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

bool TBoard::Inside(int32_t x, int32_t y) const {
  return x >= 1 && y >= 1 && x <= Game.Playfield.Width && y <= Game.Playfield.Height;
}

void TBoard::Save(int32_t x, int32_t y) {
  if (!Inside(x, y)) return;
  const TCell& c = Game.Playfield.Cell(x, y);
  Journal.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), c.Code, c.Dir});
}

// Everything is saved before StepSnake runs. A cell may be journalled twice, for instance when the
// tail is next to the head, but both entries hold the same old contents, so restoring both does no
// harm.
void TBoard::Step(int32_t request) {
  Frames.push_back({Journal.size(), ReadRegs(Game)});
  Save(Game.HeadX, Game.HeadY);
  for (int32_t d = dirLeft; d <= dirDown; ++d) Save(Game.HeadX + DirDX[d], Game.HeadY + DirDY[d]);
  Save(Game.TailX, Game.TailY);
  if (Game.TailDir >= 0 && Game.TailDir < 4) Save(Game.TailX + DirDX[Game.TailDir], Game.TailY + DirDY[Game.TailDir]);
  Game.StepSnake(request);
}

// Takes back the latest step only, so each call needs a Step not yet undone. The registers are
// restored along with the cells, as StepSnake moves both.
void TBoard::Undo() {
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

void TBoard::MeasureDistances() {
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
      // Only floor states get a number, which keeps wall cells out of the group tables.
      StateIndex[s] = static_cast<int32_t>(StateOf.size());
      StateOf.push_back(s);
    }
  States = static_cast<int32_t>(StateOf.size());
  // Rows are per state with one entry per pill, so a bound reads all distances from one head
  // position in a single run.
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
        // A state is queued once, at its first and therefore shortest distance; the other test
        // rules out a reversal.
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
      // A pill cannot be reached with heading d if the cell behind it is not floor, so that
      // heading is left out of the minimum.
      if (!floor[PillCells[a] - step[d]]) continue;
      for (std::size_t b = 0; b < pills; ++b) {
        const uint16_t v = HeadDist[(PillCells[a] * 4 + d) * pills + b];
        // Tree edges have no direction, so both entries take the shorter way: 5 steps from a to b
        // and 7 back give 5 in both, which keeps the bound from overshooting.
        PillPair[a * pills + b] = std::min(PillPair[a * pills + b], v);
        PillPair[b * pills + a] = std::min(PillPair[b * pills + a], v);
      }
    }
}

}  // namespace mazesolver

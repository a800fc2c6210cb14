// The exact search's queue, table of positions and plans.
#include "exact_search.h"

#include <algorithm>
#include <bit>

namespace mazesolver {

namespace {

// Stores the tail cell and two bits for each step from a cell to the next, 32 steps to a word. For
// i = 34 the step goes to Dirs[1], shifted by 2 bits. The snake must have at least one cell.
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

}  // namespace

// Expands positions by smallest total of steps taken plus bound. A plan passed in `best` is the
// one to beat; without one, only plans shorter than `limit` count. True means that no shorter plan
// exists than the one in `best`, or than `limit` if it is still empty; false means the search gave
// up, though `best` may have improved by then.
bool TExact::Run(std::vector<int32_t>& best, int32_t limit) {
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
    // The smallest total left cannot beat the best plan, so nothing behind it can either.
    if (static_cast<int32_t>(top >> 48) >= bestSteps) break;
    const uint32_t index = static_cast<uint32_t>(top);
    const int32_t g = 0xFFFF - static_cast<int32_t>(top >> 32 & 0xFFFF);
    if (g != Nodes[index].G) continue;  // reached more cheaply since
    // A shortest clear runs through this position or one still queued, each reached the
    // cheapest way, so it is no shorter than the smaller of their totals.
    const int32_t queued = Open.empty() ? bestSteps : static_cast<int32_t>(Open.top() >> 48);
    Floor = std::max(Floor, std::min({static_cast<int32_t>(top >> 48), queued, bestSteps}));
    // Copied, because Offer may append to Nodes and move its elements.
    const TKey key = Nodes[index].Key;
    const std::vector<uint16_t> snake = Unpack(key);
    const int32_t pills = std::popcount(key.Eaten);
    Board.Load(snake, key.Eaten);
    TOption options[3];
    const int32_t n = Board.MoveOptions(options);
    for (int32_t i = 0; i < n; ++i) {
      segment.clear();
      // With bestSteps 40 and g 25 the leg gets 14 steps, for a total of 39 at most.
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

// The total sits in the top 16 bits, then the inverted g, then the node index. Among equal totals
// the position further along goes first: g 12 with bound 3 is taken before g 10 with bound 5.
void TExact::Push(uint32_t index, int32_t g, int32_t bound) {
  Open.push(static_cast<uint64_t>(g + bound) << 48 | static_cast<uint64_t>(0xFFFF - g) << 32 | index);
}

// Finds the key's slot, or the free one where it belongs, by linear probing. Entries are node
// index plus one, so 0 marks a free slot. The mask needs a power-of-two size, and the loop ends
// because Add keeps at least half the table free.
uint32_t* TExact::Slot(const TKey& key) {
  const std::size_t mask = Table.size() - 1;
  for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask)
    if (Table[i] == 0 || Nodes[Table[i] - 1].Key == key) return &Table[i];
}

void TExact::Grow() {
  std::vector<uint32_t> old(std::max<std::size_t>(1 << 16, Table.size() * 2), 0);
  old.swap(Table);
  for (uint32_t v : old)
    if (v != 0) *Slot(Nodes[v - 1].Key) = v;
}

// The key must not be in the table yet, and its segment must be the last `length` entries of
// Requests.
void TExact::Add(const TKey& key, int32_t g, uint32_t parent, uint32_t length, int32_t bound) {
  if (static_cast<int64_t>(Nodes.size()) >= MaxStates) {
    Full = true;
    return;
  }
  // Grows before Slot is called, since growing moves the entries: 65536 slots serve 32768 nodes,
  // and the next one doubles the table.
  if ((Nodes.size() + 1) * 2 > Table.size()) Grow();
  *Slot(key) = static_cast<uint32_t>(Nodes.size() + 1);
  Nodes.push_back({key, parent, static_cast<uint32_t>(Requests.size() - length), static_cast<uint16_t>(g),
                   static_cast<uint8_t>(length)});
  Push(static_cast<uint32_t>(Nodes.size() - 1), g, bound);
}

void TExact::Offer(const TKey& key, int32_t g, uint32_t parent, const std::vector<int8_t>& segment, int32_t bound) {
  // A node keeps its segment length in 8 bits and its start in Requests in 32.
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
  // The cheaper way replaces the old one in the same node. The old queue entry stays behind, and
  // Run skips it because its g no longer matches.
  node.Parent = parent;
  node.Segment = static_cast<uint32_t>(Requests.size() - segment.size());
  node.Length = static_cast<uint8_t>(segment.size());
  node.G = static_cast<uint16_t>(g);
  Push(found - 1, g, bound);
}

// Follows parents back to the root, whose parent is kNone and whose segment is empty, collecting
// requests last to first.
std::vector<int32_t> TExact::PlanTo(uint32_t index) const {
  std::vector<int32_t> plan;
  for (uint32_t n = index; n != kNone; n = Nodes[n].Parent)
    for (int32_t i = Nodes[n].Length - 1; i >= 0; --i) plan.push_back(Requests[Nodes[n].Segment + i]);
  std::reverse(plan.begin(), plan.end());
  return plan;
}

}  // namespace mazesolver

// The exact search: best-first over whole snake positions, cut by the board's lower bound, which
// proves a plan shortest or finds a shorter one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "solver_board.h"

namespace mazesolver {

// A snake position packed: the eaten mask, the tail cell and two bits of heading per segment.
struct TKey {
  uint64_t Eaten = 0;
  uint64_t Dirs[2] = {0, 0};
  uint16_t Tail = 0;
  uint8_t Cells = 0;
  bool operator==(const TKey&) const = default;
};
constexpr std::size_t kMaxKeyCells = 65;

// Best-first by steps taken plus the lower bound, each snake position kept once with the fewest
// steps that reach it; anything that cannot beat the best plan known is never stored. When the
// queue runs dry below that plan's length, nothing shorter exists.
class TExact {
 public:
  TExact(TBoard& board, int64_t maxStates) : Board(board), MaxStates(maxStates) {}

  // best: the shortest plan known (may be empty, with limit the steps allowed + 1). True when the
  // search finished; best then holds a shortest plan.
  bool Run(std::vector<int32_t>& best, int32_t limit);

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
  void Push(uint32_t index, int32_t g, int32_t bound);

  uint32_t* Slot(const TKey& key);

  void Grow();

  void Add(const TKey& key, int32_t g, uint32_t parent, uint32_t length, int32_t bound);

  void Offer(const TKey& key, int32_t g, uint32_t parent, const std::vector<int8_t>& segment, int32_t bound);

  std::vector<int32_t> PlanTo(uint32_t index) const;
};

}  // namespace mazesolver

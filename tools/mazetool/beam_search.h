// The beam search: the best few snake positions of each step count, widened until a plan turns up.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "solver_board.h"

namespace mazesolver {

// Keeps the best few states of each step count. Ranked by pills eaten, with only a quick bound to
// cut hopeless states, or by the full lower bound on the steps still needed; ties go by a hash.
class TBeam {
 public:
  enum TRanking { rkPills, rkBound };

  // perPlace: how many states of one bucket may share the head's cell, heading and pills eaten
  // (0 for any number), so that bodies a little apart do not crowd out other ways.
  TBeam(TBoard& board, int32_t width, TRanking ranking, int32_t maxSteps, int32_t perPlace = 0)
      : Board(board), Width(width), Ranking(ranking), MaxSteps(maxSteps), PerPlace(perPlace) {}

  std::vector<int32_t> Run();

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

  void Expand(const TState& s, int32_t node, int32_t t, std::vector<std::vector<TState>>& buckets);

  static uint64_t HashOf(const TState& s);

  void Prune(std::vector<TState>& bucket) const;
};

}  // namespace mazesolver

// The beam search's rounds, expansion and pruning.
#include "beam_search.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace mazesolver {

// Buckets are worked in step order: Prune thins the states reached after t steps, and Expand files
// their successors under their own step counts. Returns the requests in playing order, or an empty
// plan when nothing cleared the maze within MaxSteps.
std::vector<int32_t> TBeam::Run() {
  TState root;
  root.Snake = Board.RootSnake;
  root.Hash = HashOf(root);
  std::vector<std::vector<TState>> buckets(MaxSteps + 1);
  buckets[0].push_back(std::move(root));
  for (int32_t t = 0; t <= MaxSteps && t < BestSteps; ++t) {
    std::vector<TState>& bucket = buckets[t];
    Prune(bucket);
    for (TState& s : bucket) {
      // Tested again because BestSteps may have dropped since the state was filed. Buckets go by
      // rising step count, so a hash already in Expanded was reached in no more steps than this.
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
  // Gathered from the end and then turned round: segments 1 2 and 3 are collected as 3 2 1 and
  // come out as 1 2 3.
  std::vector<int32_t> plan(BestSegment.rbegin(), BestSegment.rend());
  for (int32_t n = BestParent; n >= 0; n = Nodes[n].Parent)
    plan.insert(plan.end(), Nodes[n].Segment.rbegin(), Nodes[n].Segment.rend());
  std::reverse(plan.begin(), plan.end());
  return plan;
}

void TBeam::Expand(const TState& s, int32_t node, int32_t t, std::vector<std::vector<TState>>& buckets) {
  TOption options[3];
  const int32_t n = Board.MoveOptions(options);
  for (int32_t i = 0; i < n; ++i) {
    std::vector<int8_t> segment;
    // With MaxSteps 100, BestSteps 80 and t 30 this is 49, for a total of 79, one under the best
    // plan.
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
        succ.Place =
            Mix(leg.Eaten, static_cast<uint64_t>(Pos(Board.Game.HeadX, Board.Game.HeadY)) * 4 + Board.Game.HeadDir);
        buckets[steps].push_back(std::move(succ));
      }
    }
    // The next option must start from the position that Run loaded, so the successor's snake and
    // head are read before this.
    Board.Undo(leg.Steps);
  }
}

uint64_t TBeam::HashOf(const TState& s) {
  uint64_t h = Mix(0, s.Eaten);
  for (uint16_t p : s.Snake) h = Mix(h, p);
  return h;
}

void TBeam::Prune(std::vector<TState>& bucket) const {
  std::sort(bucket.begin(), bucket.end(), [this](const TState& a, const TState& b) {
    if (Ranking == rkBound && a.Bound != b.Bound) return a.Bound < b.Bound;
    // The hash as last key also puts equal states side by side, as std::unique needs.
    return a.Pills != b.Pills ? a.Pills > b.Pills : a.Hash < b.Hash;
  });
  bucket.erase(
      std::unique(bucket.begin(), bucket.end(), [](const TState& a, const TState& b) { return a.Hash == b.Hash; }),
      bucket.end());
  if (PerPlace > 0) {
    std::unordered_map<uint64_t, int32_t> seen;
    std::size_t kept = 0;
    // Compacts in place, best first: with Width 3 and PerPlace 2, places A A A B keep A A B.
    for (std::size_t i = 0; i < bucket.size() && static_cast<int32_t>(kept) < Width; ++i)
      if (++seen[bucket[i].Place] <= PerPlace) {
        if (kept != i) bucket[kept] = std::move(bucket[i]);
        ++kept;
      }
    bucket.resize(kept);
  }
  if (static_cast<int32_t>(bucket.size()) > Width) bucket.resize(Width);
}

}  // namespace mazesolver

// Finding plans: the beam searches, then the exact search, on a game of the solver's own. Every
// move is made by the real StepSnake on the real grid and taken back from a journal of the cells
// it can touch, so the search cannot drift from the game; every plan handed out is replayed once
// more from the start.
#include "solver.h"

#include <algorithm>
#include <memory>

#include "beam_search.h"
#include "exact_search.h"
#include "game.h"
#include "solver_board.h"

using namespace mazesolver;

namespace {

bool StartsLevel(TGame& game, const uint8_t* record) {
  if (!game.LoadMazeRecord(record)) return false;
  game.PrepareSnake();
  return true;
}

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

// Checking a packed maze record against the rules that the loader and the movement rely on.
#include "maze_check.h"

#include "playfield.h"

// Fixed by hand rather than derived, so a maze that gains or loses a pill needs its entry changed
// too: maze 12 is entry 11 and must hold 57.
const int32_t MazePillCounts[LevelCount] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 41,
                                            57, 42, 42, 40, 52, 32, 43, 55, 55, 53, 40};

namespace {

std::string CellName(int32_t x, int32_t y) {
  std::string name(1, '(');  // built up piece by piece: GCC 12 warns falsely on "(" + std::string
  name += std::to_string(x);
  name += ", ";
  name += std::to_string(y);
  name += ')';
  return name;
}

bool IsWallCode(int32_t c) { return c >= tcWallFirst && c <= tcWallLast; }
// What the flood may enter; snake codes are not free, so the body blocks it like a wall.
bool IsFreeCode(int32_t c) { return c == tcEmpty || c == tcPill; }

struct TExpectedSnakeCell {
  int32_t X, Y, Code;
};
constexpr TExpectedSnakeCell StartSnake[] = {
    {8, 20, int32_t{tcTail} + dirRight}, {9, 20, tcBody}, {10, 20, tcBody}, {11, 20, int32_t{tcHead} + dirRight}};

}  // namespace

// An empty result means the record passed. After the header, problems are collected rather than
// stopping at the first. The maze number must be 1 to LevelCount, because it indexes
// MazePillCounts unchecked.
std::vector<std::string> CheckRecord(const TLevelBytes& record, int32_t maze) {
  std::vector<std::string> errors;
  const std::string label = "maze " + std::to_string(maze);
  auto fail = [&](const std::string& what) { errors.push_back(label + ": " + what); };
  auto failAt = [&](int32_t x, int32_t y, const std::string& what) {
    errors.push_back(label + ", cell " + CellName(x, y) + ": " + what);
  };

  // PackRecord writes the same header whatever the tiles, so packing an all-zero maze gives the
  // bytes to compare with.
  const TLevelBytes expectedHeader = PackRecord(TMazeCodes{});
  for (int32_t i = 0; i < LevelTileDataOffset; ++i)
    if (record[i] != expectedHeader[i]) {
      fail("header byte " + std::to_string(i) + " is " + std::to_string(record[i]) + ", expected " +
           std::to_string(expectedHeader[i]));
      return errors;  // the tile bytes cannot be trusted to lie where we look
    }

  // Coordinates count from 1 and are not checked here, so neighbours must pass inside() first.
  // Cell (12, 20) is tile byte 19 * 19 + 11 = 372.
  auto code = [&](int32_t x, int32_t y) -> int32_t {
    return record[LevelTileDataOffset + (y - 1) * MazeWidth + (x - 1)];
  };
  auto inside = [](int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= MazeWidth && y <= MazeHeight; };

  int32_t pills = 0;
  for (int32_t y = 1; y <= MazeHeight; ++y)
    for (int32_t x = 1; x <= MazeWidth; ++x) {
      const int32_t c = code(x, y);
      // The range is spelled out in the message, so it has to change along with tcCodeCount.
      if (c >= tcCodeCount) failAt(x, y, "tile code " + std::to_string(c) + " is not 0 to 26");
      if (c == tcPill) ++pills;
      if (IsWallCode(c)) {
        int32_t arms = 0;
        // Cells beyond the edge count as no wall. A wall with only left and right neighbours gets
        // arms 1 + 4 = 5, which calls for piece 4.
        for (int32_t d = dirLeft; d <= dirDown; ++d) {
          const int32_t nx = x + DirDX[d], ny = y + DirDY[d];
          if (inside(nx, ny) && IsWallCode(code(nx, ny))) arms |= 1 << d;
        }
        if (c != WallCodeForArms(arms))
          failAt(x, y,
                 "wall piece " + std::to_string(c) + " should be " + std::to_string(WallCodeForArms(arms)) +
                     " to join exactly its wall neighbours");
        // Walls are thin lines: the cross piece would mean a solid block, which the mazes never use.
        if (arms == 15) failAt(x, y, "wall cell walled in on all four sides (no solid blocks)");
      }
      // Set even when the code is wrong, so a bad start cell is not reported a second time as a
      // stray snake code.
      bool expectedSnake = false;
      for (const TExpectedSnakeCell& s : StartSnake)
        if (s.X == x && s.Y == y) {
          expectedSnake = true;
          if (c != s.Code)
            failAt(x, y, "holds " + std::to_string(c) + ", the start snake needs " + std::to_string(s.Code));
        }
      if (!expectedSnake && IsSnakeCode(c))
        failAt(x, y, "snake code " + std::to_string(c) + " outside the start snake");
    }
  // The cell ahead of the head; even a pill is refused here.
  if (code(12, 20) != tcEmpty) failAt(12, 20, "must be empty floor so the first step goes straight on");
  if (pills != MazePillCounts[maze - 1])
    fail(std::to_string(pills) + " pills, expected " + std::to_string(MazePillCounts[maze - 1]));

  // Flood from the head through free cells.
  bool reached[MazeHeight + 2][MazeWidth + 2] = {};
  std::vector<std::pair<int32_t, int32_t>> todo{{11, 20}};
  while (!todo.empty()) {
    // Copied, not referenced, since pop_back destroys the element.
    const auto [x, y] = todo.back();
    todo.pop_back();
    for (int32_t d = dirLeft; d <= dirDown; ++d) {
      const int32_t nx = x + DirDX[d], ny = y + DirDY[d];
      if (!inside(nx, ny) || reached[ny][nx] || !IsFreeCode(code(nx, ny))) continue;
      // Marked when pushed, so no cell enters the list twice and the loop ends.
      reached[ny][nx] = true;
      todo.push_back({nx, ny});
    }
  }
  for (int32_t y = 1; y <= MazeHeight; ++y)
    for (int32_t x = 1; x <= MazeWidth; ++x) {
      const bool ring = x == 1 || y == 1 || x == MazeWidth || y == MazeHeight;
      // Only free cells are ever marked, so walls on the ring pass.
      if (reached[y][x] && ring) failAt(x, y, "reachable cell on the outer ring");
      if (!reached[y][x] && code(x, y) == tcPill) failAt(x, y, "pill out of the snake's reach");
    }
  return errors;
}

// The built-in mazes: packed as the loader expects, keeping every rule, and each one clearable.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "levels.h"
#include "maze_check.h"
#include "maze_one.h"
#include "maze_source.h"
#include "playfield.h"
#include "solver.h"

namespace {

// The source directory is compiled in, so the test finds the file whatever its working directory
// is.
const std::string MazesPath = std::string(ZUMBRAX_SOURCE_DIR) + "/resources/mazes.txt";

const uint8_t* Record(int32_t maze) { return LevelTable + (maze - 1) * LevelRecordSize; }

// The built-in table is constant, so tests that damage a record work on this copy.
TLevelBytes RecordBytes(int32_t maze) {
  TLevelBytes r;
  std::copy(Record(maze), Record(maze) + LevelRecordSize, r.begin());
  return r;
}

// Coordinates count from 1 and the row length is fixed at 19, so (2, 2) is 20 bytes after the
// first tile. The result is a reference through which callers change the record; the position is
// not checked.
uint8_t& TileByte(TLevelBytes& r, int32_t x, int32_t y) { return r[LevelTileDataOffset + (y - 1) * 19 + (x - 1)]; }

// One broken cell can raise several errors, so this accepts the text anywhere in the list, and as
// part of a longer message.
bool AnyErrorContains(const std::vector<std::string>& errors, const std::string& text) {
  for (const std::string& e : errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(MazeSource, DerivesMaze1sWallPiecesFromItsWallLayout) {
  const TMazeBook book = ReadMazeFile(MazesPath);
  ASSERT_TRUE(book.Errors.empty()) << book.Errors.front();
  ASSERT_EQ(book.Mazes.size(), 22u);
  const TMazeCodes codes = MazeCodes(book.Mazes[0]);
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 19; ++x)
      EXPECT_EQ(codes[y][x], Maze1Codes[y][x]) << "cell (" << x + 1 << ", " << y + 1 << ")";
}

TEST(MazeSource, WallPieceArmsFollowTheArmTable) {
  struct TCase {
    int32_t Code;
    int32_t Arms;
  };
  // Each arm is one bit, placed by its direction number: left 1, up 2, right 4, down 8. Right and
  // down together are therefore 12.
  constexpr int32_t L = 1 << dirLeft, U = 1 << dirUp, R = 1 << dirRight, D = 1 << dirDown;
  // The 16 entries cover every combination of four arms exactly once, so checking both functions
  // against them also shows that each undoes the other.
  const TCase cases[] = {{1, R | D},         {2, U | D},     {3, U | R}, {4, L | R}, {5, L | R | U}, {6, L | R | D},
                         {7, U | R | D | L}, {8, U | D | R}, {9, L | D}, {10, R},    {11, U | L},    {12, U},
                         {13, U | D | L},    {14, L},        {15, 0},    {16, D}};
  for (const TCase& c : cases) {
    EXPECT_EQ(WallCodeForArms(c.Arms), c.Code) << "arms " << c.Arms;
    EXPECT_EQ(ArmsOfWallCode(c.Code), c.Arms) << "code " << c.Code;
  }
}

TEST(LevelTable, HoldsTwentyTwoRecordsWithTheFixedHeader) {
  // 22 records of 40 header bytes plus 19 * 21 = 399 tiles make 22 * 439 = 9658.
  EXPECT_EQ(sizeof LevelTable, 9658u);
  for (int32_t maze = 1; maze <= LevelCount; ++maze)
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(Record(maze)[i], Header[i]) << "maze " << maze << " byte " << i;
}

TEST(LevelTable, Record1HoldsMaze1RowAfterRow) {
  // The tiles follow the header row by row without gaps. The last one is at 40 + 20 * 19 + 18 =
  // 438, the final byte of the record.
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 19; ++x) ASSERT_EQ(Record(1)[40 + y * 19 + x], Maze1Codes[y][x]);
}

TEST(LevelTable, LevelsBinInTheBuildTreeHoldsTheSameBytes) {
  std::ifstream in(std::string(ZUMBRAX_BINARY_DIR) + "/levels.bin", std::ios::binary);
  ASSERT_TRUE(in) << "levels.bin missing";
  // The stream buffer iterators take every byte as it is, where formatted reading would skip
  // whitespace values. The extra parentheses keep the line from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), sizeof LevelTable);
  // Plain char may be signed, so the cast is needed before a byte is compared with the unsigned
  // table.
  for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(static_cast<uint8_t>(bytes[i]), LevelTable[i]) << i;
}

TEST(CheckRecord, AcceptsEveryBuiltInMaze) {
  for (int32_t maze = 1; maze <= LevelCount; ++maze) {
    const std::vector<std::string> errors = CheckRecord(RecordBytes(maze), maze);
    // Calling front() on an empty list would be undefined, but the streamed message is evaluated
    // only when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST(CheckRecord, NamesTheBrokenRuleAndTheCell) {
  struct TCase {
    const char* What;
    // A plain function pointer is enough because the lambdas below capture nothing; one that did
    // capture would not convert.
    void (*Break)(TLevelBytes&);
    const char* Message;
  };
  // Head codes run from 18 in the order left, up, right, down, so the second head facing up is 19,
  // the start snake's own is 20 and the one turned left is 18. Cell (2, 2) is empty floor in maze
  // 1, which is why a pill there raises the count from 40 to 41.
  const TCase cases[] = {
      {"pill in a walled-in pocket", [](TLevelBytes& r) { TileByte(r, 4, 4) = tcPill; },
       "maze 1, cell (4, 4): pill out of the snake's reach"},
      {"gap in the outer wall",
       [](TLevelBytes& r) {
         TileByte(r, 1, 2) = tcEmpty;
         TileByte(r, 1, 1) = 4;  // keep the pieces next to it drawn right
         TileByte(r, 1, 3) = 16;
       },
       "maze 1, cell (1, 2): reachable cell on the outer ring"},
      {"wall piece without an arm to its neighbour", [](TLevelBytes& r) { TileByte(r, 3, 3) = 2; },
       "maze 1, cell (3, 3): wall piece 2 should be 1"},
      {"second head", [](TLevelBytes& r) { TileByte(r, 2, 2) = int32_t{tcHead} + dirUp; },
       "maze 1, cell (2, 2): snake code 19 outside the start snake"},
      {"snake facing left", [](TLevelBytes& r) { TileByte(r, 11, 20) = int32_t{tcHead} + dirLeft; },
       "maze 1, cell (11, 20): holds 18, the start snake needs 20"},
      {"pill right ahead of the head", [](TLevelBytes& r) { TileByte(r, 12, 20) = tcPill; },
       "cell (12, 20): must be empty floor"},
      {"one pill too many", [](TLevelBytes& r) { TileByte(r, 2, 2) = tcPill; }, "maze 1: 41 pills, expected 40"},
      {"tile code out of range", [](TLevelBytes& r) { TileByte(r, 2, 2) = 27; },
       "cell (2, 2): tile code 27 is not 0 to 26"},
      {"wider maze in the header", [](TLevelBytes& r) { r[LowByteOf(RecordWidthAt)] = 20; },
       "header byte 11 is 20, expected 19"},
  };
  for (const TCase& c : cases) {
    TLevelBytes r = RecordBytes(1);
    // The untouched record must pass first; otherwise the expected message could come from
    // something other than the change made by the case.
    ASSERT_TRUE(CheckRecord(r, 1).empty());
    c.Break(r);
    const std::vector<std::string> errors = CheckRecord(r, 1);
    EXPECT_TRUE(AnyErrorContains(errors, c.Message))
        << c.What << ": got " << (errors.empty() ? std::string("no error") : errors.front());
  }
}

TEST(ParseMazeSource, ReportsBadSourcesWithTheirLine) {
  // The row is 19 wall characters and a line break, 20 in all. The edits below rely on this length
  // to reach a given row.
  const std::string row = "###################\n";
  std::string maze;
  for (int32_t i = 0; i < 21; ++i) maze += row;
  struct TCase {
    const char* What;
    std::string Text;
    const char* Message;
  };
  std::string shortRow = "maze 1: A\n" + maze;
  shortRow.replace(shortRow.find(row) + 2 * row.size(), row.size(), "##\n");
  std::string badChar = "maze 1: A\n" + maze;
  badChar[badChar.find(row) + 5] = 'x';
  const TCase cases[] = {
      {"short row", shortRow, "m:4: maze 1, row 3: 2 characters, expected 19"},
      {"unknown character", badChar, "m:2: maze 1, cell (6, 1): unknown character 'x'"},
      {"too few rows", "maze 1: A\n" + row + row, "m:1: maze 1: 2 rows, expected 21"},
      {"same number twice", "maze 1: A\n" + maze + "maze 1: B\n" + maze, "maze 1 already given at line 1"},
      {"missing maze", "maze 1: A\n" + maze, "m: maze 22 is missing"},
      {"number out of range", "maze 23: A\n" + maze, "maze 23: number must be 1 to 22"},
      {"stray text", "hello\n", "m:1: expected a heading"},
      {"nameless maze", "maze 2:\n" + maze, "maze 2 has no name"},
  };
  for (const TCase& c : cases) {
    // No case supplies all 22 mazes, so errors about missing ones accompany the error looked for.
    // The second argument is the name that the messages start with.
    const TMazeBook book = ParseMazeSource(c.Text, "m");
    EXPECT_TRUE(AnyErrorContains(book.Errors, c.Message))
        << c.What << ": got " << (book.Errors.empty() ? std::string("no error") : book.Errors.front());
  }
}

// The tool still checks the sound mazes of a source with a broken one, so it must know which is which.
TEST(ParseMazeSource, MarksOnlyTheMazeWithABadRowAsBroken) {
  std::string maze;
  for (int32_t i = 0; i < 21; ++i) maze += "###################\n";
  std::string bad = maze;
  bad[3] = '?';
  const TMazeBook book = ParseMazeSource("maze 1: A\n" + maze + "maze 2: B\n" + bad, "m");
  // A maze with a bad row stays in the book and is only marked, so the sound one keeps its place
  // beside it.
  ASSERT_EQ(book.Mazes.size(), 2u);
  EXPECT_FALSE(book.Mazes[0].Broken);
  EXPECT_TRUE(book.Mazes[1].Broken);
}

// The game-cycle tests replay these plans, so check them against the real rules step by step here.
TEST(SolveMaze, ClearsEveryMazeWithin290Steps) {
  TGame game;
  for (int32_t maze = 1; maze <= LevelCount; ++maze) {
    const std::vector<int32_t> plan = SolveMaze(maze);
    ASSERT_FALSE(plan.empty()) << "maze " << maze << " has no plan";
    EXPECT_LE(plan.size(), 290u) << "maze " << maze;
    // The order matters: loading keeps the old cells' directions and animations, so the reset has
    // to clear what the previous maze left, and PrepareSnake can find the snake only once the
    // cells are loaded.
    game.ResetModel();
    game.LoadMaze(maze);
    game.PrepareSnake();
    std::size_t step = 0;
    for (; step < plan.size(); ++step) {
      game.StepSnake(plan[step]);
      // The pills are checked before the trap, because a snake that eats the last pill in a dead
      // end has still cleared the maze. Leaving here keeps step at the index of the clearing step,
      // so step + 1 equals the plan's size only if no requests are left over. Running out of plan
      // makes it one too many.
      if (game.CountPills() == 0) break;
      ASSERT_FALSE(game.IsTrapped()) << "maze " << maze << ": trapped after step " << step + 1;
    }
    EXPECT_EQ(step + 1, plan.size()) << "maze " << maze << ": the plan does not end as the last pill goes";
    EXPECT_EQ(game.CountPills(), 0) << "maze " << maze;
  }
}

// The catalogue is written by the thorough search, which takes minutes, so here its printed plans
// are played back instead: each must clear its maze in exactly the steps the table gives.
TEST(MazeCatalogue, EveryPrintedPlanClearsItsMazeInTheTablesSteps) {
  std::ifstream in(std::string(ZUMBRAX_SOURCE_DIR) + "/docs/mazes.md");
  ASSERT_TRUE(in) << "docs/mazes.md missing";
  std::map<int32_t, int32_t> steps;
  std::map<int32_t, std::string> plans;
  int32_t section = 0;
  bool inPlan = false;
  for (std::string line; std::getline(in, line);) {
    int32_t maze = 0, pills = 0, count = 0;
    char name[64];
    // The name is read up to the next bar and cut at 63 characters, which leaves room for the
    // terminating null. Only a row that yields all four values counts, so the table's heading and
    // rule lines fall through.
    if (std::sscanf(line.c_str(), "| %d | %63[^|]| %d | %d |", &maze, name, &pills, &count) == 4) {
      steps[maze] = count;
    } else if (std::sscanf(line.c_str(), "## Maze %d:", &maze) == 1) {
      section = maze;
    } else if (line == "Plan:") {
      // Indexing creates an empty entry, and that entry is what lets the next fence line open a
      // plan for this section.
      plans[section];
    } else if (line == "```" && plans.count(section) && (inPlan || plans[section].empty())) {
      // A fence opens a plan only after "Plan:" and while nothing has been collected, and closes
      // the one being read. Other fenced blocks in a section, before that line or after a filled
      // plan, are passed over.
      inPlan = !inPlan;
    } else if (inPlan) {
      // A plan may be wrapped over several lines; they are joined without the line breaks.
      plans[section] += line;
    }
  }
  for (int32_t maze = 1; maze <= LevelCount; ++maze) {
    // Both maps are checked with count() first, since indexing a missing maze would quietly create
    // an empty plan or zero steps.
    ASSERT_TRUE(steps.count(maze) && plans.count(maze)) << "maze " << maze << " has no steps or no plan";
    std::vector<int32_t> plan;
    for (char c : plans[maze]) {
      const char* request = std::strchr("LURD", c);
      // strchr also matches the terminating null of its string, so a null character has to be
      // ruled out separately. A dot means no key.
      ASSERT_TRUE(c == '.' || (c != '\0' && request)) << "maze " << maze << ": request '" << c << "'";
      plan.push_back(c == '.' ? -1 : static_cast<int32_t>(request - "LURD"));
    }
    EXPECT_EQ(ReplayPlan(Record(maze), plan), steps[maze]) << "maze " << maze;
  }
  // Found once by exhaustive search; a weaker solver must not write a longer one back.
  EXPECT_LE(steps[1], 199);
}

// A loop along the bottom with two dead-end spurs off it.
TEST(SolveRecord, FindsAPlanOnlyWhileAtMostOnePillLiesInADeadEnd) {
  // Rows 18 and 20 are joined at columns 2 and 18 to form the loop. The spurs rise from row 18 at
  // columns 5 and 13 and end at row 16. The snake starts in row 20 with its head at (11, 20),
  // facing right.
  const std::vector<std::string> loop = {
      "###################", "###################", "###################", "###################", "###################",
      "###################", "###################", "###################", "###################", "###################",
      "###################", "###################", "###################", "###################", "###################",
      "####.#######.######", "####.#######.######", "#.................#", "#.###############.#", "#......T==>.......#",
      "###################"};
  struct TCase {
    const char* What;
    std::vector<std::pair<int32_t, int32_t>> Pills;
    bool Solvable;
    int32_t Shortest;  // counted by hand: the snake cannot turn back, so it goes round the loop
  };
  // The first case adds up to 7 + 2 + 2 + 14 + 2 + 1 = 28 steps. In the second, the way from (3,
  // 20) to (5, 18) is right 15, up 2 and left 13, so 28 + 30 + 2 = 60. The spur has to come last
  // because the snake cannot get out again.
  const TCase cases[] = {
      // Right 7, up 2, left 2 to (16, 18); on left 14, down 2, right 1.
      {"pills in the loop only", {{3, 20}, {16, 18}}, true, 28},
      // (3, 20) after 28 as above; once more round to (5, 18) in 30, up the spur 2.
      {"one pill at the end of a spur, eaten last", {{3, 20}, {5, 16}}, true, 60},
      // Whichever spur the snake eats first shuts it in with the other pill left.
      {"pills at the ends of both spurs", {{5, 16}, {13, 16}}, false, 0},
  };
  for (const TCase& c : cases) {
    TMazeSource maze;
    maze.Rows = loop;
    // Cells are given as (x, y) from 1, while the rows are indexed from 0 with y first.
    for (const auto& [x, y] : c.Pills) maze.Rows[y - 1][x - 1] = 'o';
    const TLevelBytes r = PackRecord(MazeCodes(maze));
    const std::vector<int32_t> plan = SolveRecord(r.data());
    EXPECT_EQ(!plan.empty(), c.Solvable) << c.What;
    if (!plan.empty()) {
      EXPECT_EQ(ReplayPlan(r.data(), plan), static_cast<int32_t>(plan.size())) << c.What;
    }
    // The thorough search ends with nothing shorter left, also when there is nothing at all.
    const TBestPlan best = BestPlan(r.data());
    EXPECT_TRUE(best.Shortest) << c.What;
    // An unsolvable maze gives an empty plan, which matches the 0 in its case.
    EXPECT_EQ(static_cast<int32_t>(best.Plan.size()), c.Shortest) << c.What;
    if (!best.Plan.empty()) {
      EXPECT_EQ(ReplayPlan(r.data(), best.Plan), c.Shortest) << c.What;
    }
  }
}

TEST(SolveRecord, LeavesTheModelAsItFoundIt) {
  TGame game;
  game.LoadMaze(2);
  game.PrepareSnake();
  // One step takes the snake off its start position, so a model that had been loaded afresh would
  // differ from the values noted next.
  game.StepSnake(-1);
  const int32_t headX = game.HeadX, pills = game.CountPills();
  const int32_t code = game.Playfield.Cell(game.HeadX, game.HeadY).Code;
  // Solving another maze than the loaded one makes leftovers visible, as maze 1's cells or snake
  // would replace those of maze 2.
  ASSERT_FALSE(SolveMaze(1).empty());
  EXPECT_EQ(game.HeadX, headX);
  EXPECT_EQ(game.CountPills(), pills);
  EXPECT_EQ(game.Playfield.Cell(game.HeadX, game.HeadY).Code, code);
}

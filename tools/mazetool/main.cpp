// mazetool: packs the maze sources into the built-in level table, checks them, solves them
// with the game's own movement rules and writes the maze catalogue.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "maze_check.h"
#include "maze_source.h"
#include "playfield.h"
#include "solver.h"

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  mazetool pack <mazes.txt> <levels.bin> <level_table.cpp>\n"
               "  mazetool check <mazes.txt>\n"
               "  mazetool solve <mazes.txt> [maze ...] [--beam N] [--widest N]\n"
               "  mazetool solve <mazes.txt> [maze ...] --best [--widest N] [--states N]\n"
               "  mazetool doc <mazes.txt> <mazes.md> [--widest N] [--states N] [--jobs N]\n"
               "  mazetool plans <mazes.md> <plans.cpp>\n";
  return 2;
}

// Parses and checks; prints every problem, also of the sound mazes when others are broken.
// False when anything is wrong.
bool LoadAndCheck(const std::string& path, std::vector<TLevelBytes>& records, TMazeBook& book) {
  book = ReadMazeFile(path);
  for (const std::string& e : book.Errors) std::cerr << e << "\n";
  bool ok = book.Errors.empty();
  for (const TMazeSource& m : book.Mazes) {
    if (m.Broken) continue;
    records.push_back(PackRecord(MazeCodes(m)));
    for (const std::string& e : CheckRecord(records.back(), m.Number)) {
      std::cerr << path << ":" << m.Line << ": " << e << "\n";
      ok = false;
    }
  }
  return ok;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << path << ": cannot be written\n";
    return false;
  }
  return true;
}

std::string PlanText(const std::vector<int32_t>& plan) {
  std::string s;
  for (int32_t r : plan) s += r < 0 ? '.' : "LURD"[r];
  return s;
}

std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + "\n";
  return out;
}

std::string Fixed(double value, int digits) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(digits);
  s << value;
  return s.str();
}

// Reads "<flag> N" (N >= least) out of the arguments; the rest stay in order. False when N is missing or bad.
bool TakeNumber(std::vector<std::string>& args, const std::string& flag, int32_t& value, int32_t least = 1) {
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] == flag) {
      if (i + 1 >= args.size()) return false;
      char* end = nullptr;
      const long v = std::strtol(args[i + 1].c_str(), &end, 10);
      if (*end != '\0' || v < least || v > INT32_MAX) return false;
      value = static_cast<int32_t>(v);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return true;
    }
  return true;
}

// The search width options: --beam N to start with, --widest N to widen up to when nothing is found.
bool TakeSearchOptions(std::vector<std::string>& args, TSolveOptions& options) {
  if (!TakeNumber(args, "--beam", options.BeamWidth)) return false;
  options.WidestBeam = std::max(options.WidestBeam, options.BeamWidth);
  return TakeNumber(args, "--widest", options.WidestBeam);
}

int Pack(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  std::vector<TLevelBytes> records;
  TMazeBook book;
  if (!LoadAndCheck(args[0], records, book)) return 1;
  std::string bin;
  for (const TLevelBytes& r : records) bin.append(reinterpret_cast<const char*>(r.data()), r.size());
  return WriteFile(args[1], bin) && WriteFile(args[2], LevelTableSource(records)) ? 0 : 1;
}

int Check(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::vector<TLevelBytes> records;
  TMazeBook book;
  if (!LoadAndCheck(args[0], records, book)) return 1;
  std::cout << records.size() << " mazes keep every rule\n";
  return 0;
}

// Takes "--flag" out of the arguments; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  const auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// The thorough search's options: --widest N for the widest beam, --states N for the exact search.
bool TakeBestOptions(std::vector<std::string>& args, TBestPlanOptions& options) {
  int32_t states = static_cast<int32_t>(std::min<int64_t>(options.ExactStates, INT32_MAX));
  if (!TakeNumber(args, "--widest", options.WidestBeam) || !TakeNumber(args, "--states", states, 0)) return false;
  options.ExactStates = states;
  return true;
}

// The thorough search with its time on stderr: what the catalogue gives.
TBestPlan TimedBestPlan(const TLevelBytes& record, int32_t maze, const TBestPlanOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  TBestPlan best = BestPlan(record.data(), options);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cerr << "maze " << maze << ": "
            << (best.Plan.empty() ? std::string("no plan") : std::to_string(best.Plan.size()) + " steps")
            << (best.Shortest ? ", shortest" : ", none under " + std::to_string(best.AtLeast)) << ", "
            << best.ExactStates << " states, " << Fixed(took.count(), 1) << " s\n";
  return best;
}

int Solve(std::vector<std::string> args) {
  TSolveOptions options;
  TBestPlanOptions bestOptions;
  const bool thorough = TakeFlag(args, "--best");
  if (thorough ? !TakeBestOptions(args, bestOptions) : !TakeSearchOptions(args, options)) return Usage();
  if (args.empty()) return Usage();
  std::vector<TLevelBytes> records;
  TMazeBook book;
  if (!LoadAndCheck(args[0], records, book)) return 1;
  std::vector<int32_t> mazes;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const int32_t n = std::atoi(args[i].c_str());
    if (n < 1 || n > LevelCount) {
      std::cerr << "no maze " << args[i] << "\n";
      return 2;
    }
    mazes.push_back(n);
  }
  if (mazes.empty())
    for (int32_t n = 1; n <= LevelCount; ++n) mazes.push_back(n);
  int failed = 0;
  for (int32_t n : mazes) {
    const std::vector<int32_t> plan =
        thorough ? TimedBestPlan(records[n - 1], n, bestOptions).Plan : SolveRecord(records[n - 1].data(), options);
    if (plan.empty()) {
      std::cout << "maze " << n << ": no plan within " << options.MaxSteps << " steps\n";
      ++failed;
    } else {
      std::cout << "maze " << n << ": " << plan.size() << " steps " << PlanText(plan) << "\n";
    }
  }
  return failed == 0 ? 0 : 1;
}

// Two characters a cell so the picture comes out roughly square; walls as box-drawing pipes.
std::string Picture(const TMazeCodes& codes) {
  static const char* const pieces[17] = {"",  "┌", "│", "└", "─", "┴", "┬", "┼", "├",
                                         "┐", "╶", "┘", "╵", "┤", "╴", "·", "╷"};
  std::string out;
  for (int32_t y = 0; y < MazeHeight; ++y) {
    std::string line;
    for (int32_t x = 0; x < MazeWidth; ++x) {
      const int32_t c = codes[y][x];
      if (c >= tcWallFirst && c <= tcWallLast) {
        line += pieces[c];
        line += (ArmsOfWallCode(c) & 1 << dirRight) ? "─" : " ";
      } else if (c == tcPill) {
        line += "o ";
      } else if (c >= tcTail) {  // tail and body join the cell to their right
        line += "==";
      } else if (c >= tcHead) {
        line += "> ";
      } else {
        line += "  ";
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::vector<int32_t> PlanFromText(const std::string& text) {
  std::vector<int32_t> plan;
  for (char c : text) {
    const char* at = std::strchr("LURD", c);
    plan.push_back(c == '.' || at == nullptr ? -1 : static_cast<int32_t>(at - "LURD"));
  }
  return plan;
}

// The thorough search on every maze, `jobs` mazes at a time, each in a child process that hands
// its result back through a pipe: a search that runs out of memory takes only itself down.
std::vector<TBestPlan> BestPlans(const std::vector<TLevelBytes>& records, const TBestPlanOptions& options,
                                 int32_t jobs) {
  struct TChild {
    pid_t Pid;
    int Pipe;
    std::size_t Maze;
  };
  std::vector<TBestPlan> plans(records.size());
  std::vector<TChild> running;
  const auto finishOne = [&] {
    int status = 0;
    const pid_t pid = wait(&status);
    const auto it = std::find_if(running.begin(), running.end(), [pid](const TChild& c) { return c.Pid == pid; });
    if (it == running.end()) return;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(it->Pipe, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(it->Pipe);
    std::istringstream in(text);
    int shortest = 0;
    std::string plan;
    TBestPlan& best = plans[it->Maze];
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in >> shortest >> best.ExactStates >> best.AtLeast >> plan) {
      best.Shortest = shortest != 0;
      if (plan != "-") best.Plan = PlanFromText(plan);
    }
    running.erase(it);
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    while (static_cast<int32_t>(running.size()) >= jobs) finishOne();
    int fds[2];
    std::cout.flush();
    std::cerr.flush();
    if (pipe(fds) != 0) {
      std::cerr << "mazetool: no pipe for maze " << i + 1 << "\n";
      continue;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const TBestPlan best = TimedBestPlan(records[i], static_cast<int32_t>(i + 1), options);
      const std::string text = std::to_string(best.Shortest ? 1 : 0) + " " + std::to_string(best.ExactStates) + " " +
                               std::to_string(best.AtLeast) + " " +
                               (best.Plan.empty() ? std::string("-") : PlanText(best.Plan)) + "\n";
      std::cerr.flush();
      const bool written = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
      _exit(written ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      plans[i] = TimedBestPlan(records[i], static_cast<int32_t>(i + 1), options);
      continue;
    }
    running.push_back({pid, fds[0], i});
  }
  while (!running.empty()) finishOne();
  return plans;
}

int Doc(std::vector<std::string> args) {
  TBestPlanOptions options;
  int32_t jobs = 4;
  if (!TakeBestOptions(args, options) || !TakeNumber(args, "--jobs", jobs) || args.size() != 2) return Usage();
  std::vector<TLevelBytes> records;
  TMazeBook book;
  if (!LoadAndCheck(args[0], records, book)) return 1;
  std::ostringstream md;
  md << "# The built-in mazes\n\n"
        "Written by `mazetool doc` from `resources/mazes.txt`; do not edit by hand.\n"
        "Steps: the shortest clearing plan found with the game's own movement rules, one step per cell; "
        "at 10 steps a second the first round's 40 seconds allow 400. "
        "The search: beams up to "
     << options.WidestBeam << " wide, then an exact best-first search over whole snake positions (at most "
     << options.ExactStates
     << " of them) for anything shorter. Shortest: \"yes\" when that search ran to the end, "
        "so no shorter clear exists; when it ran out of room first, the length below which it had "
        "ruled out every clear.\n"
        "Each maze's plan below is one request per step (L, U, R, D, or . for no key); "
        "the tests replay every one with the real rules.\n\n"
        "| Maze | Name | Pills | Steps | Shortest |\n|---|---|---|---|---|\n";
  const std::vector<TBestPlan> plans = BestPlans(records, options, jobs);
  bool ok = true;
  for (const TMazeSource& m : book.Mazes) {
    const TBestPlan& best = plans[m.Number - 1];
    ok = ok && !best.Plan.empty();
    md << "| " << m.Number << " | " << m.Name << " | " << MazePillCounts[m.Number - 1] << " | "
       << (best.Plan.empty() ? std::string("none found") : std::to_string(best.Plan.size())) << " | "
       << (best.Shortest ? std::string("yes") : "none under " + std::to_string(best.AtLeast)) << " |\n";
  }
  for (const TMazeSource& m : book.Mazes) {
    const std::vector<int32_t>& plan = plans[m.Number - 1].Plan;
    md << "\n## Maze " << m.Number << ": " << m.Name << "\n\n"
       << MazePillCounts[m.Number - 1] << " pills, cleared in "
       << (plan.empty() ? std::string("(no plan found)") : std::to_string(plan.size()) + " steps") << ".\n\n```\n"
       << Picture(MazeCodes(m)) << "```\n";
    if (!plan.empty()) md << "\nPlan:\n\n```\n" << Wrapped(PlanText(plan), 60) << "```\n";
  }
  if (!WriteFile(args[1], md.str())) return 1;
  if (!ok) std::cerr << "some mazes have no plan within " << options.MaxSteps << " steps\n";
  return ok ? 0 : 1;
}

// The catalogue's plans as the game's data (CataloguePlans, for the demo), taken from the
// catalogue that `doc` wrote: solving again at build time would take minutes.
int Plans(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  std::ifstream in(args[0]);
  if (!in) {
    std::cerr << args[0] << ": cannot be read\n";
    return 1;
  }
  std::vector<std::string> plans;
  std::string line;
  int fences = 0;
  bool inPlan = false;
  while (std::getline(in, line)) {
    if (line.rfind("## Maze ", 0) == 0) {
      plans.emplace_back();
      inPlan = false;
      fences = 0;
    } else if (!plans.empty() && line == "Plan:") {
      inPlan = true;
    } else if (inPlan && line == "```") {
      inPlan = ++fences < 2;
    } else if (inPlan && fences == 1) {
      plans.back() += line;
    }
  }
  if (plans.size() != static_cast<size_t>(LevelCount)) {
    std::cerr << args[0] << ": " << plans.size() << " plans, not " << LevelCount << "\n";
    return 1;
  }
  std::ostringstream cpp;
  cpp << "// Written by mazetool plans from the maze catalogue; do not edit.\n"
         "#include \"demo_replay.h\"\n\n"
         "const char* const CataloguePlans[LevelCount] = {\n";
  for (const std::string& p : plans) cpp << "    \"" << p << "\",\n";
  cpp << "};\n";
  return WriteFile(args[1], cpp.str()) ? 0 : 1;
}

}  // namespace
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "pack") return Pack(args);
  if (command == "check") return Check(args);
  if (command == "solve") return Solve(args);
  if (command == "doc") return Doc(args);
  if (command == "plans") return Plans(args);
  return Usage();
}

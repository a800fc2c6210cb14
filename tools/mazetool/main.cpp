// mazetool: packs the maze sources into the built-in level table, checks them, solves them
// with the game's own movement rules and writes the maze catalogue.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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
               "  mazetool doc <mazes.txt> <mazes.md> [--beam N]\n";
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

// Reads "<flag> N" (N >= 1) out of the arguments; the rest stay in order. False when N is missing or bad.
bool TakeNumber(std::vector<std::string>& args, const std::string& flag, int32_t& value) {
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] == flag) {
      if (i + 1 >= args.size()) return false;
      value = std::atoi(args[i + 1].c_str());
      if (value < 1) return false;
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

int Solve(std::vector<std::string> args) {
  TSolveOptions options;
  if (!TakeSearchOptions(args, options) || args.empty()) return Usage();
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
    const std::vector<int32_t> plan = SolveRecord(records[n - 1].data(), options);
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

// Beam search does not always find shorter plans when wider, so try widths from narrow to wide.
std::vector<int32_t> ShortestPlan(const TLevelBytes& record, int32_t widest) {
  std::vector<int32_t> best;
  for (int32_t beam = 64;; beam *= 4) {
    TSolveOptions o;
    o.BeamWidth = std::min(beam, widest);
    o.WidestBeam = o.BeamWidth;
    const std::vector<int32_t> plan = SolveRecord(record.data(), o);
    if (!plan.empty() && (best.empty() || plan.size() < best.size())) best = plan;
    if (beam >= widest) return best;
  }
}

int Doc(std::vector<std::string> args) {
  int32_t widest = 4096;
  if (!TakeNumber(args, "--beam", widest) || args.size() != 2) return Usage();
  std::vector<TLevelBytes> records;
  TMazeBook book;
  if (!LoadAndCheck(args[0], records, book)) return 1;
  std::ostringstream md;
  md << "# The built-in mazes\n\n"
        "Written by `mazetool doc` from `resources/mazes.txt`; do not edit by hand.\n"
        "Steps: the shortest clearing plan the solver found (beam widths 64 to "
     << widest
     << ") with the game's own movement rules, one step per cell; "
        "at 10 steps a second the first round's 40 seconds allow 400.\n\n"
        "| Maze | Name | Pills | Steps |\n|---|---|---|---|\n";
  std::vector<std::size_t> steps;
  bool ok = true;
  for (const TMazeSource& m : book.Mazes) {
    const std::vector<int32_t> plan = ShortestPlan(records[m.Number - 1], widest);
    ok = ok && !plan.empty();
    steps.push_back(plan.size());
    md << "| " << m.Number << " | " << m.Name << " | " << MazePillCounts[m.Number - 1] << " | "
       << (plan.empty() ? std::string("none found") : std::to_string(plan.size())) << " |\n";
  }
  for (const TMazeSource& m : book.Mazes) {
    md << "\n## Maze " << m.Number << ": " << m.Name << "\n\n"
       << MazePillCounts[m.Number - 1] << " pills, cleared in "
       << (steps[m.Number - 1] ? std::to_string(steps[m.Number - 1]) + " steps" : std::string("(no plan found)"))
       << ".\n\n```\n"
       << Picture(MazeCodes(m)) << "```\n";
  }
  if (!WriteFile(args[1], md.str())) return 1;
  if (!ok) std::cerr << "some mazes have no plan within " << TSolveOptions{}.MaxSteps << " steps\n";
  return ok ? 0 : 1;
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
  return Usage();
}

// The maze sources: readable 19 x 21 character pictures, turned into the game's level records.
// Wall pieces are never typed; they follow from which neighbours are walls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "levels.h"

inline constexpr int32_t MazeWidth = 19;
inline constexpr int32_t MazeHeight = 21;

struct TMazeSource {
  int32_t Number = 0;  // 1..LevelCount
  std::string Name;
  int32_t Line = 0;               // line of the heading in the source file, for messages
  std::vector<std::string> Rows;  // MazeHeight rows of MazeWidth characters
  bool Broken = false;            // a row of it has errors; it cannot be packed
};

struct TMazeBook {
  std::vector<TMazeSource> Mazes;  // in maze number order once parsed without errors
  std::vector<std::string> Errors;
};

using TLevelBytes = TLevelRecord;

// Reads the whole source text; every problem found lands in Errors, prefixed with file and line.
TMazeBook ParseMazeSource(const std::string& text, const std::string& fileName);
TMazeBook ReadMazeFile(const std::string& path);

// Wall piece code (1..16) for a wall cell whose wall neighbours are given by arms, a mask of
// 1 << direction bits.
int32_t WallCodeForArms(int32_t arms);
// Arms of a wall piece code, the inverse of WallCodeForArms.
int32_t ArmsOfWallCode(int32_t code);

// Tile codes of one maze, row by row: codes[y - 1][x - 1].
using TMazeCodes = std::array<std::array<uint8_t, MazeWidth>, MazeHeight>;
TMazeCodes MazeCodes(const TMazeSource& maze);
TLevelBytes PackRecord(const TMazeCodes& codes);

// The C++ source of the built-in table, the records of all mazes back to back.
std::string LevelTableSource(const std::vector<TLevelBytes>& records);

// The rules every built-in maze keeps: the record header, one straight snake at the start,
// every pill within reach, nothing reachable on the outer ring, the pill count, the wall pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maze_source.h"

// Pills each maze must hold, indexed by maze number - 1.
extern const int32_t MazePillCounts[LevelCount];

// Every broken rule of one packed record, as messages naming the maze and the cell.
std::vector<std::string> CheckRecord(const TLevelBytes& record, int32_t maze);

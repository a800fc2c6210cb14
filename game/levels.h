// The built-in mazes and their time limits, the loader that unpacks one into the grid,
// and the setup scan that finds the snake at the start of a life.
#pragma once

#include <cstdint>

inline constexpr int32_t LevelCount = 22;
inline constexpr int32_t LevelRecordSize = 439;
inline constexpr int32_t LevelTileDataOffset = 40;

// Byte layout of one record; the header integers are big-endian.
struct TLevelRecord {
  uint8_t Bytes[LevelRecordSize];
};
static_assert(sizeof(TLevelRecord) == LevelRecordSize);

extern const int32_t LevelTimes[LevelCount];
// 22 records back to back; generated from the maze sources at build time.
extern const uint8_t LevelTable[LevelCount * LevelRecordSize];

// Unpacks a record into the grid. A record that would not fit the grid or reads past its
// own bytes is refused (false) and nothing is written.
bool LoadMazeRecord(const uint8_t* record);
// n: maze number 1..LevelCount.
void LoadMaze(int32_t n);
void PrepareSnake();

// Level selection: levels go on for ever, each round of the mazes 5 s shorter.
int32_t MazeNumberForLevel(int32_t level);
int32_t TimeLimitForLevel(int32_t level);

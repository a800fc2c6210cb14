// The built-in mazes and their time limits. The loader that unpacks one into the grid and the
// setup scan that finds the snake at the start of a life are TGame's.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t LevelCount = 22;

// One maze of LevelTable: a header of big-endian 32-bit fields, then one tile byte per cell, row
// after row. The loader reads a field by its lowest byte only.
inline constexpr int32_t LevelRecordSize = 439;
using TLevelRecord = std::array<uint8_t, LevelRecordSize>;
// Where each header field starts.
inline constexpr int32_t RecordTileDataOffsetAt = 0;  // where the tile bytes start: 40
inline constexpr int32_t RecordFormatAt = 4;          // 1; not read
inline constexpr int32_t RecordWidthAt = 8;
inline constexpr int32_t RecordHeightAt = 12;
inline constexpr int32_t RecordTagAt = 16;  // 16 bytes of text; not read
inline constexpr int32_t RecordTagSize = 16;
inline constexpr int32_t RecordReserved1At = 32;  // 1; not read
inline constexpr int32_t RecordReserved2At = 36;  // 0; not read
constexpr int32_t LowByteOf(int32_t field) { return field + 3; }
// The tile data offset of every shipped record: right after the header.
inline constexpr int32_t LevelTileDataOffset = 40;

extern const int32_t LevelTimes[LevelCount];
// 22 records back to back; generated from the maze sources at build time.
extern const uint8_t LevelTable[LevelCount * LevelRecordSize];

// Level selection: levels go on for ever, each round of the mazes 5 s shorter.
int32_t MazeNumberForLevel(int32_t level);
int32_t TimeLimitForLevel(int32_t level);

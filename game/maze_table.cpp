// Loading a built-in maze by number.
#include "levels.h"

void LoadMaze(int32_t n) { LoadMazeRecord(LevelTable + (n - 1) * LevelRecordSize); }

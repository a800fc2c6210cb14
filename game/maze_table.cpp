// Loading a built-in maze by number.
#include "game.h"
#include "levels.h"

void TGame::LoadMaze(int32_t n) { LoadMazeRecord(LevelTable + (n - 1) * LevelRecordSize); }

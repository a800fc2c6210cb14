// How the snake moves: it follows corridors, turns by itself at bends and waits at forks.
#pragma once

#include <cstdint>

// request: a direction, or -1 for none. Moves the snake one cell or leaves it standing.
void StepSnake(int32_t request);
// Makes (x, y) the head facing dir; unless enteredCode was a pill the tail follows.
void AdvanceHead(int32_t x, int32_t y, int32_t dir, int32_t enteredCode);
void AdvanceTail();
// No free neighbour around the head.
bool IsTrapped();

// The demo: the maze catalogue's shortest plans, one maze after the other, made into a replay by
// playing them headless as a player holding each step's key would.
#pragma once

#include <string>
#include <vector>

class TGame;

#include "levels.h"
#include "replay_file.h"

// One request per snake step (L, U, R, D or . for none) per maze; generated from docs/mazes.md.
extern const char* const CataloguePlans[LevelCount];

// Plays the plans from Start Game, maze after maze, through a game clock (the countdown's second
// after every 20th tick), and ends as the maze after the last one begins. Starts from `game` with
// no key held and no pause, shows nothing meanwhile and leaves it as after a replay (LeaveReplay
// on its screen).
TReplay PlansReplay(TGame& game, const std::vector<std::string>& plans);
TReplay DemoReplay(TGame& game);

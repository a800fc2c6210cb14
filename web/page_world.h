// The page's world-hall client, told by the page's shell host when a game starts and ends.
#pragma once

#include <cstdint>
#include <string>

void PageWorldGameStarted();
void PageWorldGameEnded(const std::string& replayText, int32_t score);

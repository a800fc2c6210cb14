// The game's name, version and the About box's texts, for both front ends.
#pragma once

#include "game_text.h"

inline constexpr const char* GameName = "zUMbRAX";
inline constexpr const char* GameVersion = ZUMBRAX_VERSION;
inline constexpr const char* GameVersionDate = "(02/02/97)";
inline constexpr const char* AboutCaption = GAME_TEXT("zumbrax", "About zUMbRAX ...");
inline constexpr const char* AboutVersionLabel = GAME_TEXT("zumbrax", "Version:");
inline constexpr const char* AboutBitsLabel = GAME_TEXT("zumbrax", "32 bit");
inline constexpr const char* AboutOkCaption = GAME_TEXT("zumbrax", "&Ok");

// The help file's topics.
inline constexpr int HelpTopic = 999;
inline constexpr int HowToPlayTopic = 1000;

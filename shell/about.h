// The game's name, version and the About box's texts, for both front ends.
#pragma once

inline constexpr const char* GameName = "zUMbRAX";
inline constexpr const char* GameVersion = ZUMBRAX_VERSION;
inline constexpr const char* GameVersionDate = "(02/02/97)";
inline constexpr const char* AboutCaption = "About zUMbRAX ...";
inline constexpr const char* AboutVersionLabel = "Version:";
inline constexpr const char* AboutBitsLabel = "32 bit";
inline constexpr const char* AboutOkCaption = "&Ok";

// The help file's topics.
inline constexpr int HelpTopic = 999;
inline constexpr int HowToPlayTopic = 1000;

// Reading and writing the settings file.
#include "settings.h"

#include "cycle.h"
#include "ini_file.h"
#include "playfield.h"

namespace {
constexpr const char* kSection = "main";
constexpr int32_t kDefaultPlace = 20;
constexpr int32_t kDefaultHiScore = 2000;
}  // namespace

int32_t HiScoreCheck(int32_t n) {
  int32_t x = 0;
  // For 2000 the codes 50, 48, 48, 48 XOR to 2, so the check is 4; digit codes stay below 128, so
  // the square cannot overflow.
  for (char c : std::to_string(n)) x ^= static_cast<unsigned char>(c);
  return x * x;
}

void ReadSettings(const std::string& path, TWindowPlace& window) {
  const TIniFile ini(path);
  window.Left = ini.ReadInteger(kSection, "Left", kDefaultPlace);
  window.Top = ini.ReadInteger(kSection, "Top", kDefaultPlace);
  const int32_t score = ini.ReadInteger(kSection, "hiscore", kDefaultHiScore);
  // With neither key in the file, both defaults agree and the check below passes with 2000.
  const int32_t stored = ini.ReadInteger(kSection, "hi2", HiScoreCheck(kDefaultHiScore));
  SetHiScore(HiScoreCheck(score) == stored ? score : kDefaultHiScore);
}

void WriteSettings(const std::string& path, const TWindowPlace& window) {
  // Read again now, not at start-up, so lines another copy of the game wrote meanwhile stay.
  TIniFile ini(path);
  ini.WriteInteger(kSection, "Left", window.Left);
  ini.WriteInteger(kSection, "Top", window.Top);
  // ReadSettings asks for this key and the next in lower case, so the round trip relies on
  // TIniFile ignoring case in key names.
  ini.WriteInteger(kSection, "HiScore", HiScore);
  ini.WriteInteger(kSection, "Hi2", HiScoreCheck(HiScore));
  ini.UpdateFile();
}

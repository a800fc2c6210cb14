// Reading and writing the settings file.
#include "settings.h"

#include "ini_file.h"
#include "translations.h"

namespace {

constexpr const char* kKeysKeys[4] = {"KeysLeft", "KeysUp", "KeysRight", "KeysDown"};

constexpr const char* kSection = "main";

TIniFile Open(const TSettingsFile& file) { return TIniFile(file.Path, file.ReadFrom); }

// The high score as the start-up reads it: the default where the file holds none, or where its
// check value does not hold.
int32_t ReadHiScore(const TIniFile& ini) {
  const int32_t fallback = TSettings().HiScore;
  const int32_t score = ini.ReadInteger(kSection, "hiscore", fallback);
  const int32_t stored = ini.ReadInteger(kSection, "hi2", HiScoreCheck(fallback));
  return HiScoreCheck(score) == stored ? score : fallback;
}

// A high score that the file itself holds and whose check value holds; a default is none.
bool StoredHiScore(const TIniFile& ini, int32_t& score) {
  // Two different defaults give the same answer only where the file has a number there.
  if (ini.ReadInteger(kSection, "hiscore", 0) != ini.ReadInteger(kSection, "hiscore", 1)) return false;
  score = ini.ReadInteger(kSection, "hiscore", 0);
  return ReadHiScore(ini) == score;
}

}  // namespace

int32_t HiScoreCheck(int32_t n) {
  int32_t x = 0;
  for (char c : std::to_string(n)) x ^= static_cast<unsigned char>(c);
  return x * x;
}

TSettings ReadSettings(const TSettingsFile& file) {
  // What a write killed half way left is gone before anything is read.
  RemoveLeftovers(file.Path);
  const TIniFile ini = Open(file);
  TSettings settings;
  settings.Window.Left = ini.ReadInteger(kSection, "Left", settings.Window.Left);
  settings.Window.Top = ini.ReadInteger(kSection, "Top", settings.Window.Top);
  const int32_t zoom = ini.ReadInteger(kSection, "Zoom", MinZoom);
  settings.Window.Zoom = zoom >= MinZoom && zoom <= MaxZoom ? zoom : MinZoom;
  // A number read back the same under two defaults is there.
  settings.Window.ZoomStored = zoom == ini.ReadInteger(kSection, "Zoom", MinZoom + 1);
  const int32_t state = ini.ReadInteger(kSection, "WindowState", WindowStateNormal);
  settings.Window.State = state >= WindowStateNormal && state <= WindowStateFullScreen ? state : WindowStateNormal;
  settings.HiScore = ReadHiScore(ini);
  settings.Sound = ini.ReadInteger(kSection, "Sound", 1) != 0;
  const std::string language = ini.ReadString(kSection, "Language", "");
  if (language == SystemLanguageCode)
    settings.Language = language;
  else
    for (const TLanguageInfo& info : Languages())
      if (language == info.Code) settings.Language = language;
  std::array<std::string, 4> keys;
  for (int d = 0; d < 4; ++d) keys[d] = ini.ReadString(kSection, kKeysKeys[d], "");
  settings.Keys = ParseKeyBindings(keys);
  const int32_t volume = ini.ReadInteger(kSection, "Volume", -1);
  if (volume >= 0 && volume <= 100) settings.Volume = volume;
  const int32_t ask = ini.ReadInteger(kSection, "AskBeforeNewGame", -1);
  if (ask == 0 || ask == 1) settings.AskBeforeNewGame = ask == 1;
  return settings;
}

bool ReadStoredHiScore(const TSettingsFile& file, int32_t& score) { return StoredHiScore(Open(file), score); }

void WriteSettings(const TSettingsFile& file, const TSettings& settings) {
  // Merged under the writers' lock with what is there now, not at start-up, so the lines and a
  // better score another copy of the game wrote meanwhile stay, even when both quit at once.
  TIniFile ini = Open(file);
  ini.Update([&settings](TIniFile& now) {
    int32_t hiScore = settings.HiScore;
    if (int32_t stored = 0; StoredHiScore(now, stored) && stored > hiScore) hiScore = stored;
    now.WriteInteger(kSection, "Left", settings.Window.Left);
    now.WriteInteger(kSection, "Top", settings.Window.Top);
    now.WriteInteger(kSection, "HiScore", hiScore);
    now.WriteInteger(kSection, "Hi2", HiScoreCheck(hiScore));
    now.WriteInteger(kSection, "Zoom", settings.Window.Zoom);
    now.WriteInteger(kSection, "WindowState", settings.Window.State);
    now.WriteInteger(kSection, "Sound", settings.Sound ? 1 : 0);
    if (settings.Language) now.WriteString(kSection, "Language", *settings.Language);
    if (settings.Keys)
      for (int d = 0; d < 4; ++d) now.WriteString(kSection, kKeysKeys[d], FormatDirectionKeys(*settings.Keys, d));
    if (settings.Volume) now.WriteInteger(kSection, "Volume", *settings.Volume);
    if (settings.AskBeforeNewGame) now.WriteInteger(kSection, "AskBeforeNewGame", *settings.AskBeforeNewGame ? 1 : 0);
  });
}

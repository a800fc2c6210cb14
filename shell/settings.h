// The settings kept between runs: the main window's place and the high score, guarded by a
// check value so that an edited score is not believed. They live beside the program where that
// folder can keep them (a portable copy), else in the user's own settings folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "folders.h"
#include "key_bindings.h"

// The zoom the window can be shown at, on top of the screen's own scale.
inline constexpr int32_t MinZoom = 1;
inline constexpr int32_t MaxZoom = 4;

// "WindowState": how the window was shown when the player quit.
inline constexpr int32_t WindowStateNormal = 0;
inline constexpr int32_t WindowStateMaximized = 1;
inline constexpr int32_t WindowStateFullScreen = 2;

// What the main window keeps of itself: its restored (neither minimised, maximised nor full
// screen) left and top edges on the screen, the zoom the player chose, and its state. Read and
// written together with the high score.
struct TWindowSettings {
  int32_t Left = 20;
  int32_t Top = 20;
  int32_t Zoom = MinZoom;
  bool ZoomStored = false;  // read: the file held a zoom (a first start chooses one that fits)
  int32_t State = WindowStateNormal;
};

struct TSettings {
  TWindowSettings Window;
  int32_t HiScore = 2000;
  bool Sound = true;  // View > Sound
  // View > Language: a language's code ("de"), or "system" for the system's. Read: none where the
  // file holds no known one, so the system's applies; written only where set, so a line this
  // copy does not understand stays as it is.
  std::optional<std::string> Language;
  // The preferences, the same way: read where the file holds a good value, else none and the
  // default applies; written only where set. The steering keys ("KeysLeft" ... "KeysDown", each
  // "N,Left"), all four or none; the effects' loudness in percent ("Volume", 0 to 100, default
  // 100); whether Start Game asks before it drops a game in play ("AskBeforeNewGame", 0 or 1,
  // default 0).
  std::optional<TKeyBindings> Keys;
  std::optional<int32_t> Volume;
  std::optional<bool> AskBeforeNewGame;
};

inline constexpr int32_t DefaultVolume = 100;

// The codes "Language" takes besides the languages' own.
inline constexpr const char* SystemLanguageCode = "system";

// The check value of a high score: the XOR of its decimal digits' character codes, squared.
int32_t HiScoreCheck(int32_t n);

// The window's place, zoom and state, the high score and the sound switch from the file; anything
// missing or not a number gets its default silently (20, 20, 1, normal, 2000, on), a zoom outside
// 1 to 4 is 1, a state other than 0 to 2 is normal, a high score whose check value does not match
// is 2000, and Sound is off only at 0. A temporary file of a write killed half way goes first
// (RemoveLeftovers).
TSettings ReadSettings(const TSettingsFile& file);

// The high score that the file itself holds with its check value; false where it holds none
// (a default is none) or one that is not believed.
bool ReadStoredHiScore(const TSettingsFile& file, int32_t& score);

// Writes Left, Top, HiScore, Hi2, Zoom, WindowState, Sound and (where set) Language and the
// preferences into section "main", all in one replacement of the file; every other line stays. The file is read again
// under the writers' lock: a believed high score above ours there (another copy of the game closed meanwhile, or at the
// same moment) is the one kept. Throws EIniFileException
// ("Unable to write to <path>: <reason>"), the old file intact.
void WriteSettings(const TSettingsFile& file, const TSettings& settings);

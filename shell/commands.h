// Every command of the game's menus, once: both front ends build their menus and their shortcut
// maps from this table, the desktop into its menu items, the page into its menu bar and keys.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Virtual key codes the commands and the pause rule name, as both front ends report keys.
inline constexpr uint16_t vkEscape = 27;
inline constexpr uint16_t vkF10 = 121;
inline constexpr uint16_t vkF11 = 122;
inline constexpr uint16_t vkNumpadAdd = 107;
inline constexpr uint16_t vkOemPlus = 187;   // "=" on the US layout
inline constexpr uint16_t vkOemMinus = 189;  // "-" on the US layout
inline constexpr uint16_t vkShift = 16;
inline constexpr uint16_t vkControl = 17;
inline constexpr uint16_t vkAlt = 18;

// Modifier bits, the desktop's own (ssShift, ssAlt, ssCtrl), so its key events pass as they are.
inline constexpr uint8_t kmShift = 1;
inline constexpr uint8_t kmAlt = 2;
inline constexpr uint8_t kmCtrl = 4;
// Not a modifier: the key's press is the keyboard's auto-repeat.
inline constexpr uint8_t kmRepeat = 0x80;

enum class TCommandId : uint8_t {
  StartGame,
  Pause,
  Quit,
  WatchLastGame,
  WatchReplay,
  SaveLastGameAs,
  CopyLink,
  Share,
  WatchDemo,
  HallOfFame,
  RaceBest,
  RaceHallRow,
  RaceFile,
  CopyRaceLink,
  ClearGhost,
  ZoomIn,
  ZoomOut,
  ActualSize,
  FullScreen,
  Sound,
  Help,
  HowToPlay,
  About,
};
inline constexpr int CommandCount = static_cast<int>(TCommandId::About) + 1;

enum class TMenuId : uint8_t { File, Game, View, Help };
inline constexpr int MenuCount = 4;

// A menu inside a menu, for the commands a front end shows nested (the desktop); a front end
// without nested menus shows them in the menu itself.
enum class TSubmenuId : uint8_t { None, RaceGhost };

// Which front end shows a command: some are one side's by nature (Quit closes a window; the page
// hands out links).
inline constexpr uint8_t onDesktop = 1;
inline constexpr uint8_t onPage = 2;
inline constexpr uint8_t onBoth = onDesktop | onPage;

struct TKeyChord {
  uint16_t Key = 0;  // 0: none
  uint8_t Mods = 0;
  friend constexpr bool operator==(TKeyChord, TKeyChord) = default;
};

struct TCommand {
  TCommandId Id;
  TMenuId Menu;
  // The page's name of it, for its menu items and its other scripts.
  const char* Name;
  // English; "&" marks the access key. Translations look these up as they stand.
  const char* Caption;
  // The first is the one a menu shows.
  std::array<TKeyChord, 2> Shortcuts;
  // The page's plain-letter key beside them, which every browser leaves to a page.
  TKeyChord PageKey;
  uint8_t Where;
  bool Checkable;
  // The menu within Menu it sits in, where a front end nests them.
  TSubmenuId Submenu = TSubmenuId::None;
};

// In menu order within each menu.
std::span<const TCommand> Commands();
const TCommand& CommandOf(TCommandId id);
// The command a page name stands for; false for no such name.
bool CommandNamed(const std::string& name, TCommandId& id);
const char* MenuCaption(TMenuId menu);
// Null for TSubmenuId::None.
const char* SubmenuCaption(TSubmenuId submenu);
// "Ctrl+S", "F11", "Ctrl++": how a menu writes a shortcut.
std::string ChordText(TKeyChord chord);
// A caption without its access-key marks.
std::string PlainCaption(const char* caption);

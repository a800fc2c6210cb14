// The menus' commands, their captions and their shortcuts.
#include "commands.h"

#include <algorithm>

#include "game_text.h"

namespace {

// Letters and digits are given as their character codes, capitals only: 's' would be 115, which
// ChordText writes as F4.
constexpr TKeyChord Ctrl(uint16_t key) { return {key, kmCtrl}; }
constexpr TKeyChord Plain(uint16_t key) { return {key, 0}; }
// Key 0 marks an empty slot. The shell's key lookup skips such chords, so they never match a
// press.
constexpr TKeyChord None{};

using enum TCommandId;
using M = TMenuId;
using S = TSubmenuId;

// Plain letters on the page only: Ctrl+S and the like are the browser's on some systems. A is a
// steering key, so About is I; O (the sound's) is no steering key on any layout's defaults.
constexpr TCommand kCommands[] = {
    {StartGame, M::File, "start", GAME_TEXT("zumbrax", "&Start Game"), {Ctrl('S')}, Plain('S'), onBoth, false},
    {Pause, M::File, "pause", GAME_TEXT("zumbrax", "&Pause"), {Ctrl('P')}, Plain('P'), onBoth, false},
    {Quit, M::File, "quit", GAME_TEXT("zumbrax", "&Quit"), {Ctrl('Q')}, None, onDesktop, false},
    {WatchLastGame, M::Game, "watchLast", GAME_TEXT("zumbrax", "Watch &Last Game"), {}, None, onBoth, false},
    {WatchReplay, M::Game, "watchReplay", GAME_TEXT("zumbrax", "&Watch Replay..."), {}, None, onBoth, false},
    {SaveLastGameAs, M::Game, "saveLast", GAME_TEXT("zumbrax", "&Save Last Game As..."), {}, None, onBoth, false},
    {CopyLink, M::Game, "copyLink", GAME_TEXT("zumbrax", "&Copy Link"), {}, None, onPage, false},
    // Where the browser has a share sheet.
    {Share, M::Game, "share", GAME_TEXT("zumbrax", "Sh&are..."), {}, None, onPage, false},
    {WatchDemo, M::Game, "watchDemo", GAME_TEXT("zumbrax", "Watch &Demo"), {}, None, onBoth, false},
    {HallOfFame, M::Game, "hallOfFame", GAME_TEXT("zumbrax", "&Hall of Fame..."), {}, None, onBoth, false},
    // Checked: where the ghost chosen came from.
    {RaceBest, M::Game, "raceBest", GAME_TEXT("zumbrax", "Race My &Best"), {}, None, onBoth, true, S::RaceGhost},
    {RaceHallRow,
     M::Game,
     "raceHallRow",
     GAME_TEXT("zumbrax", "Race a &Hall of Fame Row..."),
     {},
     None,
     onBoth,
     true,
     S::RaceGhost},
    {RaceFile,
     M::Game,
     "raceFile",
     GAME_TEXT("zumbrax", "Race a Replay &File..."),
     {},
     None,
     onBoth,
     true,
     S::RaceGhost},
    // "Race me": the last game as a link for someone else's ghost.
    {CopyRaceLink,
     M::Game,
     "copyRaceLink",
     GAME_TEXT("zumbrax", "Copy &Race Link"),
     {},
     None,
     onPage,
     false,
     S::RaceGhost},
    {ClearGhost, M::Game, "clearGhost", GAME_TEXT("zumbrax", "&Clear Ghost"), {}, None, onBoth, false, S::RaceGhost},
    // Ctrl+= as well, the same key without Shift on most layouts.
    {ZoomIn,
     M::View,
     "zoomIn",
     GAME_TEXT("zumbrax", "Zoom &In"),
     {Ctrl(vkNumpadAdd), Ctrl(vkOemPlus)},
     None,
     onDesktop,
     false},
    {ZoomOut, M::View, "zoomOut", GAME_TEXT("zumbrax", "Zoom &Out"), {Ctrl(vkOemMinus)}, None, onDesktop, false},
    {ActualSize, M::View, "actualSize", GAME_TEXT("zumbrax", "&Actual Size"), {Ctrl('0')}, None, onDesktop, false},
    {FullScreen, M::View, "fullScreen", GAME_TEXT("zumbrax", "&Full Screen"), {Plain(vkF11)}, None, onDesktop, true},
    // M for mute; a shortcut, so the key never steers.
    {Sound, M::View, "sound", GAME_TEXT("zumbrax", "&Sound"), {Ctrl('M')}, Plain('O'), onBoth, true},
    {Help, M::Help, "help", GAME_TEXT("zumbrax", "&Help"), {Ctrl('H')}, Plain('H'), onBoth, false},
    {HowToPlay, M::Help, "howToPlay", GAME_TEXT("zumbrax", "How to P&lay"), {Ctrl('L')}, Plain('L'), onBoth, false},
    {About, M::Help, "about", GAME_TEXT("zumbrax", "&About ..."), {Ctrl('A')}, Plain('I'), onBoth, false},
};
// The table's size comes from its rows, so a command added to the enum without a row, or the
// reverse, stops the build. CommandCount is taken from About, which must therefore stay the last
// enumerator.
static_assert(std::size(kCommands) == CommandCount);

// Checks at compile time that row i holds the command with value i. The size check alone would let
// two swapped rows through, and CommandOf would then return the wrong command. Since the table's
// order is also the menu order, moving an item in a menu means moving its enumerator too.
constexpr bool InIdOrder() {
  for (int i = 0; i < CommandCount; ++i)
    if (static_cast<int>(kCommands[i].Id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "CommandOf indexes the table by id");

}  // namespace

// The span views a table with static storage, so callers may keep it, and references from
// CommandOf, for the whole run.
std::span<const TCommand> Commands() { return kCommands; }

// The index is not checked: `id` must be one of the enumerators, not a number cast from outside.
const TCommand& CommandOf(TCommandId id) { return kCommands[static_cast<int>(id)]; }

// Compares the text exactly, case included, by a walk through the table. When no name matches,
// `id` keeps the value it had, so the caller must look at the result first.
bool CommandNamed(const std::string& name, TCommandId& id) {
  const auto* found =
      std::find_if(std::begin(kCommands), std::end(kCommands), [&](const TCommand& c) { return name == c.Name; });
  if (found == std::end(kCommands)) return false;
  id = found->Id;
  return true;
}

const char* MenuCaption(TMenuId menu) {
  // Indexed by TMenuId, so the captions must stand in the enum's order. The array is local, but
  // the pointers in it are constants and stay valid after the return.
  constexpr const char* kMenus[MenuCount] = {GAME_TEXT("zumbrax", "&File"), GAME_TEXT("zumbrax", "&Game"),
                                             GAME_TEXT("zumbrax", "&View"), GAME_TEXT("zumbrax", "&Help")};
  return kMenus[static_cast<int>(menu)];
}

const char* SubmenuCaption(TSubmenuId submenu) {
  // A further submenu needs its own case here, or it gets null just as None does.
  return submenu == TSubmenuId::RaceGhost ? GAME_TEXT("zumbrax", "&Race Ghost") : nullptr;
}

// Modifiers come in a fixed order, whatever was pressed first, and other bits such as kmRepeat are
// left out. A chord with Key 0 and no modifiers gives an empty text; a key without a name here
// gives its modifiers alone.
std::string ChordText(TKeyChord chord) {
  std::string text;
  if (chord.Mods & kmCtrl) text += "Ctrl+";
  if (chord.Mods & kmAlt) text += "Alt+";
  if (chord.Mods & kmShift) text += "Shift+";
  // Function keys run from 112 (F1) to 123 (F12), so 122 gives 122 - 111 = 11, "F11". The numpad's
  // plus and the "=" key are both written "+", so both of Zoom In's shortcuts read "Ctrl++".
  const uint16_t k = chord.Key;
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
    text += static_cast<char>(k);
  else if (k == vkNumpadAdd || k == vkOemPlus)
    text += '+';
  else if (k == vkOemMinus)
    text += '-';
  else if (k >= 112 && k <= 123)
    text.append(1, 'F').append(std::to_string(k - 111));
  else if (k == vkEscape)
    text += "Esc";
  return text;
}

std::string PlainCaption(const char* caption) {
  std::string text;
  for (const char* c = caption; *c; ++c) {
    // A single "&" is dropped and the letter after it kept: "How to P&lay" becomes "How to Play".
    // Looking at c[1] stays inside the string, since at worst it is the terminator; a "&" at the
    // very end is dropped too.
    if (*c == '&' && c[1] != '&') continue;
    // Here the "&" is doubled, which stands for a real one: step over the first and copy the
    // second, so "A && B" becomes "A & B".
    if (*c == '&') ++c;
    text += *c;
  }
  return text;
}

// The menus' commands, their captions and their shortcuts.
#include "commands.h"

#include <algorithm>

namespace {

constexpr TKeyChord Ctrl(uint16_t key) { return {key, kmCtrl}; }
constexpr TKeyChord Plain(uint16_t key) { return {key, 0}; }
constexpr TKeyChord None{};

using enum TCommandId;
using M = TMenuId;

// Plain letters on the page only: Ctrl+S and the like are the browser's on some systems. A is a
// steering key, so About is I; O (the sound's) is no steering key on any layout's defaults.
constexpr TCommand kCommands[] = {
    {StartGame, M::File, "start", "&Start Game", {Ctrl('S')}, Plain('S'), onBoth, false},
    {Pause, M::File, "pause", "&Pause", {Ctrl('P')}, Plain('P'), onBoth, false},
    {Quit, M::File, "quit", "&Quit", {Ctrl('Q')}, None, onDesktop, false},
    {WatchLastGame, M::Game, "watchLast", "Watch &Last Game", {}, None, onBoth, false},
    {WatchReplay, M::Game, "watchReplay", "&Watch Replay...", {}, None, onBoth, false},
    {SaveLastGameAs, M::Game, "saveLast", "&Save Last Game As...", {}, None, onBoth, false},
    {CopyLink, M::Game, "copyLink", "&Copy Link", {}, None, onPage, false},
    // Where the browser has a share sheet.
    {Share, M::Game, "share", "Sh&are...", {}, None, onPage, false},
    {WatchDemo, M::Game, "watchDemo", "Watch &Demo", {}, None, onBoth, false},
    {HallOfFame, M::Game, "hallOfFame", "&Hall of Fame...", {}, None, onBoth, false},
    // Ctrl+= as well, the same key without Shift on most layouts.
    {ZoomIn, M::View, "zoomIn", "Zoom &In", {Ctrl(vkNumpadAdd), Ctrl(vkOemPlus)}, None, onDesktop, false},
    {ZoomOut, M::View, "zoomOut", "Zoom &Out", {Ctrl(vkOemMinus)}, None, onDesktop, false},
    {ActualSize, M::View, "actualSize", "&Actual Size", {Ctrl('0')}, None, onDesktop, false},
    {FullScreen, M::View, "fullScreen", "&Full Screen", {Plain(vkF11)}, None, onDesktop, true},
    // M for mute; a shortcut, so the key never steers.
    {Sound, M::View, "sound", "&Sound", {Ctrl('M')}, Plain('O'), onBoth, true},
    {Help, M::Help, "help", "&Help", {Ctrl('H')}, Plain('H'), onBoth, false},
    {HowToPlay, M::Help, "howToPlay", "How to P&lay", {Ctrl('L')}, Plain('L'), onBoth, false},
    {About, M::Help, "about", "&About ...", {Ctrl('A')}, Plain('I'), onBoth, false},
};
static_assert(std::size(kCommands) == CommandCount);

constexpr bool InIdOrder() {
  for (int i = 0; i < CommandCount; ++i)
    if (static_cast<int>(kCommands[i].Id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "CommandOf indexes the table by id");

}  // namespace

std::span<const TCommand> Commands() { return kCommands; }

const TCommand& CommandOf(TCommandId id) { return kCommands[static_cast<int>(id)]; }

bool CommandNamed(const std::string& name, TCommandId& id) {
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [&](const TCommand& c) { return name == c.Name; });
  if (found == std::end(kCommands)) return false;
  id = found->Id;
  return true;
}

const char* MenuCaption(TMenuId menu) {
  constexpr const char* kMenus[MenuCount] = {"&File", "&Game", "&View", "&Help"};
  return kMenus[static_cast<int>(menu)];
}

std::string ChordText(TKeyChord chord) {
  std::string text;
  if (chord.Mods & kmCtrl) text += "Ctrl+";
  if (chord.Mods & kmAlt) text += "Alt+";
  if (chord.Mods & kmShift) text += "Shift+";
  const uint16_t k = chord.Key;
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) text += static_cast<char>(k);
  else if (k == vkNumpadAdd || k == vkOemPlus) text += '+';
  else if (k == vkOemMinus) text += '-';
  else if (k >= 112 && k <= 123) text.append(1, 'F').append(std::to_string(k - 111));
  else if (k == vkEscape) text += "Esc";
  return text;
}

std::string PlainCaption(const char* caption) {
  std::string text;
  for (const char* c = caption; *c; ++c) {
    if (*c == '&' && c[1] != '&') continue;
    if (*c == '&') ++c;
    text += *c;
  }
  return text;
}

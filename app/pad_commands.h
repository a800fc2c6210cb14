// What a gamepad's controls do in the game: one table, the page's rules (web/gamepad.js) on the
// desktop. The d-pad and the stick are held as keys are held, by the key codes desktops give
// them, so the last one pressed wins among keys and pad alike.
#pragma once

#include <cstdint>

#include "direction_input.h"
#include "gamepad.h"

enum class TPadAction {
  Steer,          // held as the key `Key` is held
  StartOrPlayOn,  // Start Game when no game runs; while paused, the key `Key` pressed, which plays on
  Pause,          // the Pause command, while a game runs and is not paused
};

struct TPadBinding {
  TPadControl Control;
  TPadAction Action;
  uint16_t Key;
};

// Desktops' virtual key codes of a pad's A and menu (Start) buttons.
inline constexpr uint16_t vkPadA = 0xC3;
inline constexpr uint16_t vkPadMenu = 0xCF;

inline constexpr TPadBinding PadBindings[] = {
    {TPadControl::DPadLeft, TPadAction::Steer, vkPadLeft},
    {TPadControl::DPadUp, TPadAction::Steer, vkPadUp},
    {TPadControl::DPadRight, TPadAction::Steer, vkPadRight},
    {TPadControl::DPadDown, TPadAction::Steer, vkPadDown},
    {TPadControl::StickLeft, TPadAction::Steer, vkStickLeft},
    {TPadControl::StickUp, TPadAction::Steer, vkStickUp},
    {TPadControl::StickRight, TPadAction::Steer, vkStickRight},
    {TPadControl::StickDown, TPadAction::Steer, vkStickDown},
    {TPadControl::A, TPadAction::StartOrPlayOn, vkPadA},
    {TPadControl::Start, TPadAction::StartOrPlayOn, vkPadMenu},
    {TPadControl::Back, TPadAction::Pause, 0},
};

inline const TPadBinding* PadBindingOf(TPadControl control) {
  for (const TPadBinding& b : PadBindings)
    if (b.Control == control) return &b;
  return nullptr;
}

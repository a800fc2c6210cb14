// What a gamepad's controls do in the game, for both front ends: the desktop reads it here, the
// page as web_pad_json. The d-pad and the stick are held as keys are held, by the key codes
// desktops give them, so the last one pressed wins among keys and pad alike.
#pragma once

#include <cstdint>
#include <string>

#include "direction_input.h"

// A pad's controls by their places on a standard pad.
enum class TPadPlace : uint8_t {
  DPadLeft,
  DPadUp,
  DPadRight,
  DPadDown,
  StickLeft,
  StickUp,
  StickRight,
  StickDown,
  A,
  Start,
  Back
};

enum class TPadAction : uint8_t {
  Steer,          // held as the key `Key` is held
  StartOrPlayOn,  // Start Game when no game runs; while paused, the key `Key` pressed, which plays on
  Pause,          // the Pause command, while a game runs and is not paused
};

struct TPadBinding {
  TPadPlace Place;
  TPadAction Action;
  uint16_t Key;
  // The button's number in the browser's standard mapping; -1 for the stick, its first two axes.
  int8_t StandardButton;
};

// Desktops' virtual key codes of a pad's A and menu (Start) buttons.
inline constexpr uint16_t vkPadA = 0xC3;
inline constexpr uint16_t vkPadMenu = 0xCF;

inline constexpr TPadBinding PadBindings[] = {
    {TPadPlace::DPadLeft, TPadAction::Steer, vkPadLeft, 14},
    {TPadPlace::DPadUp, TPadAction::Steer, vkPadUp, 12},
    {TPadPlace::DPadRight, TPadAction::Steer, vkPadRight, 15},
    {TPadPlace::DPadDown, TPadAction::Steer, vkPadDown, 13},
    {TPadPlace::StickLeft, TPadAction::Steer, vkStickLeft, -1},
    {TPadPlace::StickUp, TPadAction::Steer, vkStickUp, -1},
    {TPadPlace::StickRight, TPadAction::Steer, vkStickRight, -1},
    {TPadPlace::StickDown, TPadAction::Steer, vkStickDown, -1},
    {TPadPlace::A, TPadAction::StartOrPlayOn, vkPadA, 0},
    {TPadPlace::Start, TPadAction::StartOrPlayOn, vkPadMenu, 9},
    {TPadPlace::Back, TPadAction::Pause, 0, 8},
};

inline const TPadBinding* PadBindingOf(TPadPlace place) {
  for (const TPadBinding& b : PadBindings)
    if (b.Place == place) return &b;
  return nullptr;
}

// The table for the page's script: {"bindings":[{"place":"left","action":"steer","key":205,
// "button":14},...]}; the stick's places are "stick-left" and the like, with no button.
std::string PadJson();

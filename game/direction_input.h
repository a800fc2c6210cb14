// Steering keys: the four letter keys, the arrow keys and the pads' fill the game's stack of held
// directions (TGame::DirectionKeyDown); the front ends turn their key events into those calls.
#pragma once

#include <cstdint>

// The steering keys' codes: virtual key codes, equal to the capital letters' codes, so Shift and
// Caps Lock make no difference.
inline constexpr uint16_t vkSteerLeft = 'N';
inline constexpr uint16_t vkSteerUp = 'Q';
inline constexpr uint16_t vkSteerRight = 'M';
inline constexpr uint16_t vkSteerDown = 'A';
// The arrow keys, the number pad's included, steer the same ways.
inline constexpr uint16_t vkArrowLeft = 37;
inline constexpr uint16_t vkArrowUp = 38;
inline constexpr uint16_t vkArrowRight = 39;
inline constexpr uint16_t vkArrowDown = 40;
// A gamepad's d-pad and left stick, by the virtual key codes desktops give them; the page's
// on-screen pad and its drags on the maze steer by these too, so they never let go of a key's hold.
inline constexpr uint16_t vkPadUp = 0xCB;
inline constexpr uint16_t vkPadDown = 0xCC;
inline constexpr uint16_t vkPadLeft = 0xCD;
inline constexpr uint16_t vkPadRight = 0xCE;
inline constexpr uint16_t vkStickUp = 0xD3;
inline constexpr uint16_t vkStickDown = 0xD4;
inline constexpr uint16_t vkStickRight = 0xD5;
inline constexpr uint16_t vkStickLeft = 0xD6;

// The direction a key steers, or -1 for every other key.
int32_t KeyDirection(uint16_t key);

// The letter key that steers in direction dir (0 to 3), for programs that steer by themselves.
constexpr uint16_t SteerKey(int32_t dir) {
  constexpr uint16_t keys[4] = {vkSteerLeft, vkSteerUp, vkSteerRight, vkSteerDown};
  return keys[dir];
}

// The stack of held directions.
#include "direction_input.h"

#include "game.h"

int32_t KeyDirection(uint16_t key) {
  switch (key) {
    case vkSteerLeft:
    case vkArrowLeft:
    case vkPadLeft:
    case vkStickLeft: return dirLeft;
    case vkSteerUp:
    case vkArrowUp:
    case vkPadUp:
    case vkStickUp: return dirUp;
    case vkSteerRight:
    case vkArrowRight:
    case vkPadRight:
    case vkStickRight: return dirRight;
    case vkSteerDown:
    case vkArrowDown:
    case vkPadDown:
    case vkStickDown: return dirDown;
    default: return -1;
  }
}

void TGame::ResetKeyStack() {
  KeyCount = 0;
  KeyStack[KeyCount] = -1;
}

void TGame::DirectionKeyDown(uint16_t key) {
  EndPause();
  const int32_t d = KeyDirection(key);
  if (d < 0 || d == KeyStack[KeyCount]) return;
  // Full only after releases that went astray while the window kept the keyboard (it lets go of
  // everything when it loses it): the oldest of those stale entries makes room.
  if (KeyCount == KeyStackCapacity) {
    for (int32_t i = 1; i < KeyStackCapacity; ++i) KeyStack[i] = KeyStack[i + 1];
    KeyStack[KeyCount] = d;
    return;
  }
  KeyCount += 1;
  KeyStack[KeyCount] = d;
}

void TGame::DirectionKeyUp(uint16_t key) {
  const int32_t d = KeyDirection(key);
  if (d < 0) return;
  int32_t kept = 0;
  for (int32_t i = 1; i <= KeyCount; ++i)
    if (KeyStack[i] != d) KeyStack[++kept] = KeyStack[i];
  KeyCount = kept;
}

void TGame::ReleaseAllKeys() { KeyCount = 0; }

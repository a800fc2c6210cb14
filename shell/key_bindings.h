// The keys that steer, as the player chooses them: two for each direction. A chosen key becomes
// the game's own steering key for its direction before the game clock hears of it, so the game
// and its replays know nothing of the choice. The number pad and a gamepad steer beside them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Key codes as the front ends give them: virtual key codes (capital letters and digits as their
// characters, the arrows 37 to 40).
inline constexpr uint16_t vkNumpadDown = 98;  // the number pad's arrows, with Num Lock on or off
inline constexpr uint16_t vkNumpadLeft = 100;
inline constexpr uint16_t vkNumpadRight = 102;
inline constexpr uint16_t vkNumpadUp = 104;
// A press that steers nothing and is no command, though it still ends a pause.
inline constexpr uint16_t vkNoSteering = 252;

// For each direction (left, up, right, down), its two keys; 0 for none.
struct TKeyBindings {
  std::array<std::array<uint16_t, 2>, 4> Keys{{{'N', 37}, {'Q', 38}, {'M', 39}, {'A', 40}}};
  friend bool operator==(const TKeyBindings&, const TKeyBindings&) = default;
};

// Whether a key can steer: a letter, a digit or an arrow key.
bool CanSteer(uint16_t key);

// A key's name in the settings file and the preferences ("N", "7", "Left"); empty for none.
std::string KeyName(uint16_t key);
// The key a name stands for, in any letter case; none for an unknown name.
std::optional<uint16_t> KeyOfName(std::string_view name);

// What keeps `key` from steering `direction` beside `bindings`' other keys: another direction
// or the other slot of this one has it, a command needs it, or it cannot steer; empty where
// nothing does. `slot` is the one the key would take.
std::string WhyNot(const TKeyBindings& bindings, int direction, int slot, uint16_t key);

// The direction's two keys as the settings file writes them ("N,Left"), and back: none where
// the text is not two known keys (one may be left out), or where the four directions' keys clash.
std::string FormatDirectionKeys(const TKeyBindings& bindings, int direction);
std::optional<TKeyBindings> ParseKeyBindings(const std::array<std::string, 4>& texts);

// The key the game clock is given for a pressed or released `key`: a chosen key as its
// direction's letter (N, Q, M, A), the number pad's arrows as theirs; a steering key of the game's
// that is no longer chosen as vkNoSteering; any other key as it is.
uint16_t SteeringKey(const TKeyBindings& bindings, uint16_t key);

/*
 * Turns the keys a player presses into the game's own steering keys by a table of two keys for
 * each direction, and converts that table to and from text. Directions are numbered 0 left, 1 up,
 * 2 right, 3 down throughout, and key 0 is an empty slot. Reading a table goes through KeyOfName
 * for each name and then WhyNot for each key, so stored keys obey the same rules as a single key
 * being tried.
 */
#include "key_bindings.h"

#include <cctype>

#include "direction_input.h"
#include "game_text.h"

namespace {

// In the order of key codes 37 to 40, so that a code less vkArrowLeft is the index: 39 gives
// "Right".
constexpr const char* kArrowNames[4] = {"Left", "Up", "Right", "Down"};
// Whole sentences, so each language can put the key where its grammar wants it.
constexpr const char* kTakenTexts[4] = {
    GAME_TEXT("zumbrax", "%1 steers left already."), GAME_TEXT("zumbrax", "%1 steers up already."),
    GAME_TEXT("zumbrax", "%1 steers right already."), GAME_TEXT("zumbrax", "%1 steers down already.")};

int NumpadDirection(uint16_t key) {
  switch (key) {
    case vkNumpadLeft: return 0;
    case vkNumpadUp: return 1;
    case vkNumpadRight: return 2;
    case vkNumpadDown: return 3;
    default: return -1;
  }
}

}  // namespace

bool CanSteer(uint16_t key) {
  // Capitals only: as key codes, the lower-case values are other keys, 98 ('b') being vkNumpadDown
  // and 122 ('z') F11.
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= vkArrowLeft && key <= vkArrowDown);
}

std::string KeyName(uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= vkArrowLeft && key <= vkArrowDown) return kArrowNames[key - vkArrowLeft];
  return {};
}

std::optional<uint16_t> KeyOfName(std::string_view name) {
  if (name.size() == 1) {
    // The cast matters: toupper is undefined for a negative char.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
    return std::nullopt;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string_view arrow = kArrowNames[i];
    // Comparing the lengths first keeps arrow[j] within the name.
    bool same = arrow.size() == name.size();
    for (size_t j = 0; same && j < name.size(); ++j)
      same = std::tolower(static_cast<unsigned char>(arrow[j])) == std::tolower(static_cast<unsigned char>(name[j]));
    if (same) return static_cast<uint16_t>(vkArrowLeft + i);
  }
  return std::nullopt;
}

std::string WhyNot(const TKeyBindings& bindings, int direction, int slot, uint16_t key) {
  if (key == 27) return GAME_TEXT("zumbrax", "Escape leaves full screen.");
  if (key == 122) return GAME_TEXT("zumbrax", "F11 switches full screen.");
  // Asked before CanSteer, which would also refuse these keys but with the vaguer text.
  if (NumpadDirection(key) >= 0) return GAME_TEXT("zumbrax", "The number pad steers already.");
  if (!CanSteer(key)) return GAME_TEXT("zumbrax", "This key cannot steer.");
  // The slot being filled is passed over, so a key may be put again where it already is.
  for (int d = 0; d < 4; ++d)
    for (int s = 0; s < 2; ++s)
      if ((d != direction || s != slot) && bindings.Keys[d][s] == key) {
        std::string why = kTakenTexts[d];
        why.replace(why.find("%1"), 2, KeyName(key));
        return why;
      }
  return {};
}

// With only the second slot filled the text has no comma, so ParseKeyBindings reads that key back
// into the first slot.
std::string FormatDirectionKeys(const TKeyBindings& bindings, int direction) {
  std::string text = KeyName(bindings.Keys[direction][0]);
  if (bindings.Keys[direction][1]) {
    if (!text.empty()) text += ',';
    text += KeyName(bindings.Keys[direction][1]);
  }
  return text;
}

std::optional<TKeyBindings> ParseKeyBindings(const std::array<std::string, 4>& texts) {
  TKeyBindings bindings;
  for (int d = 0; d < 4; ++d) {
    const std::string& text = texts[d];
    const size_t comma = text.find(',');
    // Without a comma `comma` is npos, and substr(0, npos) takes the whole text as the first key.
    const std::string_view parts[2] = {
        std::string_view(text).substr(0, comma),
        comma == std::string::npos ? std::string_view() : std::string_view(text).substr(comma + 1)};
    if (comma != std::string::npos && text.find(',', comma + 1) != std::string::npos) return std::nullopt;
    for (int s = 0; s < 2; ++s) {
      if (parts[s].empty()) {
        bindings.Keys[d][s] = 0;
        continue;
      }
      const auto key = KeyOfName(parts[s]);
      if (!key) return std::nullopt;
      bindings.Keys[d][s] = *key;
    }
    if (!bindings.Keys[d][0] && !bindings.Keys[d][1]) return std::nullopt;  // a direction no key steers
  }
  // Clashes wait until all four directions are read: `bindings` starts with the default keys, and
  // "M" for left would clash with the default M for right.
  for (int d = 0; d < 4; ++d)
    for (int s = 0; s < 2; ++s)
      if (bindings.Keys[d][s] && !WhyNot(bindings, d, s, bindings.Keys[d][s]).empty()) return std::nullopt;
  return bindings;
}

uint16_t SteeringKey(const TKeyBindings& bindings, uint16_t key) {
  if (const int d = NumpadDirection(key); d >= 0) return SteerKey(d);
  // Empty slots are skipped, or a key code of 0 would match one and steer.
  for (int d = 0; d < 4; ++d)
    for (uint16_t chosen : bindings.Keys[d])
      if (chosen && chosen == key) return SteerKey(d);
  // The game's letters and arrows steer only where chosen; its gamepad codes always.
  if (CanSteer(key) && KeyDirection(key) >= 0) return vkNoSteering;
  return key;
}

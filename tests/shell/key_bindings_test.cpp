#include "key_bindings.h"

#include <gtest/gtest.h>

#include "direction_input.h"

namespace {

constexpr uint16_t kLeft = vkArrowLeft, kUp = vkArrowUp, kRight = vkArrowRight, kDown = vkArrowDown;

TEST(KeyBindings, TheDefaultsAreTheGamesOwnKeys) {
  const TKeyBindings defaults;
  for (uint16_t key : {uint16_t('N'), uint16_t('Q'), uint16_t('M'), uint16_t('A'), kLeft, kUp, kRight, kDown})
    EXPECT_EQ(KeyDirection(SteeringKey(defaults, key)), KeyDirection(key)) << key;
}

TEST(KeyBindings, ChosenKeysSteerAsTheGamesLettersAndTheOldOnesNoLonger) {
  TKeyBindings b;
  b.Keys[0] = {'J', kLeft};  // left by J instead of N
  b.Keys[3] = {'N', 0};      // N steers down now
  const struct {
    uint16_t pressed, given;
  } cases[] = {
      {'J', 'N'},             // chosen: the game's left letter
      {'N', 'A'},             // a game letter chosen for another direction
      {'Q', 'Q'},             // unchanged
      {kDown, vkNoSteering},  // an arrow no longer chosen steers nothing, but is still a key
      {'A', vkNoSteering},
      {vkNumpadDown, 'A'},  // the number pad steers beside every choice
      {vkNumpadLeft, 'N'},
      {vkPadUp, vkPadUp},  // a gamepad's codes pass
      {'Z', 'Z'},          // any other key as it is: it ends a pause
      {27, 27},
  };
  for (const auto& c : cases) EXPECT_EQ(SteeringKey(b, c.pressed), c.given) << c.pressed;
}

TEST(KeyBindings, AClashWithADirectionOrACommandIsRefusedWithItsReason) {
  const TKeyBindings b;
  const struct {
    int direction, slot;
    uint16_t key;
    const char* why;
  } cases[] = {
      {0, 0, 'Q', "Q steers up already."},
      {0, 0, kDown, "Down steers down already."},
      {0, 0, 'N', ""},                        // its own key again
      {0, 1, 'N', "N steers left already."},  // the other slot of the same direction
      {1, 1, 'J', ""},
      {2, 0, '5', ""},
      {2, 0, 122, "F11 switches full screen."},
      {2, 0, 27, "Escape leaves full screen."},
      {2, 0, vkNumpadRight, "The number pad steers already."},
      {2, 0, vkNoSteering, "This key cannot steer."},
  };
  for (const auto& c : cases) EXPECT_EQ(WhyNot(b, c.direction, c.slot, c.key), c.why) << c.key;
}

TEST(KeyBindings, TheSettingsTextRoundTripsAndABadOneIsNone) {
  TKeyBindings b;
  b.Keys[0] = {'J', 0};
  b.Keys[2] = {'7', kRight};
  std::array<std::string, 4> texts;
  for (int d = 0; d < 4; ++d) texts[d] = FormatDirectionKeys(b, d);
  EXPECT_EQ(texts, (std::array<std::string, 4>{"J", "Q,Up", "7,Right", "A,Down"}));
  EXPECT_EQ(ParseKeyBindings(texts), b);
  EXPECT_EQ(ParseKeyBindings({"n,left", "q,UP", "M,Right", "a,down"}), TKeyBindings());
  for (const std::array<std::string, 4>& bad :
       std::initializer_list<std::array<std::string, 4>>{{"N,Q", "Q,Up", "M,Right", "A,Down"},  // Q twice
                                                         {"", "Q,Up", "M,Right", "A,Down"},     // left by no key
                                                         {"N,Left,J", "Q,Up", "M,Right", "A,Down"},
                                                         {"Num4", "Q,Up", "M,Right", "A,Down"},
                                                         {"F11", "Q,Up", "M,Right", "A,Down"},
                                                         {"N,Left", "Q,Up", "M,Right", "\xc3\xa4"}}) {
    EXPECT_EQ(ParseKeyBindings(bad), std::nullopt) << bad[0] << " " << bad[3];
  }
}

}  // namespace

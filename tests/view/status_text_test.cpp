// The status panel's captions and the cues of its clock, without the labels.
#include "status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StatusText, CaptionsAreZeroPaddedToTheirLabelsDigits) {
  EXPECT_EQ(ScoreCaption(1234), "00001234");
  EXPECT_EQ(ScoreCaption(123456789), "123456789");
  EXPECT_EQ(SmallCaption(7), "07");
  EXPECT_EQ(SmallCaption(100), "100");  // level 100 in full
}

// Every second of a life's clock, counted down from the limit: which cues it gives, in order.
TEST(ClockCues, HurryAtTenLeftAndClearFiveSecondsIntoTheLife) {
  struct TCase {
    int32_t limit;
    std::vector<std::string> expected;  // "<left>: <cue>"
  };
  const TCase cases[] = {
      {40, {"35: clear", "10: HURRY UP!", "10: red"}},
      {20, {"15: clear", "10: HURRY UP!", "10: red"}},
      {15, {"10: HURRY UP!", "10: red", "10: clear"}},  // one second, the clearing last
      {10, {"10: HURRY UP!", "10: red", "5: clear"}},
      {5, {"0: clear"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> cues;
    for (int32_t left = c.limit; left >= 0; --left) {
      const std::string at = std::to_string(left) + ": ";
      GiveClockCues(
          left, c.limit,
          [&](std::string_view text) { cues.push_back(at + (text.empty() ? "clear" : std::string(text))); },
          [&] { cues.push_back(at + "red"); });
    }
    EXPECT_EQ(cues, c.expected) << c.limit << " s";
  }
}

}  // namespace

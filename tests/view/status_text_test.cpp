// The status panel's captions, without the labels.
#include "status_text.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusText, CaptionsAreZeroPaddedToTheirLabelsDigits) {
  EXPECT_EQ(ScoreCaption(1234), "00001234");
  EXPECT_EQ(ScoreCaption(123456789), "123456789");
  EXPECT_EQ(SmallCaption(7), "07");
  EXPECT_EQ(SmallCaption(100), "100");  // level 100 in full
}

}  // namespace

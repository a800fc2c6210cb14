// The status panel's number formats.
#include "format.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

struct TFormatCase {
  const char* format;
  int value;
  const char* expected;
};

TEST(Format, WritesDigitsWithZerosInFrontLikePrintf) {
  // Precision counts digits without the sign, so "%2.2d" makes -5 "-05"; the width in "%05d"
  // counts it, so -42 becomes "-0042". INT_MIN is here because its magnitude does not fit an int.
  const TFormatCase cases[] = {
      {"%2.2d", 7, "07"},
      {"%2.2d", 0, "00"},
      {"%2.2d", 39, "39"},
      {"%2.2d", 100, "100"},  // level 100: a longer number in full
      {"%2.2d", -5, "-05"},
      {"%8.8d", 1234, "00001234"},
      {"%8.8d", 0, "00000000"},
      {"%8.8d", 2000, "00002000"},
      {"%8.8d", 123456789, "123456789"},
      {"%8.8d", -1234, "-00001234"},
      {"%8.8d", INT_MIN, "-2147483648"},
      {"%d", 42, "42"},
      {"%5d", -42, "  -42"},
      {"%-5d|", 42, "42   |"},
      {"%05d", -42, "-0042"},
      {"%4.2d", 3, "  03"},
      {"Level %2.2d of 100%%", 7, "Level 07 of 100%"},
  };
  // A failed EXPECT_EQ does not end the loop, so the message names the format and value.
  for (const TFormatCase& c : cases) EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(Format, RefusesAFormatWithoutExactlyOneIntegerConversion) {
  // "%2.2x" is refused although printf takes it; "%" and "%2.2" stop before a conversion letter.
  // The quotes make the empty format visible.
  for (const char* bad : {"", "07", "%s", "%2.2x", "%d %d", "%", "%2.2"})
    EXPECT_THROW(Format(bad, 1), std::invalid_argument) << '"' << bad << '"';
}

}  // namespace

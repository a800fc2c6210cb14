// The status panel's number formats.
#include "format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Checks FormatInt's whole text against a table, with the digit count as a minimum that leaves out
// the minus sign.
TEST(FormatInt, WritesDigitsWithZerosInFrontLikePrintf) {
  struct TCase {
    int value;
    int digits;
    const char* expected;  // printf's "%<digits>.<digits>d"
  };
  // INT_MIN is included because its magnitude, 2147483648, does not fit an int, so negating it
  // there would overflow.
  const TCase cases[] = {
      {7, 2, "07"},
      {0, 2, "00"},
      {39, 2, "39"},
      {100, 2, "100"},  // level 100: a longer number in full
      {-5, 2, "-05"},
      {1234, 8, "00001234"},
      {0, 8, "00000000"},
      {2000, 8, "00002000"},
      {123456789, 8, "123456789"},
      {-1234, 8, "-00001234"},
      {INT_MIN, 8, "-2147483648"},
      {INT_MAX, 8, "2147483647"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatInt(c.value, c.digits), c.expected) << c.value << " " << c.digits;
}

}  // namespace

/*
 * Checks number formatting with a fixed count of decimals and with leading zeros. Rounding works
 * on the exact binary value, so decimal literals that look like halves may lie slightly to either
 * side.
 */
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace nm {
namespace {

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroOnTheExactBinaryValue) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // 0.125 is exact in binary and rounds away from zero to 0.13, but 2.675 is stored slightly below
  // the half and gives 2.67. 2.5 gives 3, where rounding half to even would give 2.
  // 4503599627370495.5 lies just under 2^52, above which doubles have no fractions.
  const std::vector<Case> cases = {
      {0.5, 0, "1"},          {1.5, 0, "2"},         {2.5, 0, "3"},         {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},     {-0.125, 2, "-0.13"},  {0.375, 2, "0.38"},    {2.675, 2, "2.67"},  // stored below
      {0.145, 2, "0.14"},     {1.005, 2, "1.00"},    {0.25, 1, "0.3"},      {0.35, 1, "0.3"},    // 0.35 below
      {1234.5678, 1, "1234.6"}, {99.95, 1, "100.0"}, {7, 2, "7.00"},        {0, 0, "0"},
      {4503599627370495.5, 0, "4503599627370496"},  {1e20, 0, "100000000000000000000"},
      {2000.0f, 1, "2000.0"}, {133.33333f, 0, "133"}, {0.3f, 2, "0.30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals << " decimals";
  }
}

TEST(NumberFormat, FixedEdgeValues) {
  // A result that rounds to zero loses its minus sign.
  EXPECT_EQ(formatFixed(-0.4, 0), "0");
  EXPECT_EQ(formatFixed(-0.0, 2), "0.00");
  EXPECT_EQ(formatFixed(-0.004, 2), "0.00");
  EXPECT_EQ(formatFixed(-0.005, 2), "-0.01");  // stored just above the half
  EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
  EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 0), "Infinity");
  EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
  // Negative decimals count as zero.
  EXPECT_EQ(formatFixed(1.25, -3), "1");
  EXPECT_EQ(formatFixed(std::numeric_limits<double>::denorm_min(), 20), "0.00000000000000000000");
  // The largest double has 309 digits before the point; the sign makes 310.
  EXPECT_EQ(formatFixed(-std::numeric_limits<double>::max(), 0).size(), 310u);
}

TEST(NumberFormat, PaddedKeepsTheSignBeforeTheZeros) {
  struct Case {
    int value;
    int width;
    const char* expected;
  };
  // The width counts digits without the sign, so -5 at width 2 becomes -05. Longer numbers are not
  // cut. INT_MIN is included because its positive value does not fit an int.
  const std::vector<Case> cases = {
      {5, 2, "05"},   {42, 2, "42"},     {123, 2, "123"}, {7, 3, "007"},  {0, 3, "000"},
      {-5, 2, "-05"}, {-123, 2, "-123"}, {9, 0, "9"},     {9, -1, "9"},   {INT_MIN, 3, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatPadded(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

}  // namespace
}  // namespace nm

/*
 * Checks the 32-bit balance arithmetic: sums and computed doubles are held at the int32 limits
 * instead of wrapping, and the stored form writes back the same held value that it returns. The
 * first two tests run tables of inputs; the last works on preferences inside a ScopedPrefs.
 */
#include "foundation/balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/settings/prefs.h"

namespace nm {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

TEST(Balance, SumsHoldAtTheLimitsInsteadOfWrapping) {
  struct Case {
    std::int32_t a;
    std::int64_t b;
    std::int32_t expected;
  };
  // The second operand is 64-bit, so it can lie far outside the 32-bit range by itself. Opposite
  // extremes whose sum is in range stay exact: 2147483647 + (-2147483648) gives -1, with no
  // clamping.
  const std::vector<Case> cases = {
      {2147483000, 3000, kMax},  // a coin video at the top
      {kMax, 1, kMax},           {kMax, 0, kMax},      {kMax - 1, 1, kMax},
      {kMin, -1, kMin},          {kMin + 5, -10, kMin}, {kMax, kMin, -1},
      {0, kMax64, kMax},         {0, kMin64, kMin},    {kMin, kMax64, kMax},
      {kMax, kMin64, kMin},      {1500, -2500, -1000}, {3500, -2500, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(saturatedSum(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(Balance, ComputedAmountsTruncateAndHold) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  // Truncation goes toward zero, so -1234.9 gives -1234 and not -1235; NaN, which is nearer to
  // neither limit, gives 0.
  const std::vector<Case> cases = {
      {1234.9, 1234},   {-1234.9, -1234}, {2147483647.5, kMax}, {3e9, kMax},
      {-3e9, kMin},     {-2147483648.0, kMin},
      {std::numeric_limits<double>::infinity(), kMax}, {-std::numeric_limits<double>::infinity(), kMin},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(saturatedInt(c.value), c.expected) << c.value;
}

TEST(Balance, AddToStoredWritesAndReturnsTheHeldSum) {
  ScopedPrefs prefs;
  EXPECT_EQ(addToStored("Currency", 3000), 3000);  // a missing key counts as 0
  Prefs::setInt("Token", kMax);
  EXPECT_EQ(addToStored("Token", 1), kMax);
  EXPECT_EQ(Prefs::getInt("Token"), kMax);
  Prefs::setInt("Currency", kMin + 1);
  EXPECT_EQ(addToStored("Currency", -2500), kMin);
  EXPECT_EQ(Prefs::getInt("Currency"), kMin);
}

}  // namespace
}  // namespace nm

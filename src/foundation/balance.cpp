#include "foundation/balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/settings/prefs.h"

namespace nm {
namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t saturatedSum(std::int32_t a, std::int64_t b) {
  // Any b beyond the span of the 32-bit range saturates whatever a is; held to that span, the sum fits.
  constexpr std::int64_t kSpan = static_cast<std::int64_t>(kHighest) - kLowest;
  const std::int64_t sum = static_cast<std::int64_t>(a) + std::clamp<std::int64_t>(b, -kSpan, kSpan);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, kLowest, kHighest));
}

std::int32_t saturatedInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= kLowest) return kLowest;
  if (value >= kHighest) return kHighest;
  return static_cast<std::int32_t>(value);
}

std::int32_t addToStored(std::string_view key, std::int64_t amount) {
  const std::int32_t sum = saturatedSum(Prefs::getInt(key), amount);
  Prefs::setInt(key, sum);
  // A balance changes for a purchase, a reward or a payout: that frame's commit must survive a power loss.
  Prefs::requireDurableCommit();
  return sum;
}

}  // namespace nm

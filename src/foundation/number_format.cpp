#include "foundation/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace nm {
namespace {

constexpr int kMaxDecimals = 20;

// Whether |value| × 10^decimals lies exactly halfway between two integers. With value = m × 2^e
// (m a 53-bit integer) that holds when m × 5^decimals ≡ 2^(s−1) mod 2^s for s = −(e + decimals).
bool isExactTie(double value, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = -(exponent - 53 + decimals);
  if (shift <= 0) return false;
  unsigned __int128 scaled = mantissa;
  for (int i = 0; i < decimals; ++i) scaled *= 5;
  // scaled stays below 2^100, so a half at bit 100 or above cannot be met.
  if (shift > 100) return false;
  const unsigned __int128 modulus = static_cast<unsigned __int128>(1) << shift;
  return scaled % modulus == modulus / 2;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // printf rounds exact ties to even; one step further from zero makes them round away from it.
  if (isExactTie(value, decimals)) {
    value = std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
  }
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer, n > 0 ? static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)) : 0);
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string formatPadded(int value, int width) {
  const auto magnitude = value < 0 ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace nm

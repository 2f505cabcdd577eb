/*
 * Draws every number from one function-local mt19937, so a seed repeats a session only while the
 * calls come in the same order.
 */
#include "platform/core/random.h"

namespace nm {

std::mt19937& Random::generator() {
  static std::mt19937 g{5489u};
  return g;
}

void Random::seed(std::uint32_t seed) { generator().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
  // Returns before drawing, so an empty range does not advance the generator.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both bounds, hence the minus one: range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(d(generator()));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace nm

#pragma once
// The engine's one random generator. Seed it once (the command line's --seed) for a repeatable session.

#include <cstdint>
#include <random>

namespace nm {

class Random {
public:
  static void seed(std::uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // A float in [min, max], both ends included.
  static float range(float min, float max);
  // A float in [0, 1].
  static float value();

private:
  static std::mt19937& generator();
};

}  // namespace nm

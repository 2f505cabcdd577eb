#pragma once
// Reading a screenshot's pixels in the window tests.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/texture.h"

namespace nm::testing {

struct Rgb {
  float r, g, b;
  float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
  float distance(Rgb o) const { return std::max({std::fabs(r - o.r), std::fabs(g - o.g), std::fabs(b - o.b)}); }
};

inline Rgb pixel(const Texture& shot, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)) * 4;
  return {shot.rgba.at(i) / 255.0f, shot.rgba.at(i + 1) / 255.0f, shot.rgba.at(i + 2) / 255.0f};
}

// The mean colour of a rectangle of the shot, clipped to it.
inline Rgb mean(const Texture& shot, int x0, int y0, int x1, int y1) {
  Rgb sum{0, 0, 0};
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, shot.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, shot.width); ++x) {
      const Rgb p = pixel(shot, x, y);
      sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
      ++count;
    }
  }
  return count ? Rgb{sum.r / count, sum.g / count, sum.b / count} : sum;
}

}  // namespace nm::testing

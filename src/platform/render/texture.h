#pragma once
// A texture as the engine holds it: 8-bit RGBA pixels, rows top to bottom, no padding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nm {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, R G B A per pixel, not premultiplied.
  std::vector<std::uint8_t> rgba;

  // True when both sides are positive and rgba holds exactly width * height pixels.
  bool isValid() const;
  std::size_t pixelCount() const;

  bool operator==(const Texture&) const = default;
};

}  // namespace nm

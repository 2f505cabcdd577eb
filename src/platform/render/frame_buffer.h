#pragma once
// A camera's image: linear float RGBA pixels, rows top to bottom. Image effects read one and write another.

#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace nm {

// Largest width and height a frame buffer may have.
inline constexpr int kMaxFrameBufferSide = 2048;

class FrameBuffer {
public:
  FrameBuffer() = default;
  // Throws std::invalid_argument unless both sides are in 1..kMaxFrameBufferSide.
  FrameBuffer(int width, int height, Color fill = Color::clear());

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  // Throws std::out_of_range outside the image.
  Color& at(int x, int y);
  Color at(int x, int y) const;
  // The nearest pixel inside the image, for filters that sample past the edges. Precondition: not empty.
  Color clampedAt(int x, int y) const;
  std::span<Color> pixels() { return pixels_; }
  std::span<const Color> pixels() const { return pixels_; }

  // Changes the size; the pixels read as fill afterwards. Same limits as the constructor.
  void resize(int width, int height, Color fill = Color::clear());
  void fill(Color color);

  // The image as 8-bit RGBA, each channel clamped to 0..1 and rounded.
  Texture toTexture(std::string name = {}) const;

  friend bool operator==(const FrameBuffer&, const FrameBuffer&) = default;

private:
  std::size_t indexOf(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace nm

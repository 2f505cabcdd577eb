/*
 * Stores an image as one row-major array of float colours and converts it to 8-bit textures.
 * Single-pixel access goes through indexOf, which checks bounds, and sizes are set through resize,
 * which checks limits, so the array holds width times height pixels.
 */
#include "platform/render/frame_buffer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nm {
namespace {

void checkSides(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxFrameBufferSide || height > kMaxFrameBufferSide) {
    throw std::invalid_argument("frame buffer size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(kMaxFrameBufferSide));
  }
}

// NaN reads as 0.
std::uint8_t toByte(float channel) {
  // The negated test also catches NaN, which must not reach lround.
  if (!(channel > 0.0f)) return 0;
  // Rounds to nearest: 0.5 * 255 = 127.5 becomes 128.
  return static_cast<std::uint8_t>(std::lround(clamp01(channel) * 255.0f));
}

}  // namespace

FrameBuffer::FrameBuffer(int width, int height, Color fill) { resize(width, height, fill); }

std::size_t FrameBuffer::indexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                            std::to_string(width_) + " x " + std::to_string(height_) + " frame buffer");
  }
  // In an image 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Color& FrameBuffer::at(int x, int y) { return pixels_[indexOf(x, y)]; }

Color FrameBuffer::at(int x, int y) const { return pixels_[indexOf(x, y)]; }

// In an empty buffer the upper limit would be -1, hence the precondition.
Color FrameBuffer::clampedAt(int x, int y) const { return at(clamp(x, 0, width_ - 1), clamp(y, 0, height_ - 1)); }

void FrameBuffer::resize(int width, int height, Color fill) {
  // Checked before anything is changed, so a refused size leaves the buffer as it was.
  checkSides(width, height);
  width_ = width;
  height_ = height;
  // Overwrites every pixel, even when the size stays the same.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void FrameBuffer::fill(Color color) { std::fill(pixels_.begin(), pixels_.end(), color); }

Texture FrameBuffer::toTexture(std::string name) const {
  Texture texture{std::move(name), width_, height_, {}};
  texture.rgba.reserve(pixels_.size() * 4);
  for (const Color& c : pixels_) {
    texture.rgba.insert(texture.rgba.end(), {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
  }
  return texture;
}

}  // namespace nm

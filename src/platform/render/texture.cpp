#include "platform/render/texture.h"

namespace nm {

// Compares through division so that no product of int sides can wrap.
bool Texture::isValid() const { return pixelCount() > 0 && rgba.size() / 4 == pixelCount() && rgba.size() % 4 == 0; }

std::size_t Texture::pixelCount() const {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace nm

/*
 * Turns a texture's pixel sides into world units: 200 pixels at 100 per unit give 2.
 */
#include "platform/render/sprite.h"

namespace nm {

Vector2 Sprite::size() const {
  // The negated comparison also rejects NaN.
  if (!texture || !(pixelsPerUnit > 0)) return {};
  return {static_cast<float>(texture->width) / pixelsPerUnit, static_cast<float>(texture->height) / pixelsPerUnit};
}

}  // namespace nm

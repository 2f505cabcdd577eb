/*
 * Computes world bounds from half the sprite's size around a zero centre, or takes the base
 * class's bounds without a sprite.
 */
#include "platform/render/sprite_renderer.h"

namespace nm {

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Renderer::bounds();
  const Vector2 size = sprite_->size();
  return toWorld(Bounds{Vector3::zero(), Vector3{size.x, size.y, 0} * 0.5f});
}

}  // namespace nm

#pragma once
// Draws a sprite in the world, centred on its object, tinted by a colour.

#include <memory>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace nm {

class SpriteRenderer : public Renderer {
public:
  // Null when nothing is shown.
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  // White by default.
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool flip) { flipY_ = flip; }

  // The sprite's flat box (x by y, no depth) carried through the object's transform.
  Bounds bounds() const override;

private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace nm

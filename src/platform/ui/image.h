#pragma once
// A user-interface image: the picture it shows and its tint. It is shown while the component is enabled
// on an active object (see isShown in ui.h).

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace nm {

class Image : public Component {
public:
  Image() = default;
  explicit Image(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {}

  // Null when the image shows no picture.
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  // The picture's name, empty without a picture.
  std::string spriteName() const { return sprite_ ? sprite_->name : std::string(); }

  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }

private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::white();
};

}  // namespace nm

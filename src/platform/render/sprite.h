#pragma once
// A picture for 2D use (user-interface images, sprite renderers): a name and the texture it shows.
// Sprites are assets, shared through std::shared_ptr<const Sprite>.

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace nm {

struct Sprite {
  std::string name;
  // May be null: a sprite known by name whose picture is not loaded.
  std::shared_ptr<const Texture> texture;
  float pixelsPerUnit = 100;

  // World units covered by the texture; zero without a texture or with pixelsPerUnit at or below 0.
  Vector2 size() const;
};

}  // namespace nm

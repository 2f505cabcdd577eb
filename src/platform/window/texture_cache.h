#pragma once
// OpenGL copies of the engine's textures, made on first use and kept while the texture lives. Needs a
// current OpenGL context.

#include <memory>
#include <vector>

#include "platform/render/texture.h"
#include "platform/window/gl.h"

namespace nm::window {

class TextureCache {
public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // 0 for a null or invalid texture.
  GLuint get(const std::shared_ptr<const Texture>& texture);
  // Drops the copies of textures nobody else holds any more.
  void collect();

private:
  struct Entry {
    std::shared_ptr<const Texture> texture;
    GLuint id;
  };
  std::vector<Entry> entries_;
};

}  // namespace nm::window

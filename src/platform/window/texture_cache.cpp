/*
 * Uploads a texture on its first request and returns the same OpenGL name afterwards. Entries are
 * matched by pointer, so pixels changed in a known texture are not uploaded again. Each entry
 * shares ownership of its texture until collect() or the destructor.
 */
#include "platform/window/texture_cache.h"

namespace nm::window {

TextureCache::~TextureCache() {
  for (const Entry& e : entries_) glDeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture || !texture->isValid()) return 0;
  for (const Entry& e : entries_) {
    if (e.texture == texture) return e.id;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  entries_.push_back({texture, id});
  return id;
}

void TextureCache::collect() {
  std::erase_if(entries_, [](const Entry& e) {
    // The entry itself accounts for one owner, so a count of 1 means nobody else remains.
    if (e.texture.use_count() > 1) return false;
    glDeleteTextures(1, &e.id);
    return true;
  });
}

}  // namespace nm::window

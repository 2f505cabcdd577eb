/*
 * Fills dst by plain assignment or through the shader's pass, after ruling out that both are one
 * buffer.
 */
#include "platform/render/graphics.h"

#include <stdexcept>

#include "platform/render/frame_buffer.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace nm {

void blit(const FrameBuffer& src, FrameBuffer& dst, const Material* material) {
  if (&src == &dst) throw std::invalid_argument("blit: source and destination are the same frame buffer");
  const Shader* shader = material ? material->shader() : nullptr;
  if (src.empty() || !shader || !shader->pass()) {
    dst = src;
    return;
  }
  if (dst.width() != src.width() || dst.height() != src.height()) dst.resize(src.width(), src.height());
  // material is non-null here, because a null one leaves shader null and has already returned
  // above.
  shader->pass()(src, dst, *material);
}

}  // namespace nm

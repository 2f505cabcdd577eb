/*
 * Builds a material from the crisp shader at awake, then draws the rendered frame through it into
 * the destination. The shader has to be defined before it is looked up by name.
 */
#include "menu/crisp_effect.h"

#include <string>

#include "menu/crisp_shader.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace nm {

void CrispEffect::awake() {
  defineCrispShader();
  shader = Shader::find(kCrispShaderName);
  material = std::make_shared<Material>(shader, std::string(kCrispShaderName));
}

void CrispEffect::renderImage(const FrameBuffer& src, FrameBuffer& dst) {
  blit(src, dst, material.get());
  if (!material) return;
  material->setFloat(kCrispStrength, _strength);
  material->setFloat(kCrispEdges, _edges);
}

}  // namespace nm

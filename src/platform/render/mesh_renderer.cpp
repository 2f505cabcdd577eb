/*
 * Looks up the filter and its mesh on each call, so a replaced mesh shows in the next result.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh_filter.h"

namespace nm {

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = getComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return Renderer::bounds();
  return toWorld(filter->sharedMesh()->bounds);
}

}  // namespace nm

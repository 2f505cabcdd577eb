/*
 * Copies the lightmap index and scale-offset from one object's renderers to another's, paired by
 * their position in the two lists and not by name, so both hierarchies need the same order.
 */
#include "platform/framework/lightmap_aligner.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace nm {

int LightmapAligner::align(const GameObject& original, GameObject& copy) {
  const auto from = original.getComponentsInChildren<Renderer>(true);
  const auto to = copy.getComponentsInChildren<Renderer>(true);
  if (from.size() != to.size()) {
    logWarning("lightmap aligner: \"" + original.name() + "\" has " + std::to_string(from.size()) +
               " renderers but \"" + copy.name() + "\" has " + std::to_string(to.size()) +
               "; aligning the leading ones");
  }
  // With 5 renderers against 3, the first 3 are set and 3 is returned; surplus renderers in the
  // copy keep their values.
  const std::size_t count = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < count; ++i) {
    to[i]->setLightmapIndex(from[i]->lightmapIndex());
    to[i]->setLightmapScaleOffset(from[i]->lightmapScaleOffset());
  }
  return static_cast<int>(count);
}

}  // namespace nm

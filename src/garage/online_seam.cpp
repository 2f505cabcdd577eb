/*
 * Looks up the engine's installed seam on each call and falls back to one shared static offline
 * instance.
 */
#include "garage/online_seam.h"

#include "platform/core/engine.h"

namespace nm {

const OnlineSeam& OnlineSeam::of(const Engine& engine) {
  static const OnlineSeam offline;
  const OnlineSeam* installed = engine.system<OnlineSeam>();
  return installed ? *installed : offline;
}

const net::PropertyTable* OnlineSeam::ownerProperties(const NetworkedView*) const { return nullptr; }

}  // namespace nm

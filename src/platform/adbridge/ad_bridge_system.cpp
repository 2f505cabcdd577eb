/*
 * Finds the engine's bridge system, or adds one, and hands out its bridge.
 */
#include "platform/adbridge/ad_bridge_system.h"

namespace nm {

AdBridge& AdBridgeSystem::of(Engine& engine) {
  if (auto* system = engine.system<AdBridgeSystem>()) return system->bridge();
  return engine.addSystem<AdBridgeSystem>().bridge();
}

}  // namespace nm

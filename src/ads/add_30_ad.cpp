/*
 * Adds up frame time and restarts from zero after each request, so time beyond showTime is
 * dropped.
 */
#include "ads/add_30_ad.h"

#include "ads/placements.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"

namespace nm {

void Add30AD::update() {
  addAD += engine().deltaTime();
  if (addAD > showTime) {
    AdBridgeSystem::of(engine()).showPlacement(placements::kShow30s, false);
    addAD = 0;
  }
}

}  // namespace nm

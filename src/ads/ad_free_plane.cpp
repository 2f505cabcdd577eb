/*
 * Turns an answered reward request into a lasting ad-free state and announces it on the event bus.
 * The buy path and a direct call by name end in the same unlock.
 */
#include "ads/ad_free_plane.h"

#include "ads/placements.h"
#include "foundation/event_center.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void AdFreePlane::ShowAdFree() {
  if (GameObject* panel = adfree.get()) panel->setActive(true);
}

void AdFreePlane::HideAdFree() {
  if (GameObject* panel = adfree.get()) panel->setActive(false);
}

void AdFreePlane::UnlockAdFree1() {
  // The answer may come after this component is gone, so the callback holds a handle and looks it
  // up again; an empty handle ends the callback.
  const Handle<AdFreePlane> self(this);
  AdBridgeSystem::of(engine()).startRewarded(placements::kBuyAdFree, [self] {
    if (AdFreePlane* plane = self.get()) plane->UnlockAdFree();
  });
}

void AdFreePlane::UnlockAdFree() {
  AdBridgeSystem::of(engine()).setSuppressed(true);
  HideAdFree();
  Prefs::setInt(keys::kUnlockAdFree, 1);
  Prefs::requireDurableCommit();  // a purchase
  // Raised after the flag and the setting are written, so a listener that reads either finds the
  // unlock in place.
  EventCenter::Instance().TriggerEventListener(kUnlockedEvent);
  logInfo(kUnlockedEvent);
}

bool AdFreePlane::callOperation(std::string_view name, const OperationArg&) {
  if (name == "ShowAdFree") {
    ShowAdFree();
  } else if (name == "HideAdFree") {
    HideAdFree();
  } else if (name == "UnlockAdFree1") {
    UnlockAdFree1();
  } else if (name == "UnlockAdFree") {
    UnlockAdFree();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm

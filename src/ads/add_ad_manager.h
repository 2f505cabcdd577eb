#pragma once
// The menu's ad bootstrap. When the menu wakes it sets the bridge's suppression flag from the stored
// settings and shows "HomePage" the first time in a run, when it creates the persistent "ADManager"
// object from the asset cache, and "ReturnHomePage" at every later menu start, when it finds that object.
//
// Suppression: a non-zero "IsNoAD" or the ad-free unlock ("UnlockAdFree" 1). The showroom also sets the
// flag from the unlock; reading both here means the unlock wins whichever of the two wakes first.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class AddADManager : public Component {
public:
  // The persistent ad manager object, found or created when waking; empty if the asset is missing.
  Handle<GameObject> aDManager;

  void awake() override;
};

}  // namespace nm

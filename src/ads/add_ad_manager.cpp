/*
 * Applies the stored ad settings, then uses the presence of one persistent object to tell a run's
 * first menu start from later ones.
 */
#include "ads/add_ad_manager.h"

#include <string>

#include "ads/placements.h"
#include "foundation/assets_manager.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/adbridge/ad_kit.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void AddADManager::awake() {
  AdBridge& bridge = AdBridgeSystem::of(engine());
  // Set before either showPlacement() call below, so the stored choice already governs the
  // placement this start requests.
  bridge.setSuppressed(Prefs::getInt(keys::kIsNoAd, 0) != 0 || Prefs::getInt(keys::kUnlockAdFree, 0) == 1);

  if (GameObject* existing = engine().find(kAdManagerAssetPath)) {
    aDManager = existing;
    bridge.showPlacement(placements::kReturnHomePage, false);
    return;
  }
  const Asset asset = AssetsManager::Instance().GetAsset(kAdManagerAssetPath);
  const GameObject* model = asset.object.get();
  if (!model) {
    logError("AddADManager: the asset \"" + std::string(kAdManagerAssetPath) + "\" is missing or not an object; no ad manager");
    return;
  }
  GameObject& copy = engine().instantiate(*model);
  // The copy must carry exactly the name find() looks up above; otherwise the next menu start
  // would create a second manager.
  copy.setName(std::string(kAdManagerAssetPath));
  engine().keepAcrossLoads(copy);
  aDManager = copy;
  bridge.showPlacement(placements::kHomePage, false);
}

}  // namespace nm

/*
 * Sets up the ad object that outlives the menu scene and pays the video rewards. start() creates
 * the object if none is alive, then points both sides at each other: Reklam at the live object,
 * its controller at this menu. The two video buttons share requestReward(), which differs only in
 * placement, stored id and reward method.
 */
#include "ads/tq_reklam_destek_menu.h"

#include <string>

#include "ads/placements.h"
#include "ads/tq_reklam_heyzap.h"
#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

Handle<GameObject>& TQ_ReklamDestekMenu::spawned() {
  static Handle<GameObject> object;
  return object;
}

bool TQ_ReklamDestekMenu::reklamSpawn() { return spawned().get() != nullptr; }

void TQ_ReklamDestekMenu::start() {
  if (!reklamSpawn()) {
    if (const GameObject* model = Reklam.get()) {
      GameObject& copy = engine().instantiate(*model);
      copy.setActive(true);
      engine().keepAcrossLoads(copy);
      spawned() = copy;
    } else {
      logError("TQ_ReklamDestekMenu: no model of the persistent ad object");
    }
  }
  // Right after a spawn Reklam still refers to the model, so the first menu goes on to the lookup.
  // A handle that already names the persistent object returns here and leaves the controller's
  // link as it is.
  const GameObject* current = Reklam.get();
  if (current && current->name() == kPersistentName) return;
  GameObject* live = engine().find(kPersistentName);
  if (!live) {
    logError("TQ_ReklamDestekMenu: no persistent ad object \"" + std::string(kPersistentName) + "\" to link");
    return;
  }
  Reklam = live;
  if (auto* heyzap = live->getComponent<TQ_ReklamHeyzap>()) heyzap->ReklamDestek = gameObject();
}

void TQ_ReklamDestekMenu::requestReward(std::string_view placement, AdBridge::RequestId& open,
                                        void (TQ_ReklamDestekMenu::*grant)()) {
  AdBridge& bridge = AdBridgeSystem::of(engine());
  // `open` refers to the caller's own id member, so a pending coin video does not block the token
  // button.
  if (open != 0 && bridge.isOpen(open)) {
    logInfo("TQ_ReklamDestekMenu: \"" + std::string(placement) + "\" is still open; the press is ignored");
    return;
  }
  const Handle<TQ_ReklamDestekMenu> self(this);
  open = bridge.startRewarded(placement, [self, grant] {
    // The reward method runs only if this menu component still exists when the bridge answers.
    if (TQ_ReklamDestekMenu* support = self.get()) (support->*grant)();
  });
}

void TQ_ReklamDestekMenu::CoinRewarded() {
  requestReward(placements::kWatchVideoCoin, coinRequest_, &TQ_ReklamDestekMenu::CoinVer);
}

void TQ_ReklamDestekMenu::TokenRewarded() {
  requestReward(placements::kWatchVideoToken, tokenRequest_, &TQ_ReklamDestekMenu::TokenVer);
}

void TQ_ReklamDestekMenu::CoinVer() {
  if (GameObject* panel = CoinOkPanel.get()) panel->setActive(true);
  // A stored balance of 500 coins becomes 3500.
  addToStored(keys::kCurrency, kCoinReward);
}

void TQ_ReklamDestekMenu::TokenVer() {
  if (GameObject* panel = TokenOkPanel.get()) panel->setActive(true);
  addToStored(keys::kToken, kTokenReward);
}

bool TQ_ReklamDestekMenu::callOperation(std::string_view name, const OperationArg&) {
  if (name == "CoinRewarded") {
    CoinRewarded();
  } else if (name == "TokenRewarded") {
    TokenRewarded();
  } else if (name == "CoinVer") {
    CoinVer();
  } else if (name == "TokenVer") {
    TokenVer();
  } else {
    return name == "WatchVideoCoin" || name == "WatchVideoTokenVer";
  }
  return true;
}

}  // namespace nm

/*
 * Adds what the player car earned in a race to the stored balances after a rewarded video. start()
 * looks up the persistent ad object and sets the link that x2Rewarded() requires. The bridge's
 * success callback leads to x2Ver(), which finds the car and pays.
 */
#include "ads/tq_reklam_destek_game.h"

#include <string>

#include "ads/placements.h"
#include "ads/tq_reklam_destek_menu.h"
#include "ads/tq_reklam_heyzap.h"
#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {

void TQ_ReklamDestekGame::start() {
  GameObject* live = engine().find(TQ_ReklamDestekMenu::kPersistentName);
  if (!live) {
    logWarning("TQ_ReklamDestekGame: no persistent ad object (no menu was shown in this run); the race goes "
               "without the double");
    if (GameObject* button = x2bttn.get()) button->setActive(false);
    return;
  }
  Reklam = live;
  if (auto* heyzap = live->getComponent<TQ_ReklamHeyzap>()) heyzap->ReklamDestek = gameObject();
  linked_ = true;
}

void TQ_ReklamDestekGame::x2Rewarded() {
  if (!linked_) {
    logWarning("TQ_ReklamDestekGame: the double is off in this race (no persistent ad object)");
    return;
  }
  AdBridge& bridge = AdBridgeSystem::of(engine());
  // An id of 0 means nothing was requested yet. A closed request with doubled_ still false falls
  // through, and the new id replaces the old one.
  if (doubled_ || (doubleRequest_ != 0 && bridge.isOpen(doubleRequest_))) {
    logInfo("TQ_ReklamDestekGame: the race is already doubled or its double is open; the press is ignored");
    return;
  }
  const Handle<TQ_ReklamDestekGame> self(this);
  doubleRequest_ = bridge.startRewarded(placements::kWatchVideoX2, [self] {
    if (TQ_ReklamDestekGame* support = self.get()) support->x2Ver();
  });
}

void TQ_ReklamDestekGame::x2Ver() {
  // x2Ver() can also be called by name, which bypasses the checks in x2Rewarded().
  if (doubled_) {
    logWarning("TQ_ReklamDestekGame: the race is doubled already; nothing more is granted");
    return;
  }
  GameObject* object = player.get();
  if (const auto* controller = object ? object->getComponent<KB_GamePlayHandler>() : nullptr) {
    // The handle moves from the controller's object to the car. A later call finds no controller
    // on it and uses the object as the car directly.
    player = controller->player;
    object = player.get();
  }
  const KB_PlayerHandler* car = object ? object->getComponent<KB_PlayerHandler>() : nullptr;
  if (!car) {
    logError("TQ_ReklamDestekGame: no player car to double");
    return;
  }
  // Set only after a car was found, so a failed lookup leaves the double available.
  doubled_ = true;
  if (GameObject* panel = OkPanel.get()) panel->setActive(true);
  if (GameObject* button = x2bttn.get()) button->setActive(false);
  addToStored(keys::kCurrency, car->money);
  addToStored(keys::kToken, car->tokenForGame);
}

bool TQ_ReklamDestekGame::callOperation(std::string_view name, const OperationArg&) {
  if (name == "x2Rewarded") {
    x2Rewarded();
  } else if (name == "x2Ver") {
    x2Ver();
  } else {
    return name == "FinalInterstitial" || name == "WatchVideoX2Rewarded";
  }
  return true;
}

}  // namespace nm

/*
 * Looks the support up again on every enable; an empty handle, or an object without that
 * component, ends in a logged error and no call.
 */
#include "ads/tq_reklam_interstitial_ac.h"

#include "ads/tq_reklam_destek_game.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nm {

void TQ_ReklamInterstitialAc::onEnable() {
  GameObject* support = reklamDestek.get();
  auto* game = support ? support->getComponent<TQ_ReklamDestekGame>() : nullptr;
  if (!game) {
    logError("TQ_ReklamInterstitialAc: no race ad support");
    return;
  }
  game->FinalInterstitial();
}

}  // namespace nm

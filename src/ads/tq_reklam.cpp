/*
 * Pays rewards in two steps: CR(), TR() or XR() records a kind in odul, and a later OdulVer() pays
 * it through the component found on ReklamDestek. Paying leaves odul unchanged, so another
 * OdulVer() asks for the same kind again. Separately, izin follows the ad kit's events, which
 * arrive as operation names and are looked up in a table.
 */
#include "ads/tq_reklam.h"

#include <optional>
#include <string>

#include "ads/placements.h"
#include "ads/tq_reklam_destek_game.h"
#include "ads/tq_reklam_destek_menu.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {
namespace {

struct AdEventHandler {
  std::string_view name;
  std::optional<bool> izin;  // what the handler sets izin to, if anything
};

// An empty optional leaves izin as it is, which differs from false: HandleRewardBasedVideoLoaded
// clears it, while HandleRewardBasedVideoRewarded only logs.
constexpr AdEventHandler kHandlers[] = {
    {"HandleAdLoaded", std::nullopt},
    {"HandleAdFailedToLoad", std::nullopt},
    {"HandleAdOpened", std::nullopt},
    {"HandleAdClosed", std::nullopt},
    {"HandleAdLeftApplication", std::nullopt},
    {"HandleRewardBasedVideoLoaded", false},
    {"HandleRewardBasedVideoFailedToLoad", std::nullopt},
    {"HandleRewardBasedVideoOpened", true},
    {"HandleRewardBasedVideoStarted", true},
    {"HandleRewardBasedVideoClosed", true},
    {"HandleRewardBasedVideoRewarded", std::nullopt},
    {"HandleRewardBasedVideoLeftApplication", true},
};

}  // namespace

void TQ_Reklam::start() { engine().keepAcrossLoads(gameObject()); }

void TQ_Reklam::CR() { odul = rewards::kCoins; }
void TQ_Reklam::TR() { odul = rewards::kToken; }
void TQ_Reklam::XR() { odul = rewards::kDouble; }

// Only one support component is looked up, chosen by odul, so a kind that does not fit the current
// scene's support object logs an error and grants nothing. For example, kind 1 needs the menu
// support even when ReklamDestek holds the race support.
void TQ_Reklam::OdulVer() {
  GameObject* support = ReklamDestek.get();
  if (odul == rewards::kCoins || odul == rewards::kToken) {
    auto* menu = support ? support->getComponent<TQ_ReklamDestekMenu>() : nullptr;
    if (!menu) {
      logError("TQ_Reklam: no menu ad support to grant reward kind " + std::to_string(odul));
      return;
    }
    odul == rewards::kCoins ? menu->CoinVer() : menu->TokenVer();
    return;
  }
  auto* race = support ? support->getComponent<TQ_ReklamDestekGame>() : nullptr;
  if (!race) {
    logError("TQ_Reklam: no race ad support to grant the double");
    return;
  }
  race->x2Ver();
}

void TQ_Reklam::izinVer() { izin = true; }

void TQ_Reklam::RewardedGoster() {
  // Uses up the permission; izinVer() or one of the events that set izin gives it back.
  if (izin) izin = false;
}

bool TQ_Reklam::handleAdEvent(std::string_view handler) {
  for (const AdEventHandler& h : kHandlers) {
    if (h.name != handler) continue;
    logInfo(std::string(h.name) + " event received");
    if (h.izin) izin = *h.izin;
    return true;
  }
  return false;
}

bool TQ_Reklam::callOperation(std::string_view name, const OperationArg&) {
  if (name == "CR") {
    CR();
  } else if (name == "TR") {
    TR();
  } else if (name == "XR") {
    XR();
  } else if (name == "OdulVer") {
    OdulVer();
  } else if (name == "izinVer") {
    izinVer();
  } else if (name == "RewardedGoster") {
    RewardedGoster();
  } else {
    // Event names are tried first because a match has effects; the three request names are merely
    // accepted as known.
    return handleAdEvent(name) || name == "RequestBanner" || name == "RequestInterstitial" ||
           name == "RequestRewardBasedVideo";
  }
  return true;
}

}  // namespace nm

/*
 * Builds the menu's advertising side: the get-coins panel with its two rewarded videos, and the
 * car-pack and ad-free offers. buildAds makes the root object first, because buildGetCoins hangs
 * the ad model and the support component on it. The buttons carry no logic of their own: each is
 * bound to a component and the name of one of its operations. The components in turn are handed
 * the panels they work with.
 */
#include "ads/ad_free_plane.h"
#include "ads/add_30_ad.h"
#include "ads/add_ad_manager.h"
#include "ads/pack_plane.h"
#include "ads/tq_reklam.h"
#include "ads/tq_reklam_destek_menu.h"
#include "ads/tq_reklam_heyzap.h"
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {
namespace {

// The panel is registered with the menu handler, while the component behind its buttons sits on
// the ads object, outside the panel.
void buildGetCoins(Menu& m, GameObject& ads) {
  Engine& e = m.engine;
  GameObject& coins = m.emptyPanel(kGetCoinsPanel, buttons::kGetCoinsBack);
  m.handler.getCoinsMenu = coins;

  // Never shown itself: the menu support copies it once per run into the persistent ad object.
  GameObject& model = e.create(ObjectDef{.name = "Reklam", .active = false, .parent = &ads});
  model.addComponent<TQ_ReklamHeyzap>();
  model.addComponent<TQ_Reklam>();

  // One component serves both videos: the coin and token buttons differ only in the operation they
  // name, and each has its own confirmation panel below.
  auto& support = ads.addComponent<TQ_ReklamDestekMenu>();
  support.Reklam = model;
  caption(e, {.name = "GetCoinsTitle", .parent = &coins, .at = {0, 400}, .pin = Pin::Top, .size = {700, 80}}, "GetCoinsText",
          kTitleSize);
  button(e, {.name = name(buttons::kWatchVideoCoin), .parent = &coins, .at = {-250, 0}, .size = {320, 110}, .caption = "WatchVideoText",
             .icon = "video"},
         support, "CoinRewarded");
  caption(e, {.name = "WatchVideoCoinLabel", .parent = &coins, .at = {-250, -100}, .size = {420, 60}}, "WatchVideoCoinText");
  button(e, {.name = name(buttons::kWatchVideoToken), .parent = &coins, .at = {250, 0}, .size = {320, 110},
             .caption = "WatchVideoText", .icon = "video"},
         support, "TokenRewarded");
  caption(e, {.name = "WatchVideoTokenLabel", .parent = &coins, .at = {250, -100}, .size = {420, 60}}, "WatchVideoTokenText");
  support.CoinOkPanel = m.messageDialog(coins, "CoinOkPanel", "CoinRewardText", buttons::kCloseCoinOk);
  support.TokenOkPanel = m.messageDialog(coins, "TokenOkPanel", "TokenRewardText", buttons::kCloseTokenOk);
}

void buildOffers(Menu& m) {
  Engine& e = m.engine;
  GameObject& planes = e.createObject("OfferPlanes", &m.ui);
  auto& pack = planes.addComponent<PackPlane>();
  // Each offer is a dialog over the main panel: a title, the offer, its buy and close buttons.
  const auto offer = [&](const char* offerName, const char* title, const char* line) {
    GameObject& card = dialog(e, {.name = offerName, .parent = &planes, .active = false, .size = {900, 520}});
    caption(e, {.name = std::string(offerName) + "Title", .parent = &card, .at = {0, 170}, .size = {800, 90}}, title, kTitleSize);
    caption(e, {.name = std::string(offerName) + "Text", .parent = &card, .at = {0, 40}, .size = {800, 70}}, line);
    return &card;
  };
  GameObject* packCard = offer("CarPackOffer", "CarPackText", "BuyAllCarsText");
  // The component is given the card's parent, not the card; captions and buttons hang from the
  // card itself.
  pack.pack = packCard->transform().parent()->gameObject();
  // Buying the pack goes to the menu handler, whereas closing it goes to PackPlane. The ad-free
  // offer sends both presses to its own AdFreePlane.
  button(e, {.name = name(buttons::kBuyCarPack), .parent = packCard, .at = {0, -150}, .size = {320, 96}, .caption = "BuyText",
             .icon = "car"},
         m.handler, "BuyAllCar1");
  // The close button is also entered in the back key's list of dialog closes; a further offer
  // needs its own entry there.
  m.backKey.dialogCloses.push_back(button(e, {.name = name(buttons::kCloseCarPack), .parent = packCard, .at = {370, 200},
                                              .size = {110, 70}, .caption = "CloseText"},
                                          pack, "HidePack"));
  auto& adFree = planes.addComponent<AdFreePlane>();
  GameObject* adFreeCard = offer("AdFreeOffer", "AdFreeText", "AdFreeLineText");
  adFree.adfree = adFreeCard->transform().parent()->gameObject();
  // PackPlane holds both offers, so this can be set only once the ad-free card exists.
  pack.adfree = adFree.adfree;
  button(e, {.name = name(buttons::kBuyAdFree), .parent = adFreeCard, .at = {0, -150}, .size = {320, 96}, .caption = "WatchVideoText",
             .icon = "video"},
         adFree, "UnlockAdFree1");
  m.backKey.dialogCloses.push_back(button(e, {.name = name(buttons::kCloseAdFree), .parent = adFreeCard, .at = {370, 200},
                                              .size = {110, 70}, .caption = "CloseText"},
                                          adFree, "HideAdFree"));
}

}  // namespace

void buildAds(Menu& m) {
  GameObject& ads = m.engine.createObject("Ads");
  ads.addComponent<AddADManager>();
  // The menu only: no race scene has the timed placement.
  ads.addComponent<Add30AD>();
  buildGetCoins(m, ads);
  buildOffers(m);
}

}  // namespace nm::scenes

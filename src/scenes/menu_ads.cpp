/*
 * Builds the menu's advertising objects: the "Ads" object with its components, the get-coins panel
 * with two video buttons, and the car-pack and ad-free offers. Buttons reach their target by
 * operation name, so a string given here has to match one the target answers to. The confirmation
 * and offer panels start inactive and are handed to the components as references.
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

// A confirmation over the menu with its close button.
GameObject& okPanel(Menu& m, const char* panelName, std::string text, std::string_view closeName) {
  // Inactive from the start, so it stays hidden until something activates it; the close button is
  // given this same panel as its target.
  GameObject& ok = panel(m.engine, {.name = panelName, .parent = &m.ui, .active = false});
  label(m.engine, {.name = std::string(panelName) + "Label", .parent = &ok}, std::move(text));
  closeButton(m.engine, {.name = name(closeName), .parent = &ok, .at = {0, -100}}, ok);
  return ok;
}

void buildGetCoins(Menu& m, GameObject& ads) {
  Engine& e = m.engine;
  GameObject& coins = m.emptyPanel(kGetCoinsPanel, buttons::kGetCoinsBack);
  m.handler.getCoinsMenu = coins;

  // Never shown itself: the menu support copies it once per run into the persistent ad object.
  GameObject& model = e.create(ObjectDef{.name = "Reklam", .active = false, .parent = &ads});
  model.addComponent<TQ_ReklamHeyzap>();
  model.addComponent<TQ_Reklam>();

  auto& support = ads.addComponent<TQ_ReklamDestekMenu>();
  // Must point at the inactive model above, the object that gets copied.
  support.Reklam = model;
  button(e, {.name = name(buttons::kWatchVideoCoin), .parent = &coins, .at = {-250, 0}}, support, "CoinRewarded");
  // The amounts in these captions and in the panels below, 3000 coins and 1 token, are plain text;
  // nothing here passes them to the support component.
  label(e, {.name = "WatchVideoCoinLabel", .parent = &coins, .at = {-250, -80}}, "看视频得3000金币");
  button(e, {.name = name(buttons::kWatchVideoToken), .parent = &coins, .at = {250, 0}}, support, "TokenRewarded");
  label(e, {.name = "WatchVideoTokenLabel", .parent = &coins, .at = {250, -80}}, "看视频得1代币");
  support.CoinOkPanel = okPanel(m, "CoinOkPanel", "获得3000金币", buttons::kCloseCoinOk);
  support.TokenOkPanel = okPanel(m, "TokenOkPanel", "获得1代币", buttons::kCloseTokenOk);
}

void buildOffers(Menu& m) {
  Engine& e = m.engine;
  GameObject& planes = e.createObject("OfferPlanes", &m.ui);
  auto& pack = planes.addComponent<PackPlane>();
  // The panel is a child of the object holding the component, so hiding the panel leaves the
  // component's own object active.
  pack.pack = panel(e, {.name = "CarPackOffer", .parent = &planes, .active = false});
  // Buying goes to the menu controller, while closing goes to the offer's own component.
  button(e, {.name = name(buttons::kBuyCarPack), .parent = pack.pack.get(), .at = {0, -200}}, m.handler, "BuyAllCar1");
  button(e, {.name = name(buttons::kCloseCarPack), .parent = pack.pack.get(), .at = {400, 300}}, pack, "HidePack");
  auto& adFree = planes.addComponent<AdFreePlane>();
  adFree.adfree = panel(e, {.name = "AdFreeOffer", .parent = &planes, .active = false});
  // Both components refer to the same ad-free panel, so this line has to follow its creation.
  pack.adfree = adFree.adfree;
  button(e, {.name = name(buttons::kBuyAdFree), .parent = adFree.adfree.get(), .at = {0, -200}}, adFree, "UnlockAdFree1");
  button(e, {.name = name(buttons::kCloseAdFree), .parent = adFree.adfree.get(), .at = {400, 300}}, adFree, "HideAdFree");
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

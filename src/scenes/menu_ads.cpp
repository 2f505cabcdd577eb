#include "menu/ad_free_plane.h"
#include "menu/pack_plane.h"
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {

void buildAds(Menu& m) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  h.getCoinsMenu = m.emptyPanel(kGetCoinsPanel, buttons::kGetCoinsBack);

  GameObject& planes = e.createObject("OfferPlanes", &m.ui);
  auto& pack = planes.addComponent<PackPlane>();
  pack.pack = panel(e, {.name = "CarPackOffer", .parent = &planes, .active = false});
  button(e, {.name = name(buttons::kBuyCarPack), .parent = pack.pack.get(), .at = {0, -200}}, h, "BuyAllCar1");
  button(e, {.name = name(buttons::kCloseCarPack), .parent = pack.pack.get(), .at = {400, 300}}, pack, "HidePack");
  auto& adFree = planes.addComponent<AdFreePlane>();
  adFree.adfree = panel(e, {.name = "AdFreeOffer", .parent = &planes, .active = false});
  pack.adfree = adFree.adfree;
  button(e, {.name = name(buttons::kCloseAdFree), .parent = adFree.adfree.get(), .at = {400, 300}}, adFree, "HideAdFree");
}

}  // namespace nm::scenes

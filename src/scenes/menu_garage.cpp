#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {

void buildGarage(Menu& m) {
  m.handler.modsSelectionMenu = m.emptyPanel(kModsPanel, buttons::kModsBack);
  m.handler.garageMenu = m.emptyPanel(kGaragePanel, buttons::kGarageBack);
  m.handler.LuckyWheelMenu = m.emptyPanel(kLuckyWheelPanel, buttons::kLuckyWheelBack);
}

}  // namespace nm::scenes

#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {

void buildCareer(Menu& m) { m.handler.carrierMenu = m.emptyPanel(kCareerPanel, buttons::kCareerBack); }

}  // namespace nm::scenes

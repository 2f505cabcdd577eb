/*
 * Walks the binding records on awake and gives each listed button an action that shows the
 * record's placement.
 */
#include "platform/adbridge/ad_button_binder.h"

#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

void AdButtonBinder::awake() {
  Engine* owner = &engine();
  for (const Buttons& record : buttons) {
    for (const Handle<Button>& listed : record.button) {
      Button* target = listed.get();
      if (!target) {
        logError("AdButtonBinder: a button of placement \"" + record.placement + "\" is missing");
        continue;
      }
      // The action holds its own copies of placement and banner, so later changes to buttons do
      // not reach it.
      target->addAction([owner, placement = record.placement, banner = record.showBanner] {
        AdBridgeSystem::of(*owner).showPlacement(placement, banner);
      });
    }
  }
}

}  // namespace nm

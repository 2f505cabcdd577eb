/*
 * Makes its swap once, at start, and checks for three children before touching either one, so a
 * short hierarchy is never left half swapped.
 */
#include "garage/wheel_ac.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

void wheelAc::start() {
  if (engine().sceneName() == "MainMenu") return;
  Transform& self = transform();
  if (self.childCount() < 3) {
    logError("wheelAc on " + gameObject().name() + " needs children 1 and 2; nothing is swapped");
    return;
  }
  self.child(1).gameObject().setActive(false);
  self.child(2).gameObject().setActive(true);
}

}  // namespace nm

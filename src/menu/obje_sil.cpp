/*
 * Sets the frame rate on waking, then decides at start whether its object stays active.
 */
#include "menu/obje_sil.h"

#include "platform/core/engine.h"

namespace nm {

void objeSil::awake() { engine().setTargetFrameRate(kTargetFrameRate); }

void objeSil::start() {
  if (mainmenuSorgu && engine().sceneName() == "MainMenu") return;
  gameObject().setActive(false);
}

}  // namespace nm

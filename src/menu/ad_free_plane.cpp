/*
 * Shows or hides the offer by switching the panel object, directly or by operation name; an unset
 * or vanished panel makes both calls do nothing.
 */
#include "menu/ad_free_plane.h"

namespace nm {

void AdFreePlane::ShowAdFree() {
  if (GameObject* panel = adfree.get()) panel->setActive(true);
}

void AdFreePlane::HideAdFree() {
  if (GameObject* panel = adfree.get()) panel->setActive(false);
}

bool AdFreePlane::callOperation(std::string_view name, const OperationArg&) {
  if (name == "ShowAdFree") {
    ShowAdFree();
  } else if (name == "HideAdFree") {
    HideAdFree();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm

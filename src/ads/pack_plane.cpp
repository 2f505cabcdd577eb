/*
 * Switches two independent panels, by direct call or by operation name; showing one leaves the
 * other as it is. A handle that yields no object is skipped, yet callOperation() still reports the
 * name as handled.
 */
#include "ads/pack_plane.h"

namespace nm {
namespace {

void show(const Handle<GameObject>& panel, bool shown) {
  if (GameObject* object = panel.get()) object->setActive(shown);
}

}  // namespace

void PackPlane::ShowPack() { show(pack, true); }
void PackPlane::HidePack() { show(pack, false); }
void PackPlane::ShowAdFree() { show(adfree, true); }
void PackPlane::HideAdFree() { show(adfree, false); }

bool PackPlane::callOperation(std::string_view name, const OperationArg&) {
  if (name == "ShowPack") {
    ShowPack();
  } else if (name == "HidePack") {
    HidePack();
  } else if (name == "ShowAdFree") {
    ShowAdFree();
  } else if (name == "HideAdFree") {
    HideAdFree();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm

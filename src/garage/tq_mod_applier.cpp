/*
 * Stored modifications are loaded in awake for the local player's car only, and loaded_ then gates
 * the later passes that apply the look and save. Without that gate, another player's car would run
 * the save steps too.
 */
#include "garage/tq_mod_applier.h"

#include "foundation/prefs_keys.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/core/engine.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

void TQ_ModApplier::awake() {
  if (!OnlineSeam::of(engine()).isMine(gameObject().getComponent<NetworkedView>())) return;
  loadLocal(true);
  loaded_ = true;
}

void TQ_ModApplier::onEnable() {
  bindUpgradeItems();
  UpdateStats();
  CheckGroundGap();
}

void TQ_ModApplier::UpdateStats() {
  if (!loaded_) return;
  applyLocalLook();
  saveLevels();
  saveBodyColor();
  saveFlags();
}

}  // namespace nm

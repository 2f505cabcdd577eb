#pragma once
// The simpler modification applier that a car object may carry instead of KB_ModApplier. It acts only on
// the local player's car (on any other it loads and applies nothing; only the shadows are placed), sets the
// plates on every update, and saves the body colour on every update, confirmed or not.

#include "garage/mod_applier_base.h"

namespace nm {

class TQ_ModApplier : public ModApplierBase {
public:
  // Loads the stored state when the car's networked view reports the car as the local player's.
  void awake() override;
  // Binds the upgrade items to the car's KB_ModApplier, then UpdateStats() and CheckGroundGap().
  void onEnable() override;

  void UpdateStats() override;

private:
  bool loaded_ = false;
};

}  // namespace nm

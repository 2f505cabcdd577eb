/*
 * Sells one pair of suspension distances for the car on show and, once `unlocked` is set, hands
 * the pair to the scene's showroom. The update refreshes that flag and the label each frame;
 * OnClick acts on the flag as it stands.
 */
#include "garage/tq_suspension.h"

#include "foundation/prefs_keys.h"
#include "garage/garage_showroom.h"
#include "garage/tq_camber.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/dv_wheel_collider.h"

namespace nm {

std::string TQ_Suspension::ownedKey() const {
  const std::string car = carOnShowName();
  // Both distances are in the key, so editing either makes a different item that earlier purchases
  // do not cover.
  return car.empty() ? std::string() : keys::ownedSuspKey(car, floatKeyText(onSusp), floatKeyText(arkaSusp));
}

void TQ_Suspension::update() {
  const std::string key = ownedKey();
  if (key.empty()) return;
  keepOwnership(suspPrice, key, unlocked);
  showPrice(unlocked, suspPrice, priceLabel, priceImage);
  showState(unlocked, wheelsHold(applierOnShow(), &DV_WheelCollider::suspensionDistance, onSusp, arkaSusp));
}

void TQ_Suspension::OnClick() {
  if (!unlocked) {
    BuySusp();
    return;
  }
  if (GarageShowroom* showroom = engine().findObjectOfType<GarageShowroom>()) {
    showroom->SetSusp({onSusp, arkaSusp});
  } else {
    logError("TQ_Suspension: the scene has no showroom");
  }
}

void TQ_Suspension::BuySusp() {
  const std::string key = ownedKey();
  // Without a car on show nothing is charged and the flag stays false.
  if (!key.empty() && buy(suspPrice, key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

bool TQ_Suspension::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuySusp") BuySusp();
  else return false;
  return true;
}

}  // namespace nm

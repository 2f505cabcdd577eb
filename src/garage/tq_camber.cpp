/*
 * Shop item for one pair of camber angles. Both angles are part of the ownership key, so each pair
 * is owned separately per car. update() refreshes ownership and labels and compares the angles
 * with the car's wheels to tell whether the setting is fitted; OnClick() buys the setting or
 * passes it to the showroom.
 */
#include "garage/tq_camber.h"

#include <charconv>
#include <cmath>

#include "foundation/prefs_keys.h"
#include "garage/garage_showroom.h"
#include "garage/kb_mod_applier.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"

namespace nm {

std::string floatKeyText(float value) {
  char text[32];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // float, whatever the locale. It adds no terminating zero, so the string is built from the end
  // pointer.
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// The member pointer lets one comparison serve several wheel settings. Only the left wheels are
// read, one for each axle.
bool wheelsHold(const KB_ModApplier* car, float DV_WheelCollider::*field, float front, float rear) {
  const DV_CarController* controller = car ? car->carController.get() : nullptr;
  const DV_WheelCollider* f = controller ? controller->frontLeftWheelCollider.get() : nullptr;
  const DV_WheelCollider* r = controller ? controller->rearLeftWheelCollider.get() : nullptr;
  // Tolerance for values that went through arithmetic: -1.99995 counts as -2, while -1.999 does
  // not.
  constexpr float kSame = 1e-4f;
  return f && r && std::fabs(f->*field - front) < kSame && std::fabs(r->*field - rear) < kSame;
}

std::string TQ_Camber::ownedKey() const {
  const std::string car = carOnShowName();
  return car.empty() ? std::string() : keys::ownedCamberKey(car, floatKeyText(onCamber), floatKeyText(arkaCamber));
}

void TQ_Camber::awake() { findLabel(priceLabel, priceImage); }

void TQ_Camber::update() {
  const std::string key = ownedKey();
  if (key.empty()) return;
  keepOwnership(camberPrice, key, unlocked);
  showPrice(unlocked, camberPrice, priceLabel, priceImage);
  showState(unlocked, wheelsHold(applierOnShow(), &DV_WheelCollider::camber, onCamber, arkaCamber));
}

void TQ_Camber::OnClick() {
  if (!unlocked) {
    BuyCamber();
    return;
  }
  if (GarageShowroom* showroom = engine().findObjectOfType<GarageShowroom>()) {
    showroom->SetCamber({onCamber, arkaCamber});
  } else {
    logError("TQ_Camber: the scene has no showroom");
  }
}

void TQ_Camber::BuyCamber() {
  // The key is built afresh, so the purchase goes to the car on show at the moment of the press.
  const std::string key = ownedKey();
  if (!key.empty() && buy(camberPrice, key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

bool TQ_Camber::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuyCamber") BuyCamber();
  else return false;
  return true;
}

}  // namespace nm

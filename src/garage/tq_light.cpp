/*
 * On each physics step the light follows the brake input; both components are looked up anew, and
 * a missing one is skipped.
 */
#include "garage/tq_light.h"

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

void TQ_light::fixedUpdate() {
  DV_CarController* car = gameObject().getComponentInParent<DV_CarController>();
  if (!car) return;
  if (Light* light = getComponent<Light>()) light->setEnabled(car->brakeInput > 0);
}

}  // namespace nm

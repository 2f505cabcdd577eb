/*
 * Makes brake lamps follow their car: start finds the controller, then each physics step copies
 * its brake input to the light.
 */
#include "garage/dv_light.h"

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_settings.h"

namespace nm {

DV_Settings& DV_Light::DVSettings() {
  if (!DVSettingsInstance) DVSettingsInstance = &DV_Settings::instance();
  return *DVSettingsInstance;
}

void DV_Light::start() { carController = gameObject().getComponentInParent<DV_CarController>(); }

void DV_Light::fixedUpdate() {
  if (lightType != LightType::BrakeLight) return;
  DV_CarController* car = carController.get();
  Light* light = getComponent<Light>();
  // With no controller or no light, the step is skipped and the intensity stays unchanged.
  if (!car || !light) return;
  light->setIntensity(car->effectiveBrakeInput());
}

}  // namespace nm

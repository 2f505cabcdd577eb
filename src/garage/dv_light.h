#pragma once
// A car light. The vehicle controller lists its car's lights by type; a brake light follows the car's
// effective brake input every physics step, the other types keep their configured state.

#include "platform/core/handle.h"
#include "platform/vehicle/vehicle_light.h"

namespace nm {

class AudioSource;
class DV_CarController;
class Projector;
class TrailRenderer;
class Light;
struct DV_Settings;

class DV_Light : public VehicleLight {
public:
  enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };

  // Cached by DVSettings(); null until first read.
  DV_Settings* DVSettingsInstance = nullptr;
  // The vehicle controller on this object or its ancestors, found at the first start.
  Handle<DV_CarController> carController;
  Handle<Light> _light;
  Handle<Projector> projector;
  float inertia = 1;
  Handle<TrailRenderer> trailRenderer;
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
  Handle<AudioSource> indicatorSound;

  // The vehicle package's settings, looked up once.
  DV_Settings& DVSettings();

  void start() override;
  // A brake light: the intensity of the light on this object := the car's effective brake input.
  void fixedUpdate() override;
};

}  // namespace nm

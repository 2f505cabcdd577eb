#pragma once
// A person at the wheel: the car's controls read from the input layer by the control method stored under
// "ControllerType" (read every frame, so a change on the options screen takes effect at once):
//   0 keyboard / gamepad  arrows or W A S D, or the gamepad's SteerX, Throttle and Brake axes; N nitrous,
//                         Space handbrake, H horn (the race camera takes C, the pause panel Escape)
//   1 touch buttons       a finger on the left quarter of the screen steers left, on the right quarter
//                         right, in between brakes; the throttle is automatic
//   2 tilt                the accelerometer's TiltX steers (full steer at kFullSteerTilt g); any finger
//                         brakes; the throttle is automatic
// A stored value outside 0..2 reads as 0. Put it on the car object beside the DV_CarController.

#include <string_view>

#include "platform/core/math.h"
#include "platform/vehicle/vehicle_input.h"

namespace nm {

enum class ControllerType { KeyboardGamepad = 0, TouchButtons = 1, Tilt = 2 };
inline constexpr int kControllerTypeCount = 3;

class HumanDriver : public VehicleInputSource {
public:
  static constexpr std::string_view kControllerTypeKey = "ControllerType";
  static constexpr float kFullSteerTilt = 0.5f;   // g
  static constexpr float kSideButtonShare = 0.25f;  // of the screen's width, each side

  // Pixels; touch positions are read against it.
  Vector2 screenSize{1280, 720};

  ControllerType controllerType() const { return type_; }

  void awake() override;
  void update() override;
  VehicleInput vehicleInput(const DV_CarController& car) override;

private:
  void readControllerType();

  ControllerType type_ = ControllerType::KeyboardGamepad;
};

}  // namespace nm

/*
 * Builds one VehicleInput from the keys, axes or fingers held at the moment of the call, by the
 * control method in type_. awake() and update() refresh type_ from the stored setting;
 * vehicleInput() only reads it. Each call starts from a neutral VehicleInput, so nothing carries
 * over between steps and a control the method leaves unset stays off.
 */
#include "platform/vehicle/human_driver.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/settings/prefs.h"

namespace nm {

namespace {

float held(const Input& input, Key a, Key b) { return input.getKey(a) || input.getKey(b) ? 1.0f : 0.0f; }

}  // namespace

void HumanDriver::awake() { readControllerType(); }

void HumanDriver::update() { readControllerType(); }

void HumanDriver::readControllerType() {
  const int stored = Prefs::getInt(kControllerTypeKey, 0);
  type_ = stored >= 0 && stored < kControllerTypeCount ? static_cast<ControllerType>(stored)
                                                       : ControllerType::KeyboardGamepad;
}

VehicleInput HumanDriver::vehicleInput(const DV_CarController&) {
  const Input& input = Input::of(engine());
  VehicleInput out;
  switch (type_) {
    case ControllerType::KeyboardGamepad:
      // Opposite keys cancel to 0. Keys and stick add up, so D with the stick at 0.6 gives 1.6,
      // which the clamp brings back to 1.
      out.steer = std::clamp(held(input, Key::RightArrow, Key::D) - held(input, Key::LeftArrow, Key::A) +
                                 input.axis(Axis::SteerX),
                             -1.0f, 1.0f);
      out.throttle = std::max(held(input, Key::UpArrow, Key::W), input.axis(Axis::Throttle));
      out.brake = std::max(held(input, Key::DownArrow, Key::S), input.axis(Axis::Brake));
      out.handbrake = input.getKey(Key::Space) ? 1.0f : 0.0f;
      out.nitrous = input.getKey(Key::N);
      out.horn = input.getKey(Key::H);
      break;
    case ControllerType::TouchButtons: {
      // At least 1, so a screen size of zero can't cause a division by zero.
      const float width = std::max(1.0f, screenSize.x);
      for (const Touch& touch : input.touches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        const float at = touch.position.x / width;
        // On a 1280 wide screen x = 300 gives 0.23 and steers left, while x = 640 gives 0.5 and
        // brakes. A finger on each side cancels out.
        if (at < kSideButtonShare) out.steer -= 1;
        else if (at > 1 - kSideButtonShare) out.steer += 1;
        else out.brake = 1;
      }
      // Two fingers on one side add up to 2, hence the clamp.
      out.steer = std::clamp(out.steer, -1.0f, 1.0f);
      out.throttle = out.brake > 0 ? 0.0f : 1.0f;
      break;
    }
    case ControllerType::Tilt: {
      out.steer = std::clamp(input.axis(Axis::TiltX) / kFullSteerTilt, -1.0f, 1.0f);
      const bool touching = std::any_of(input.touches().begin(), input.touches().end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      });
      out.brake = touching ? 1.0f : 0.0f;
      out.throttle = touching ? 0.0f : 1.0f;
      break;
    }
  }
  return out;
}

}  // namespace nm

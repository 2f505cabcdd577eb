#pragma once
// Spins its object about the vertical axis at 100 degrees per second of scaled time.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class Rotate : public Component {
public:
  static constexpr float kDegreesPerSecond = 100;

  // World Euler angles in degrees; the yaw accumulates without wrapping.
  Vector3 angle{};

  // Takes the object's world Euler angles.
  void start() override;
  void update() override;
};

}  // namespace nm

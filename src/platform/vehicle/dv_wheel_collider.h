#pragma once
// One wheel of a car: where its suspension ray starts (this object's position), its size and suspension,
// and what the last physics step found under it. The car's DV_CarController reads and drives it; on its
// own it does nothing.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class DV_WheelCollider : public Component {
public:
  // Metres. The simulation never uses less than kMinimumRadius, so a wheel measured as empty still rolls.
  float radius = 0.35f;
  static constexpr float kMinimumRadius = 0.05f;
  // Travel of the suspension below the rest point, metres.
  float suspensionDistance = 0.2f;
  // Newtons per metre of compression, and newtons per metre per second of compression speed.
  float suspensionSpring = 35000;
  float suspensionDamper = 3500;
  // Degrees; the wheel model leans by it (negative: top inwards).
  float camber = 0;
  // The visible wheel that this wheel turns, spins and leans; may be empty.
  Handle<GameObject> wheelModel;

  // ---- what the last physics step found (read only) ----
  bool isGrounded() const { return grounded_; }
  // 0 (fully extended) .. 1 (fully compressed).
  float compression() const { return compression_; }
  Vector3 contactPoint() const { return contactPoint_; }
  // The steering angle the controller gave this wheel, degrees.
  float steerAngle() const { return steerAngle_; }

  float effectiveRadius() const { return radius > kMinimumRadius ? radius : kMinimumRadius; }

private:
  friend class DV_CarController;

  bool grounded_ = false;
  float compression_ = 0;
  float previousLength_ = -1;  // suspension length at the last step; < 0 when it was in the air
  Vector3 contactPoint_{};
  float steerAngle_ = 0;
  float spinDegrees_ = 0;
};

}  // namespace nm

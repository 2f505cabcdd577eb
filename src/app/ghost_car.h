#pragma once
// The ghost car: a translucent copy of a car's look that drives a recorded run beside the player. Each
// physics step after the release it stands where the recorded car stood at the same driver step, between
// the recorded positions on a smooth curve, heading along it. It has renderers only: no body and no
// collider, so nothing in the race touches it or sees it.

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "replay/replay.h"

namespace nm {
class DV_CarController;
}

namespace nm::app {

// The ghost's materials keep their colour at this opacity.
inline constexpr float kGhostAlpha = 0.4f;

struct GhostPose {
  Vector3 position{};
  Quaternion rotation{};
};

// Where the recorded car was at a driver step: `track` holds its positions every kCheckpointSteps steps;
// past the last one the ghost stays there.
GhostPose ghostPoseAt(const std::vector<Vector3>& track, double step);

class GhostCar : public Component {
public:
  std::vector<Vector3> track;
  // The race's player car: the ghost's clock runs while it is driven.
  Handle<DV_CarController> racer;

  std::size_t steps() const { return steps_; }
  void fixedUpdate() override;

private:
  std::size_t steps_ = 0;
};

// A ghost of the recorded drive with the look of `look` (a car object or asset), racing against `racer`.
GhostCar& spawnGhost(Engine& engine, const GameObject& look, const replay::Drive& recorded, DV_CarController& racer);

}  // namespace nm::app

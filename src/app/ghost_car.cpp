/*
 * Drives a translucent copy of a car along a recorded track. spawnGhost copies the look, fills the
 * track from the recording's checkpoints and places the ghost at its start; from then on
 * fixedUpdate asks ghostPoseAt for the pose at its own step count. That count advances only while
 * the racer can be controlled, which keeps ghost and player on one clock.
 */
#include "ghost_car.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm::app {

namespace {

// Catmull-Rom through the recorded positions, so that a lane change is a curve and not a corner.
Vector3 curveAt(const std::vector<Vector3>& track, double at) {
  // The track must not be empty, or size() - 1 wraps around; ghostPoseAt returns early for an
  // empty one.
  const std::size_t last = track.size() - 1;
  const double clamped = std::clamp(at, 0.0, static_cast<double>(last));
  const std::size_t i = std::min(static_cast<std::size_t>(clamped), last);
  const float t = static_cast<float>(clamped - static_cast<double>(i));
  const Vector3 p1 = track[i];
  // Neighbours beyond either end repeat the end point. At the last checkpoint t is 0, so the curve
  // gives that position exactly.
  const Vector3 p2 = track[std::min(i + 1, last)];
  const Vector3 p0 = i > 0 ? track[i - 1] : p1;
  const Vector3 p3 = track[std::min(i + 2, last)];
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// The look's renderers, each on an object of the same place in a copy of its tree.
void copyLook(Engine& engine, const Transform& from, GameObject& to) {
  const auto* filter = from.gameObject().getComponent<MeshFilter>();
  const auto* renderer = from.gameObject().getComponent<MeshRenderer>();
  if (filter && renderer) {
    to.addComponent<MeshFilter>(filter->sharedMesh());
    std::vector<std::shared_ptr<Material>> materials;
    for (const std::shared_ptr<Material>& shared : renderer->sharedMaterials()) {
      if (!shared) {
        materials.push_back(nullptr);
        continue;
      }
      // A copy of its own, so that fading the ghost leaves the look's shared material as it is.
      auto ghostly = std::make_shared<Material>(*shared);
      Color colour = ghostly->color();
      // Lowers opacity only: 1.0 becomes 0.4, while a material at 0.2 stays at 0.2.
      colour.a = std::min(colour.a, kGhostAlpha);
      ghostly->setColor(colour);
      materials.push_back(std::move(ghostly));
    }
    to.addComponent<MeshRenderer>().setSharedMaterials(std::move(materials));
  }
  // Only children take their local placement from the look; the root is placed by the pose.
  for (const Transform* child : from.children()) {
    GameObject& copy = engine.createObject(child->gameObject().name(), &to);
    copy.transform().setLocalPosition(child->localPosition());
    copy.transform().setLocalRotation(child->localRotation());
    copy.transform().setLocalScale(child->localScale());
    copy.setActive(child->gameObject().activeSelf());
    copyLook(engine, *child, copy);
  }
}

}  // namespace

GhostPose ghostPoseAt(const std::vector<Vector3>& track, double step) {
  if (track.empty()) return {};
  const double at = step / replay::kCheckpointSteps;
  GhostPose pose{.position = curveAt(track, at)};
  // The direction spans a tenth of a checkpoint either side; at the track's ends clamping leaves
  // one side.
  const Vector3 ahead = curveAt(track, at + 0.1) - curveAt(track, at - 0.1);
  if (std::abs(ahead.x) + std::abs(ahead.z) > 1e-4f) {
    // Yaw only, measured from +z: ahead (1, 0, 0) gives 90 degrees.
    pose.rotation = Quaternion::euler(0, std::atan2(ahead.x, ahead.z) * 180.0f / 3.14159265f, 0);
  }
  return pose;
}

void GhostCar::fixedUpdate() {
  const GhostPose pose = ghostPoseAt(track, static_cast<double>(steps_));
  transform().setPositionAndRotation(pose.position, pose.rotation);
  // Counted after the pose is set, so the first controlled update still shows step 0.
  if (const DV_CarController* car = racer.get(); car && car->canControl) ++steps_;
}

GhostCar& spawnGhost(Engine& engine, const GameObject& look, const replay::Drive& recorded, DV_CarController& racer) {
  GameObject& ghost = engine.createObject("GhostCar");
  copyLook(engine, look.transform(), ghost);
  GhostCar& driver = ghost.addComponent<GhostCar>();
  for (const replay::Checkpoint& checkpoint : recorded.checkpoints) driver.track.push_back(checkpoint.position);
  driver.racer = racer;
  const GhostPose start = ghostPoseAt(driver.track, 0);
  ghost.transform().setPositionAndRotation(start.position, start.rotation);
  return driver;
}

}  // namespace nm::app

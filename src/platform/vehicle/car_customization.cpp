// The customization operations of the controller: wheels, cambers, suspension distances, bounds.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

// Children of a wheel model with this tag stay visible when another wheel is fitted.
constexpr std::string_view kCaliperTag = "caliper";

}  // namespace

// Replaces the visible wheels with copies of the given one. The built-in models are hidden, not
// destroyed: the controller keeps posing their transforms, and each copy hangs beneath one and so
// steers and spins with it.
void DV_CarController::ChangeWheels(const GameObject& wheel) {
  for (const Handle<GameObject>& fitted : fittedWheels_) {
    if (GameObject* old = fitted.get()) engine().destroy(*old);
  }
  fittedWheels_.clear();
  for (DV_WheelCollider* collider : allWheelColliders()) {
    if (!collider) continue;
    GameObject* model = collider->wheelModel.get();
    if (!model) continue;
    // Renderers are switched off one by one instead of deactivating the model, which would hide
    // the fitted copy beneath it too.
    for (Renderer* renderer : model->getComponents<Renderer>()) renderer->setEnabled(false);
    for (Transform* child : model->transform().children()) {
      if (!child->gameObject().compareTag(kCaliperTag)) child->gameObject().setActive(false);
    }
    Transform& mount = model->transform();
    GameObject& copy = engine().instantiate(wheel, mount.position(), mount.rotation(), &mount);
    // Right-side rims face outwards too.
    if (collider->transform().localPosition().x > 0) copy.transform().setLocalEulerAngles({0, 180, 0});
    copy.setActive(true);
    fittedWheels_.emplace_back(copy);
  }
}

// Both wheels get the same number; the controller flips its sign on the right side, so the pair
// leans symmetrically.
void DV_CarController::SetFrontCambers(float degrees) {
  for (DV_WheelCollider* w : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()}) {
    if (w) w->camber = degrees;
  }
}

void DV_CarController::SetRearCambers(float degrees) {
  for (DV_WheelCollider* w : {rearLeftWheelCollider.get(), rearRightWheelCollider.get()}) {
    if (w) w->camber = degrees;
  }
}

// Negative distances become 0, as the suspension has no travel below that.
void DV_CarController::SetFrontSuspensionsDistances(float metres) {
  for (DV_WheelCollider* w : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()}) {
    if (w) w->suspensionDistance = std::max(0.0f, metres);
  }
}

void DV_CarController::SetRearSuspensionsDistances(float metres) {
  for (DV_WheelCollider* w : {rearLeftWheelCollider.get(), rearRightWheelCollider.get()}) {
    if (w) w->suspensionDistance = std::max(0.0f, metres);
  }
}

float MaxBoundsExtent(const GameObject& object) {
  const auto renderers = object.getComponentsInChildren<Renderer>(true);
  if (renderers.empty()) return 0;
  // Starts from a real renderer's box, since one placed at the origin would stretch the result
  // towards it.
  Bounds box = renderers.front()->bounds();
  for (const Renderer* r : renderers) box.encapsulate(r->bounds());
  return std::max({box.extents.x, box.extents.y, box.extents.z});
}

}  // namespace nm

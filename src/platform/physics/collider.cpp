/*
 * Registers colliders with the physics world while they are enabled and reports later setting
 * changes to it. A setter stores its value and calls shapeChanged, which only marks the collider,
 * so several changes before a step cost one update. While the collider is not registered, world_
 * is null and changes are just stored.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nm {

// world_ and slot_ keep their defaults: a copied slot would refer to the original's entry.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

// Starts at the collider's own object and climbs; disabled bodies are passed over, so a parent's
// body can take their place.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (Rigidbody* body : t->gameObject().getComponents<Rigidbody>()) {
      if (body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider::onEnable() { PhysicsWorld::of(engine()).add(*this); }

void Collider::onDisable() {
  if (world_) world_->remove(*this);
}

void Collider::shapeChanged() {
  if (world_) world_->changed(*this);
}

void BoxCollider::setCenter(Vector3 center) {
  center_ = center;
  shapeChanged();
}

void BoxCollider::setSize(Vector3 size) {
  size_ = size;
  shapeChanged();
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  // Absolute scale keeps the half sizes positive when an object is mirrored.
  const Vector3 half = Vector3::scale(size_, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
  const Quaternion q = t.rotation();
  // Extent along each world axis: the sum of the rotated half axes' absolute components.
  const Vector3 ax = q * Vector3{half.x, 0, 0};
  const Vector3 ay = q * Vector3{0, half.y, 0};
  const Vector3 az = q * Vector3{0, 0, half.z};
  // A 2x2x2 box turned 45 degrees about y has extents of about (1.41, 1, 1.41).
  const Vector3 extents{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                        std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                        std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
  return Bounds{t.transformPoint(center_), extents};
}

Transform& Collision::transform() const {
  if (rigidbody) return rigidbody->transform();
  if (collider) return collider->transform();
  throw MissingReferenceError("collision without another collider");
}

}  // namespace nm

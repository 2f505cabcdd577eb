/*
 * Keeps a body's settings and motion on the component and queues changes for the simulation
 * instead of applying them there. Velocity, gravity, constraint and sleep calls set bits in
 * dirty_, force and torque calls add to the pending vectors, and a new mass, kinematic state or
 * mass centre goes through bodyChanged to the world. Enabling registers the body with the engine's
 * PhysicsWorld and disabling removes it; without a world, bodyChanged does nothing.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace nm {
namespace {

constexpr float kMinimumMass = 1e-7f;

}  // namespace

// Queued forces, dirty_, world_ and slot_ stay at their defaults: a copied slot_ would name the
// source's entry in the world.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      isKinematic_(other.isKinematic_),
      useGravity_(other.useGravity_),
      sleeping_(other.sleeping_),
      explicitCenterOfMass_(other.explicitCenterOfMass_),
      constraints_(other.constraints_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_),
      centerOfMass_(other.centerOfMass_) {}

void Rigidbody::setMass(float kilograms) {
  mass_ = kilograms < kMinimumMass ? kMinimumMass : kilograms;
  bodyChanged();
}

void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity_ = radiansPerSecond < 0 ? 0 : radiansPerSecond;
  // Clamps the present spin to the new limit: at 3, a spin of (0, 6, 0) becomes (0, 3, 0). This
  // also wakes the body.
  setAngularVelocity(angularVelocity_);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  bodyChanged();
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  markDirty(kDirtySettings);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  markDirty(kDirtySettings);
}

void Rigidbody::setVelocity(Vector3 velocity) {
  velocity_ = velocity;
  sleeping_ = false;
  markDirty(kDirtyVelocity | kDirtyWake);
}

void Rigidbody::setAngularVelocity(Vector3 radiansPerSecond) {
  const float speed = radiansPerSecond.magnitude();
  // Scaling keeps the axis: with a limit of 7, (0, 14, 0) is halved to (0, 7, 0). The limit is
  // never negative, so a zero speed does not reach the division.
  angularVelocity_ = speed > maxAngularVelocity_ ? radiansPerSecond * (maxAngularVelocity_ / speed) : radiansPerSecond;
  sleeping_ = false;
  markDirty(kDirtyAngularVelocity | kDirtyWake);
}

void Rigidbody::setCenterOfMass(Vector3 local) {
  centerOfMass_ = local;
  explicitCenterOfMass_ = true;
  bodyChanged();
}

void Rigidbody::resetCenterOfMass() {
  explicitCenterOfMass_ = false;
  bodyChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * centerOfMass_;
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    // Multiplying by the step turns newtons into newton seconds, so both impulse modes share one
    // sum.
    case ForceMode::Force: pendingImpulse_ += force * Engine::kFixedDeltaTime; break;
    case ForceMode::Acceleration: pendingVelocityChange_ += force * Engine::kFixedDeltaTime; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
  }
  markDirty(kDirtyWake);
}

void Rigidbody::addRelativeForce(Vector3 force, ForceMode mode) { addForce(transform().rotation() * force, mode); }

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingAngularImpulse_ += torque * Engine::kFixedDeltaTime; break;
    case ForceMode::Acceleration: pendingAngularVelocityChange_ += torque * Engine::kFixedDeltaTime; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
  }
  markDirty(kDirtyWake);
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  addForce(force, mode);
  // The lever arm runs from the mass centre: (0, 0, 10) applied at (2, 0, 0) from it gives a
  // torque of (0, -20, 0).
  addTorque(Vector3::cross(worldPosition - worldCenterOfMass(), force), mode);
}

void Rigidbody::sleep() {
  sleeping_ = true;
  velocity_ = {};
  angularVelocity_ = {};
  // Clears the opposite bit, as wakeUp does, so the later of the two calls wins.
  dirty_ = static_cast<std::uint8_t>((dirty_ & ~kDirtyWake) | kDirtySleep);
}

void Rigidbody::wakeUp() {
  sleeping_ = false;
  dirty_ = static_cast<std::uint8_t>((dirty_ & ~kDirtySleep) | kDirtyWake);
}

void Rigidbody::onEnable() { PhysicsWorld::of(engine()).add(*this); }

void Rigidbody::onDisable() {
  if (world_) world_->remove(*this);
}

void Rigidbody::bodyChanged() {
  if (world_) world_->changed(*this);
}

}  // namespace nm

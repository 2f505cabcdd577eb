#pragma once
// A rigid body: while it is enabled the physics system moves its object. Its shape is made of the
// enabled solid colliders on its object and on descendants that have no nearer body of their own.
//
// Setters reach the simulation at the next physics step (or query); getters read what the last step left
// or what was last set. Velocities are world space: metres per second and radians per second. Moving the
// object by its transform teleports the body and keeps its velocity; a kinematic body follows its
// transform and is not pushed by contacts.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class PhysicsWorld;

enum class ForceMode : std::uint8_t {
  Force,           // newtons, over one physics step
  Acceleration,    // metres per second squared over one physics step, whatever the mass
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

// Bit flags; position flags freeze world-axis motion, rotation flags freeze turning about world axes.
enum class RigidbodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flags)) == static_cast<std::uint8_t>(flags);
}

class Rigidbody : public Component {
public:
  Rigidbody() = default;
  // Copies settings and motion; the copy joins the simulation on its own when enabled.
  Rigidbody(const Rigidbody& other);

  // Kilograms; values below 1e-7 are taken as 1e-7.
  float mass() const { return mass_; }
  void setMass(float kilograms);
  // Linear and angular drag: each step velocity is divided by (1 + drag * step seconds).
  float drag() const { return drag_; }
  void setDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }
  // Radians per second; the angular speed never exceeds it.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radiansPerSecond);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints constraints);

  Vector3 velocity() const { return velocity_; }
  void setVelocity(Vector3 velocity);
  Vector3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vector3 radiansPerSecond);

  // In the object's frame (unscaled), from its origin. Unless set, the volume-weighted centre of the
  // body's colliders, known once the body has joined the simulation.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(Vector3 local);
  void resetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  // Forces act at the next physics step; several add up. Kinematic bodies ignore them.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // The force in the body's own axes.
  void addRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // A mass-independent acceleration along the body's own axes for the next physics step.
  void addRelativeAcceleration(Vector3 acceleration) { addRelativeForce(acceleration, ForceMode::Acceleration); }
  void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);

  // A sleeping body is not simulated until something wakes it: a contact, a force, a velocity or a teleport.
  void sleep();
  void wakeUp();
  bool isSleeping() const { return sleeping_; }

  void onEnable() override;
  void onDisable() override;

private:
  friend class PhysicsWorld;

  enum Dirty : std::uint8_t {
    kDirtyVelocity = 1 << 0,
    kDirtyAngularVelocity = 1 << 1,
    kDirtySettings = 1 << 2,  // constraints, gravity
    kDirtySleep = 1 << 3,
    kDirtyWake = 1 << 4,
  };
  void bodyChanged();  // mass, kinematic or centre of mass: the body is rebuilt
  void markDirty(std::uint8_t bits) { dirty_ |= bits; }

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool sleeping_ = false;
  bool explicitCenterOfMass_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  Vector3 centerOfMass_{};
  // Waiting for the next step, world space: momentum in newton seconds and velocity in m/s (or rad/s).
  Vector3 pendingImpulse_{};
  Vector3 pendingVelocityChange_{};
  Vector3 pendingAngularImpulse_{};
  Vector3 pendingAngularVelocityChange_{};
  std::uint8_t dirty_ = 0;
  PhysicsWorld* world_ = nullptr;  // set while registered with the simulation
  int slot_ = -1;
};

}  // namespace nm

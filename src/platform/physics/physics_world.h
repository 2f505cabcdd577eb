#pragma once
// The physics system: owns the simulation (Bullet) of the engine's enabled bodies and colliders.
//
// One physics step (after the components' physics-step callbacks):
//   1. bodies and colliders enabled, disabled or changed since the last step join, leave or are rebuilt;
//      objects moved by their transform are moved in the simulation (kinematic bodies follow theirs)
//   2. the forces and velocity changes queued on bodies, then drag, are applied
//   3. the world advances by exactly one step
//   4. dynamic bodies' poses and velocities are written back to their transforms and components
//   5. contacts are gathered, then dispatched: collision entered for every pair of solid colliders that
//      started touching (to the components of each side's body object, or the collider's object when it has
//      no body); trigger entered for a pair that started overlapping, trigger stay for every overlapping pair
//      each step (the entering step included), trigger exit for one that stopped overlapping (to the
//      components of each side's collider object and, when different, its body object).
// Callbacks run on active and enabled components only, each guarded by the engine. A collider that is
// disabled or destroyed leaves its pairs without an exit. Pairs need a body on at least one side; a
// collision needs a dynamic body; colliders of one body never meet each other, nor colliders on two layers
// told to ignore each other.

#include <memory>
#include <span>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace nm {

class Collider;
class Engine;
class Rigidbody;
struct Overlap;
struct RaycastHit;

class PhysicsWorld final : public EngineSystem {
public:
  // The engine's physics system, made on first use. The last answer is kept, so queries may ask per call.
  static PhysicsWorld& of(Engine& engine);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity() const;
  void setGravity(Vector3 gravity);

  void physicsStep(Engine& engine, float stepSeconds) override;

  // Step 1 of a physics step on its own: queries call it so that they see every change made so far.
  void syncTransforms();

  // See Physics::raycast and Physics::overlapBox.
  bool raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask);
  bool raycast(std::span<const Overlap> colliders, Vector3 origin, Vector3 direction, float maxDistance,
               RaycastHit& hit);
  void overlapBox(const Bounds& box, std::vector<Overlap>& out, int layerMask);
  // From now on colliders on layers a and b (a may equal b) never meet: no collision, no trigger overlap, no
  // events; a pair meeting now parts at once (a trigger gets its exit). Queries are unchanged. A body whose
  // colliders lie on several layers meets what any of them meets; a collider's layer counts as it was when
  // its pair began. Layers outside 0..31 are refused with a line in the log.
  void ignoreLayerCollision(int a, int b);
  bool layersIgnored(int a, int b) const;

  // Registered bodies and colliders.
  int bodyCount() const;
  int colliderCount() const;

private:
  friend class Collider;
  friend class Rigidbody;

  void add(Rigidbody& body);
  void remove(Rigidbody& body);
  void changed(Rigidbody& body);
  void add(Collider& collider);
  void remove(Collider& collider);
  void changed(Collider& collider);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nm

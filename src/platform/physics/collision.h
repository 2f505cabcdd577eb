#pragma once
// What a contact callback receives. Pointers name live components and stay valid for the callback only;
// keep a Handle to hold on to the other object longer.

#include <vector>

#include "platform/core/math.h"

namespace nm {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;
  // Points away from the other collider, towards the receiving one.
  Vector3 normal;
  // Negative while the colliders overlap.
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  // The other body's velocity minus the receiver's, both at the contact and before the impact was resolved.
  Vector3 relativeVelocity;
  // The other collider, its body (null for a static collider) and the collider's own object.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  std::vector<ContactPoint> contacts;

  // The other body's transform, or the other collider's when it has no body.
  Transform& transform() const;
};

}  // namespace nm

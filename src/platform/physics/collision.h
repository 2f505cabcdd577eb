#pragma once
// What a contact callback receives. Pointers name live components and stay valid for the callback only;
// keep a Handle to hold on to the other object longer.

#include <array>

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

// The contact points of one collision: at most the four a contact manifold keeps, held in place so that
// a collision costs no allocation.
class ContactList {
public:
  static constexpr int kCapacity = 4;
  void push_back(const ContactPoint& point) {
    if (count_ < kCapacity) points_[static_cast<std::size_t>(count_++)] = point;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return static_cast<std::size_t>(count_); }
  // Throws std::out_of_range past size().
  const ContactPoint& operator[](std::size_t i) const { return points_.at(i < size() ? i : points_.size()); }
  const ContactPoint* begin() const { return points_.data(); }
  const ContactPoint* end() const { return points_.data() + count_; }

private:
  std::array<ContactPoint, kCapacity> points_{};
  int count_ = 0;
};

struct Collision {
  // The other body's velocity minus the receiver's, both at the contact and before the impact was resolved.
  Vector3 relativeVelocity;
  // The other collider, its body (null for a static collider) and the collider's own object.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  ContactList contacts;

  // The other body's transform, or the other collider's when it has no body.
  Transform& transform() const;
};

}  // namespace nm

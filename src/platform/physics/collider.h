#pragma once
// Colliders give objects a shape for contacts and ray casts. A collider on an object with a Rigidbody, or
// on a descendant of one, is part of that body (the nearest enabled one up the hierarchy); any other
// collider is static. A trigger takes part in no contact response: it only reports the colliders that
// enter, stay in and leave it, and ray casts pass through it.
//
// Enabling, disabling and every setter take effect at the next physics step (or query). Moving a
// collider's object by its transform moves it; a collider that is part of a body keeps the place it had
// on the body when the body's shape was last built (when one of its colliders changed or joined).

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
  Collider() = default;
  // Copies the settings; the copy joins the simulation on its own when enabled.
  Collider(const Collider& other);

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);

  // The world-space box around the collider, from its current transform.
  virtual Bounds bounds() const = 0;
  // The body this collider is part of, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

protected:
  // A box in the collider object's own space (before its scale).
  struct LocalBox {
    Vector3 center;
    Vector3 size;
  };
  virtual LocalBox localBox() const = 0;
  // Subclasses call this when their shape changed.
  void shapeChanged();

private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;  // set while registered with the simulation
  int slot_ = -1;
};

}  // namespace nm

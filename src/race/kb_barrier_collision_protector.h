#pragma once
// A trigger volume along a road-side barrier. While the player car stays inside it, the car is pushed back
// towards the road and loses its sideways world velocity and its spin about the vertical and forward axes.
// The guard binds itself to the first player car that touches it.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/physics/rigidbody.h"

namespace nm {

enum class CollisionSide { Left = 0, Right = 1 };

class KB_BarrierCollisionProtector : public Component {
public:
  // Mass-independent push along the car's own x axis, m/s², towards the road.
  static constexpr float kPushAcceleration = 100;

  // The side of the road the barrier stands on.
  CollisionSide collisionSide = CollisionSide::Left;
  // The rigid body of the first player car found in the volume; empty until then.
  Handle<Rigidbody> playerRigid;

  void onTriggerStay(Collider& other) override;
};

}  // namespace nm

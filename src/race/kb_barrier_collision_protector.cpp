/*
 * While a collider tagged as the player stays in the trigger, the car's rigid body is looked up
 * once, kept, and then pushed and straightened on each call.
 */
#include "race/kb_barrier_collision_protector.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

constexpr const char* kPlayerTag = "Player";

}  // namespace

void KB_BarrierCollisionProtector::onTriggerStay(Collider& other) {
  if (!other.gameObject().compareTag(kPlayerTag)) return;
  if (!playerRigid) {
    if (const DV_CarController* car = other.gameObject().getComponentInParent<DV_CarController>()) {
      playerRigid = car->getComponent<Rigidbody>();
    }
  }
  Rigidbody* body = playerRigid.get();
  if (!body) return;

  // The push runs along the car's own x axis, while the velocity cleared below is the world's x.
  const float push = collisionSide == CollisionSide::Right ? -kPushAcceleration : kPushAcceleration;
  body->addRelativeAcceleration({push, 0, 0});
  const Vector3 v = body->velocity();
  body->setVelocity({0, v.y, v.z});
  body->setAngularVelocity({body->angularVelocity().x, 0, 0});
}

}  // namespace nm

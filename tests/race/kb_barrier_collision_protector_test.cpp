/*
 * Checks the roadside guard that keeps a player's car from leaving the road. A small scene places
 * a car already overlapping a trigger volume and moving outwards, then steps physics and compares
 * the body's velocity, spin and position. The guard must act only on an object that has both the
 * player tag and a car controller.
 */
#include "race/kb_barrier_collision_protector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

// A barrier volume 40 m long beside the road (its inner face 2 m from the road's axis) and a car already
// grazing it, drifting outwards; the car's own controller is switched off so that only the guard acts.
class BarrierScene {
public:
  BarrierScene(CollisionSide side, std::string tag, bool withController) {
    // The volume is 6 m wide and centred 5 m out, so it spans 2 to 8 m from the axis. The car, 2 m
    // wide and centred at 2.8 m, reaches 3.8 m and starts 1.8 m inside. The left side mirrors this
    // through the sign.
    const float sign = side == CollisionSide::Right ? 1.0f : -1.0f;
    GameObject& barrier = engine.create(ObjectDef{.name = "Barrier", .localPosition = {sign * 5, 0, 20}});
    auto& volume = barrier.addComponent<BoxCollider>();
    volume.setSize({6, 4, 40});
    volume.setTrigger(true);
    guard = &barrier.addComponent<KB_BarrierCollisionProtector>();
    guard->collisionSide = side;

    GameObject& car = engine.create(ObjectDef{.name = "Car(Clone)", .tag = std::move(tag), .localPosition = {sign * 2.8f, 0, 5}});
    car.addComponent<BoxCollider>().setSize({2, 1, 4});
    body = &car.addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({sign * 4, 0, 10});
    body->setAngularVelocity({0.2f, 0.5f, 0.3f});
    // The controller is disabled but still present, and its presence is what marks the object as a
    // vehicle for the guard.
    if (withController) car.addComponent<DV_CarController>().setEnabled(false);
  }

  void driveIn() {
    // In these two steps the car rolls only 0.4 m forward from z = 5, so it stays well within the
    // volume's length.
    engine.step(0.02f);
    engine.step(0.02f);
  }

  Engine engine;
  KB_BarrierCollisionProtector* guard = nullptr;
  Rigidbody* body = nullptr;
};

TEST(KB_BarrierCollisionProtector, PushesThePlayerCarBackAndTakesAwaySidewaysMotionAndSpin) {
  for (CollisionSide side : {CollisionSide::Right, CollisionSide::Left}) {
    const float towardsRoad = side == CollisionSide::Right ? -1.0f : 1.0f;
    BarrierScene scene(side, "Player", true);
    scene.driveIn();
    ASSERT_EQ(scene.guard->playerRigid.get(), scene.body);
    EXPECT_EQ(scene.body->velocity().x, 0) << "no sideways world velocity inside the volume";
    EXPECT_NEAR(scene.body->velocity().z, 10, 0.2f);
    // Spin about x is left alone, while that about y and z is removed. The tolerance leaves room
    // for damping.
    EXPECT_NEAR(scene.body->angularVelocity().x, 0.2f, 1e-2f);
    EXPECT_EQ(scene.body->angularVelocity().y, 0);
    EXPECT_EQ(scene.body->angularVelocity().z, 0);

    const float x = scene.body->transform().position().x;
    for (int i = 0; i < 10; ++i) scene.engine.step(0.02f);
    // 100 m/s² for one step gives 2 m/s for that step, 4 cm per step towards the road.
    EXPECT_NEAR((scene.body->transform().position().x - x) * towardsRoad, 0.4f, 0.05f);
    // The car has moved, yet its sideways velocity reads zero: the push must not build up from
    // step to step.
    EXPECT_EQ(scene.body->velocity().x, 0);
  }
}

TEST(KB_BarrierCollisionProtector, IgnoresOtherObjectsAndPlayersWithoutAVehicle) {
  struct Case {
    const char* tag;
    bool withController;
  };
  // Each case lacks exactly one of the two conditions, so neither the controller nor the tag is
  // enough alone.
  for (const Case& c : std::vector<Case>{{"Untagged", true}, {"Player", false}}) {
    BarrierScene scene(CollisionSide::Right, c.tag, c.withController);
    scene.driveIn();
    EXPECT_FALSE(scene.guard->playerRigid) << c.tag;
    EXPECT_NEAR(scene.body->velocity().x, 4, 1e-3f) << c.tag;
    EXPECT_GT(std::abs(scene.body->angularVelocity().y), 0.1f) << c.tag;
  }
}

}  // namespace
}  // namespace nm

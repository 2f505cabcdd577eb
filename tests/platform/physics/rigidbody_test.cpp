/*
 * Checks how a body moves and how it stays in agreement with its transform. Tests set velocities,
 * forces, constraints or limits, advance the engine by fixed steps of 0.02 s, and compare the
 * result with values worked out by hand. Others cover what happens around the simulation:
 * teleports, switching to kinematic and back, copies of a prefab, and bodies that are disabled or
 * destroyed.
 */
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/physics_world.h"

namespace nm {
namespace {

using test::BoxDef;
using test::makeBox;
using test::stepFrames;

TEST(Rigidbody, FallsUnderGravityOneStepPerFixedStep) {
  Engine engine;
  GameObject& box = makeBox(engine, {.name = "Box", .position = {0, 100, 0}, .gravity = true});
  stepFrames(engine, 50);
  auto& body = *box.getComponent<Rigidbody>();
  // One second of semi-implicit steps: v = g t, drop = g dt^2 (1 + 2 + ... + 50).
  EXPECT_NEAR(body.velocity().y, -9.81f, 1e-3f);
  // With dt = 0.02 the drop is 9.81 * 0.0004 * 1275, about 5.003 m. The exact formula gives 4.905
  // m, so the tolerance tells this integration scheme from others.
  EXPECT_NEAR(box.transform().position().y, 100 - 9.81f * 0.0004f * 1275, 1e-3f);
  EXPECT_FLOAT_EQ(box.transform().position().x, 0);
}

// The three cases differ in which positions are free and whether the body may turn about y.
// Turning about x and z is frozen in each of them, which is why the checks on tilt need no flag.
TEST(Rigidbody, FrozenAxesStayFrozenUnderForces) {
  struct Case {
    RigidbodyConstraints constraints;
    bool xMoves, yMoves, zMoves;
    bool turnsAboutY;
  };
  const std::vector<Case> cases = {
      {RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
           RigidbodyConstraints::FreezeRotationZ,
       true, false, true, true},
      {RigidbodyConstraints::FreezeAll, false, false, false, false},
      {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation, false, true, true, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    GameObject& box = makeBox(engine, {.name = "Box", .position = {1, 2, 3}, .gravity = true});
    auto& body = *box.getComponent<Rigidbody>();
    body.setConstraints(c.constraints);
    body.setVelocity({1, 5, 1});  // a set velocity along a frozen axis is dropped too
    // Forces last one step, so they are added again before each one.
    for (int i = 0; i < 30; ++i) {
      body.addForce({30, 40, -20});
      body.addTorque({5, 7, -3});
      // The push acts off centre: its torque (25, -25, 0) and the (5, 7, -3) above sum to (30,
      // -18, -3), so each axis gets a turning push and the frozen ones are really tested.
      body.addForceAtPosition({0, 0, 50}, box.transform().position() + Vector3{0.5f, 0.5f, 0});
      engine.step(Engine::kFixedDeltaTime);
    }
    const Vector3 p = box.transform().position();
    // Compared exactly on purpose: a frozen axis must keep its value to the last bit, not merely
    // drift a little.
    EXPECT_EQ(p.x != 1.0f, c.xMoves);
    EXPECT_EQ(p.y != 2.0f, c.yMoves);
    EXPECT_EQ(p.z != 3.0f, c.zMoves);
    const Vector3 up = box.transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "no tilt about x or z";
    EXPECT_EQ(std::fabs(body.angularVelocity().y) > 0.01f, c.turnsAboutY);
    EXPECT_FLOAT_EQ(body.angularVelocity().x, 0);
    EXPECT_FLOAT_EQ(body.angularVelocity().z, 0);
  }
}

TEST(Rigidbody, RelativeAccelerationIsMassIndependentAndLastsOneStep) {
  Engine engine;
  GameObject& light = makeBox(engine, {.name = "Light", .position = {0, 0, 0}});
  GameObject& heavy = makeBox(engine, {.name = "Heavy", .position = {10, 0, 0}});
  // A thousand times the mass must make no difference, since an acceleration is given and not a
  // force.
  heavy.getComponent<Rigidbody>()->setMass(1000);
  for (GameObject* o : {&light, &heavy}) {
    o->getComponent<Rigidbody>()->setAngularDrag(0);
    o->transform().setEulerAngles({0, 90, 0});  // the body's +z is the world's +x
    o->getComponent<Rigidbody>()->addRelativeAcceleration({0, 0, 100});
  }
  stepFrames(engine, 1);
  for (GameObject* o : {&light, &heavy}) {
    const Vector3 v = o->getComponent<Rigidbody>()->velocity();
    // 100 * 0.02 s = 2 m/s, along the world's x because of the quarter turn.
    EXPECT_NEAR(v.x, 2.0f, 1e-4f) << o->name();
    EXPECT_NEAR(v.z, 0.0f, 1e-4f) << o->name();
  }
  stepFrames(engine, 3);
  // Three more steps without a new call leave the speed at 2; an acceleration that stayed in force
  // would have raised it to 8.
  EXPECT_NEAR(light.getComponent<Rigidbody>()->velocity().x, 2.0f, 1e-4f);
}

TEST(Rigidbody, TeleportByTransformMovesTheBodyAndKeepsItsVelocity) {
  Engine engine;
  GameObject& car = makeBox(engine, {.name = "Car"});
  auto& body = *car.getComponent<Rigidbody>();
  body.setVelocity({0, 0, 10});
  stepFrames(engine, 5);
  // Five steps of 10 * 0.02 = 0.2 m.
  EXPECT_NEAR(car.transform().position().z, 1.0f, 1e-4f);
  car.transform().setPosition({3, 2, 200});
  stepFrames(engine, 1);
  EXPECT_NEAR(car.transform().position().x, 3, 1e-5f);
  // The step starts from the new place and adds one step of travel: 200 + 0.2. Writing the body's
  // old position back would undo the teleport.
  EXPECT_NEAR(car.transform().position().z, 200.2f, 1e-3f);
  EXPECT_NEAR(body.velocity().z, 10, 1e-4f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformOnly) {
  Engine engine;
  GameObject& box = makeBox(engine, {.name = "Box", .position = {0, 5, 0}, .gravity = true});
  auto& body = *box.getComponent<Rigidbody>();
  body.setVelocity({0, 0, 20});
  // Switching to kinematic discards the velocity set just before, and the force added next has no
  // effect either.
  body.setKinematic(true);
  body.addForce({0, 1000, 0});
  stepFrames(engine, 10);
  EXPECT_EQ(box.transform().position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(body.velocity(), Vector3{});
  box.transform().setPosition({0, 5, 7});
  stepFrames(engine, 2);
  EXPECT_EQ(box.transform().position(), (Vector3{0, 5, 7}));
  // Back to dynamic: it falls from where the transform put it.
  body.setKinematic(false);
  stepFrames(engine, 10);
  EXPECT_LT(box.transform().position().y, 5.0f);
  // An unchanged z shows that the earlier velocity of 20 along z did not come back with the
  // switch.
  EXPECT_FLOAT_EQ(box.transform().position().z, 7.0f);
}

TEST(Rigidbody, CopiesSimulateOnTheirOwnAndLeaveWhenDisabled) {
  Engine engine;
  GameObject& prefab = engine.createAsset("Crate");
  prefab.addComponent<BoxCollider>().setSize({2, 1, 4});
  prefab.addComponent<Rigidbody>().setMass(5);
  GameObject& a = engine.instantiate(prefab, Vector3{0, 10, 0}, Quaternion::identity());
  GameObject& b = engine.instantiate(prefab, Vector3{50, 20, 0}, Quaternion::identity());
  a.getComponent<Rigidbody>()->setVelocity({1, 0, 0});
  stepFrames(engine, 10);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  // Two bodies, not three: the prefab is an asset and takes no part in the simulation, so it also
  // stays at the origin below.
  EXPECT_EQ(world.bodyCount(), 2);
  EXPECT_EQ(world.colliderCount(), 2);
  EXPECT_LT(a.transform().position().y, 10.0f);
  EXPECT_LT(b.transform().position().y, 20.0f);
  // The velocity was set on a alone: 10 steps at 1 m/s make 0.2 m, while b must keep its x.
  EXPECT_GT(a.transform().position().x, 0.1f);
  EXPECT_FLOAT_EQ(b.transform().position().x, 50.0f);
  EXPECT_EQ(prefab.transform().position(), Vector3{});
  EXPECT_FLOAT_EQ(b.getComponent<Rigidbody>()->mass(), 5);

  b.setActive(false);
  // Deactivating takes the body out at once, without waiting for a step.
  EXPECT_EQ(world.bodyCount(), 1);
  const float y = b.transform().position().y;
  stepFrames(engine, 5);
  EXPECT_FLOAT_EQ(b.transform().position().y, y);
  engine.destroy(a);
  // destroy() takes effect during this frame, so the counts are read after it.
  stepFrames(engine, 1);
  EXPECT_EQ(world.bodyCount(), 0);
  EXPECT_EQ(world.colliderCount(), 0);
}

TEST(Rigidbody, ColliderOfADisabledBodyStaysAsAStaticCollider) {
  Engine engine;
  GameObject& box = makeBox(engine, {.name = "Box", .position = {0, 10, 0}, .gravity = true});
  GameObject& ball = makeBox(engine, {.name = "Ball", .position = {0, 13, 0}, .gravity = true});
  auto& log = box.addComponent<test::ContactLog>();
  stepFrames(engine, 1);
  box.getComponent<Rigidbody>()->setEnabled(false);
  // The collider lets go of the body at once and acts as part of the static scene from then on.
  EXPECT_EQ(box.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  // Taken after the one step of falling, so it is slightly below 10.
  const Vector3 p = box.transform().position();
  // The ball has about 2 m to fall, some 32 steps, which leaves the rest of the 60 for settling.
  stepFrames(engine, 60);
  EXPECT_EQ(box.transform().position(), p);
  // The falling ball lands on it and rests there.
  EXPECT_EQ(log.count("collision"), 1);
  // Two half heights of 0.5 put the ball's centre 1 above the box's.
  EXPECT_NEAR(ball.transform().position().y, p.y + 1, 0.05f);
}

TEST(Rigidbody, CentreOfMassComesFromTheCollidersUnlessSet) {
  Engine engine;
  GameObject& car = engine.create(ObjectDef{.name = "Car", .localPosition = {10, 0, 0}, .localEulerAngles = {0, 90, 0}});
  auto& body = car.addComponent<Rigidbody>();
  body.setUseGravity(false);
  GameObject& front = engine.create(ObjectDef{.name = "Front", .parent = &car, .localPosition = {0, 0, 2}});
  front.addComponent<BoxCollider>().setSize({2, 2, 2});  // volume 8
  GameObject& rear = engine.create(ObjectDef{.name = "Rear", .parent = &car, .localPosition = {0, 0, -1}});
  auto& rearBox = rear.addComponent<BoxCollider>();
  rearBox.setSize({2, 2, 4});  // volume 16
  rearBox.setCenter({0, 1, 0});
  stepFrames(engine, 1);
  // The centres are weighted by volume: front (0, 0, 2) with 8 and rear (0, 1, -1) with 16. That
  // gives y = 16 / 24 = 2/3 and z = (16 - 16) / 24 = 0.
  const Vector3 com = body.centerOfMass();
  EXPECT_NEAR(com.x, 0, 1e-5f);
  EXPECT_NEAR(com.y, 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(com.z, 0, 1e-5f);
  EXPECT_EQ(front.getComponent<BoxCollider>()->attachedRigidbody(), &body);
  body.setCenterOfMass({0, -0.5f, 1});
  stepFrames(engine, 1);
  const Vector3 world = body.worldCenterOfMass();
  // The local offset of 1 along z points along the world's x after the quarter turn: 10 + 1 = 11.
  EXPECT_NEAR(world.x, 11, 1e-4f);  // the car faces +x
  EXPECT_NEAR(world.y, -0.5f, 1e-4f);
  EXPECT_NEAR(world.z, 0, 1e-4f);
  // The value set by hand survives the step; it is not replaced by the one computed from the
  // colliders.
  EXPECT_EQ(body.centerOfMass(), (Vector3{0, -0.5f, 1}));
}

TEST(Rigidbody, DragSleepAndAngularLimit) {
  Engine engine;
  GameObject& box = makeBox(engine, {.name = "Box"});
  auto& body = *box.getComponent<Rigidbody>();
  body.setDrag(1);
  body.setAngularDrag(0);
  body.setMaxAngularVelocity(2.5f);
  body.setVelocity({0, 0, 10});
  body.setAngularVelocity({0, 10, 0});
  // The limit applies as soon as the velocity is set, before any step: 10 is cut to 2.5.
  EXPECT_NEAR(body.angularVelocity().magnitude(), 2.5f, 1e-5f);
  stepFrames(engine, 1);
  // Drag divides the speed by 1 + drag * dt, here 1 + 1 * 0.02.
  EXPECT_NEAR(body.velocity().z, 10 / 1.02f, 1e-4f);
  body.addTorque({0, 1000, 0});
  stepFrames(engine, 1);
  // The limit holds inside the step as well, where the torque would push the spin past it.
  EXPECT_NEAR(body.angularVelocity().magnitude(), 2.5f, 1e-4f);

  body.sleep();
  EXPECT_TRUE(body.isSleeping());
  const Vector3 p = box.transform().position();
  // The box was still moving at more than 9 m/s when put to sleep, so an unchanged position shows
  // that sleeping halts it.
  stepFrames(engine, 5);
  EXPECT_TRUE(body.isSleeping());
  EXPECT_EQ(box.transform().position(), p);
  // Setting a velocity wakes the body, without a separate call.
  body.setVelocity({1, 0, 0});
  EXPECT_FALSE(body.isSleeping());
  stepFrames(engine, 5);
  EXPECT_FALSE(body.isSleeping());
  EXPECT_GT(box.transform().position().x, p.x);
}

}  // namespace
}  // namespace nm

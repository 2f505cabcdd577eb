// Contact callbacks: collisions entered, triggers entered / stayed in / left, and who receives them.

#include <gtest/gtest.h>

#include <stdexcept>

#include "physics_scene.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace nm {
namespace {

using test::BoxDef;
using test::ContactLog;
using test::makeBox;
using test::stepFrames;

// Both boxes carry bodies, and with default boxes 1 m deep the faces start 2 m apart. At 10 m/s
// and 0.02 s per step A closes 0.2 m a step, so the hit comes after about 10 of the 30 steps and
// the rest would show a repeated callback.
TEST(PhysicsWorld, BoxDrivenIntoAnotherEntersOnceOnEachSideWithTheRelativeSpeed) {
  Engine engine;
  GameObject& a = makeBox(engine, {.name = "A", .position = {0, 0, 0}});
  GameObject& b = makeBox(engine, {.name = "B", .position = {0, 0, 3}});
  auto& logA = a.addComponent<ContactLog>();
  auto& logB = b.addComponent<ContactLog>();
  a.getComponent<Rigidbody>()->setAngularDrag(0);
  a.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
  stepFrames(engine, 30);

  // ASSERT rather than EXPECT, because the lines below read entries[0] and an empty log would make
  // that undefined.
  ASSERT_EQ(logA.count("collision"), 1);
  ASSERT_EQ(logB.count("collision"), 1);
  EXPECT_EQ(logA.entries[0].other, "B");
  EXPECT_EQ(logB.entries[0].other, "A");
  // Relative velocity is the other's minus the receiver's, before the impact was resolved.
  EXPECT_NEAR(logA.entries[0].relativeVelocity.z, -10, 1e-3f);
  // For B the other is A, so 10 - 0 = 10; for A it is 0 - 10 = -10. The same impact has opposite
  // signs on its two sides.
  EXPECT_NEAR(logB.entries[0].relativeVelocity.z, 10, 1e-3f);
  EXPECT_NEAR(logA.entries[0].relativeVelocity.magnitude(), 10, 1e-3f);
  // Both sides are told in the same step, so neither receiver can act on the hit a frame before
  // the other.
  EXPECT_EQ(logA.entries[0].frame, logB.entries[0].frame);

  // A Collision is written from the receiver's point of view: collider, rigidbody and transform
  // belong to the other object, and thisCollider inside a contact is the receiver's own.
  const Collision& c = logA.lastCollision;
  EXPECT_EQ(c.collider, b.getComponent<BoxCollider>());
  EXPECT_EQ(c.rigidbody, b.getComponent<Rigidbody>());
  EXPECT_EQ(&c.transform(), &b.transform());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.z, -1, 1e-3f) << "points from B towards A";
  // B's near face starts at z = 2.5, so the contact point is allowed half a metre to either side
  // of it.
  EXPECT_GT(c.contacts[0].point.z, 2.0f);
  EXPECT_LT(c.contacts[0].point.z, 3.0f);
  EXPECT_EQ(c.contacts[0].thisCollider, a.getComponent<BoxCollider>());
  // B was pushed along; A slowed down.
  EXPECT_GT(b.getComponent<Rigidbody>()->velocity().z, 1);
  EXPECT_LT(a.getComponent<Rigidbody>()->velocity().z, 9);
}

TEST(PhysicsWorld, TriggerReportsOneEnterAStayEveryStepAndOneExit) {
  Engine engine;
  GameObject& zone = makeBox(engine, {.name = "Zone", .position = {0, 0, 5}, .size = {4, 4, 2}, .body = false, .trigger = true});
  GameObject& car = makeBox(engine, {.name = "Car", .position = {0, 0, 0}});
  auto& zoneLog = zone.addComponent<ContactLog>();
  auto& carLog = car.addComponent<ContactLog>();
  // 200 steps carry the car 20 m, well past the far end of the zone, so the exit is certain to
  // fall within the run.
  car.getComponent<Rigidbody>()->setVelocity({0, 0, 5});  // 0.1 m per step
  stepFrames(engine, 200);

  // The zone has no body and the car has one, yet both must log the same sequence. Only the name
  // of the other object differs, and that is checked after the loop.
  for (const ContactLog* log : {&zoneLog, &carLog}) {
    EXPECT_EQ(log->count("enter"), 1);
    EXPECT_EQ(log->count("exit"), 1);
    EXPECT_EQ(log->count("collision"), 0);
    // Overlap from z = 3.5 to z = 6.5 at 0.1 m per step: about 30 steps, a stay in each.
    EXPECT_NEAR(log->count("stay"), 30, 1);
    // Three entries are the least that keep the enter, a stay and the exit apart when front, [1]
    // and back are read.
    ASSERT_GE(log->entries.size(), 3u);
    EXPECT_EQ(log->entries.front().what, "enter");
    EXPECT_EQ(log->entries[1].what, "stay");
    // The first stay follows the enter within the same step, so a receiver gets two callbacks in
    // the frame where the overlap begins.
    EXPECT_EQ(log->entries[1].frame, log->entries.front().frame);
    EXPECT_EQ(log->entries.back().what, "exit");
    std::uint64_t frame = log->entries.front().frame;
    // Walks the stays only: index 0 is the enter and the last entry is the exit. The expected
    // frame starts at that of the enter, so an enter in frame 35 needs stays in 35, 36, 37 and so
    // on without a gap.
    for (std::size_t i = 1; i + 1 < log->entries.size(); ++i) {
      EXPECT_EQ(log->entries[i].frame, frame++) << "one stay per step";
    }
  }
  EXPECT_EQ(zoneLog.entries.front().other, "Car");
  EXPECT_EQ(carLog.entries.front().other, "Zone");
  EXPECT_NEAR(car.getComponent<Rigidbody>()->velocity().z, 5, 1e-3f) << "a trigger does not push";
}

// A kinematic body is not moved by a hit but still takes part in it: wall and ball each get one
// collision callback, and the ball is stopped.
TEST(PhysicsWorld, KinematicBodyIgnoresCollisions) {
  Engine engine;
  GameObject& wall = makeBox(engine, {.name = "Wall", .position = {0, 0, 3}, .size = {4, 4, 1}});
  wall.getComponent<Rigidbody>()->setKinematic(true);
  GameObject& ball = makeBox(engine, {.name = "Ball", .position = {0, 0, 0}});
  auto& wallLog = wall.addComponent<ContactLog>();
  auto& ballLog = ball.addComponent<ContactLog>();
  ball.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
  // Overlaps the wall, out of the ball's way.
  GameObject& ground = makeBox(engine, {.name = "Ground", .position = {2, 0, 3}, .body = false});
  // Ground spans x from 1.5 to 2.5 and the wall reaches x = 2, so they overlap by half a metre
  // from the start. The ball keeps within 0.5 of x = 0 and can't be what Ground reports.
  auto& groundLog = ground.addComponent<ContactLog>();
  stepFrames(engine, 40);

  EXPECT_EQ(wall.transform().position(), (Vector3{0, 0, 3}));
  EXPECT_EQ(wallLog.count("collision"), 1);
  EXPECT_EQ(ballLog.count("collision"), 1);
  // The wall's near face is at 2.5 and the ball's half depth is 0.5, so its centre should stop at
  // z = 2, with 0.05 allowed for penetration.
  EXPECT_LT(ball.transform().position().z, 3 - 0.5f - 0.5f + 0.05f) << "the ball did not get through";
  EXPECT_EQ(groundLog.count("collision"), 0) << "a kinematic body and a static collider never meet";
}

// A body made of a child collider and a child trigger volume, like a traffic car.
struct Car {
  GameObject* root;
  GameObject* bodyBox;
  // Null when the car was made without a volume.
  GameObject* volume;
};

// The Rigidbody sits on the root alone and the colliders on its children, so a contact has two
// possible receivers: the object with the collider and the object with the body. The returned
// pointers refer to objects held by the engine and must not outlive it.
Car makeCar(Engine& engine, std::string name, Vector3 position, bool withVolume) {
  GameObject& root = engine.create(ObjectDef{.name = name, .localPosition = position});
  root.addComponent<Rigidbody>().setUseGravity(false);
  GameObject& bodyBox = engine.create(ObjectDef{.name = name + "Body", .layer = Layers::kTrafficCar, .parent = &root});
  bodyBox.addComponent<BoxCollider>().setSize({2, 1.5f, 4});
  if (!withVolume) return {&root, &bodyBox, nullptr};
  GameObject& volume =
      engine.create(ObjectDef{.name = name + "Volume", .layer = Layers::kTrafficCarVolume, .parent = &root});
  auto& trigger = volume.addComponent<BoxCollider>();
  trigger.setTrigger(true);
  trigger.setSize({3, 1.5f, 16});
  // Centre 6 with length 16 spans z from -2 to 14 around the root. The volume therefore encloses
  // the car's own body box (-2 to 2) and reaches 12 m past its front.
  trigger.setCenter({0, 0, 6});
  return {&root, &bodyBox, &volume};
}

TEST(PhysicsWorld, ContactsReachTheComponentsOfBothObjectsAndTheBodyObject) {
  Engine engine;
  nm::LogCapture capture;
  Car car = makeCar(engine, "Car", {0, 0, 0}, true);
  Car ahead = makeCar(engine, "Ahead", {0, 0, 10}, false);
  class Thrower : public Component {
  public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
  };
  // Added before the log, so its exception is thrown first and would keep the callback from the
  // log if it were not caught per component.
  car.root->addComponent<Thrower>();
  auto& rootLog = car.root->addComponent<ContactLog>();
  auto& volumeLog = car.volume->addComponent<ContactLog>();
  auto& bodyBoxLog = car.bodyBox->addComponent<ContactLog>();
  auto& aheadLog = ahead.root->addComponent<ContactLog>();
  stepFrames(engine, 2);

  // The volume (a trigger on the car's body) overlaps the body of the car ahead, never its own body.
  ASSERT_EQ(rootLog.count("enter"), 1) << "the exception of the first component does not stop the rest";
  // The name is that of the object holding the other collider, not of its body's root, which is
  // called "Ahead".
  EXPECT_EQ(rootLog.entries[0].other, "AheadBody");
  EXPECT_EQ(volumeLog.count("enter"), 1);
  EXPECT_EQ(volumeLog.entries[0].other, "AheadBody");
  EXPECT_EQ(bodyBoxLog.count("enter"), 0) << "the body's solid collider is not part of this pair";
  EXPECT_EQ(aheadLog.count("enter"), 1);
  EXPECT_EQ(aheadLog.entries[0].other, "CarVolume");
  // One stay in the step of the enter and one in the second step.
  EXPECT_EQ(rootLog.count("stay"), 2);
  EXPECT_TRUE(capture.containsError("boom"));

  // The car drives into the one ahead: the collision goes to the body objects, not the child colliders.
  car.root->getComponent<Rigidbody>()->setVelocity({0, 0, 20});
  // The body boxes are 8 - 2 = 6 m apart and close by 0.4 m per step, so they meet after about 15
  // of the 30 steps.
  stepFrames(engine, 30);
  EXPECT_EQ(rootLog.count("collision"), 1);
  EXPECT_EQ(aheadLog.count("collision"), 1);
  EXPECT_EQ(bodyBoxLog.count("collision"), 0);
  // gameObject is the child that was hit while rigidbody is its parent's. A receiver can thus read
  // the layer of the part it touched and still reach the moving body.
  EXPECT_EQ(rootLog.lastCollision.gameObject, ahead.bodyBox);
  EXPECT_EQ(rootLog.lastCollision.gameObject->layer(), Layers::kTrafficCar);
  EXPECT_EQ(rootLog.lastCollision.rigidbody, ahead.root->getComponent<Rigidbody>());
}

TEST(PhysicsWorld, DisabledColliderLeavesItsPairsSilentlyAndEntersAgainWhenEnabled) {
  Engine engine;
  GameObject& zone = makeBox(engine, {.name = "Zone", .size = {4, 4, 4}, .body = false, .trigger = true});
  GameObject& car = makeBox(engine, {.name = "Car"});
  auto& log = zone.addComponent<ContactLog>();
  stepFrames(engine, 2);
  EXPECT_EQ(log.count("enter"), 1);
  car.getComponent<BoxCollider>()->setEnabled(false);
  stepFrames(engine, 2);
  EXPECT_EQ(log.count("exit"), 0);
  // Still the two stays from before the collider was disabled: the pair is dropped without a
  // further stay or an exit, so a receiver that counts enters against exits would be left one too
  // high.
  EXPECT_EQ(log.count("stay"), 2);
  car.getComponent<BoxCollider>()->setEnabled(true);
  stepFrames(engine, 1);
  EXPECT_EQ(log.count("enter"), 2);
  engine.destroy(car);  // at the end of the next frame, after its physics step
  stepFrames(engine, 3);
  EXPECT_EQ(log.count("exit"), 0);
  // Two stays before disabling, one with the second enter, and one in the frame whose end removes
  // the car. The two later frames add nothing.
  EXPECT_EQ(log.count("stay"), 4);
}

TEST(PhysicsWorld, NothingMeetsWithoutABodyOnOneSide) {
  Engine engine;
  GameObject& zone = makeBox(engine, {.name = "Zone", .size = {4, 4, 4}, .body = false, .trigger = true});
  GameObject& block = makeBox(engine, {.name = "Block", .body = false});
  // Overlaps Block by half a metre, so solid against solid is covered as well as solid against
  // trigger.
  GameObject& other = makeBox(engine, {.name = "Other", .position = {0.5f, 0, 0}, .body = false});
  auto& zoneLog = zone.addComponent<ContactLog>();
  auto& blockLog = block.addComponent<ContactLog>();
  other.addComponent<ContactLog>();
  stepFrames(engine, 3);
  EXPECT_TRUE(zoneLog.entries.empty());
  EXPECT_TRUE(blockLog.entries.empty());
}

TEST(PhysicsWorld, TriggerMovedByItsTransformFindsWhatIsThere) {
  Engine engine;
  GameObject& finish = makeBox(engine, {.name = "Finish", .position = {0, 0, -50}, .size = {20, 10, 1}, .body = false, .trigger = true});
  GameObject& car = makeBox(engine, {.name = "Car", .position = {0, 0, 100}});
  auto& carLog = car.addComponent<ContactLog>();
  stepFrames(engine, 2);
  EXPECT_TRUE(carLog.entries.empty());
  // Nothing here has a velocity; only the transform changes. One step must be enough to pick up
  // the new place and report the overlap.
  finish.transform().setPosition({0, 0, 100});
  stepFrames(engine, 1);
  ASSERT_EQ(carLog.count("enter"), 1);
  EXPECT_EQ(carLog.entries[0].other, "Finish");
}

TEST(PhysicsWorld, IgnoredLayersNeverMeetAndATouchingPairPartsAtOnce) {
  Engine engine;
  GameObject& zone = makeBox(engine, {.name = "Zone", .size = {4, 4, 4}, .body = false, .trigger = true, .layer = 10});
  makeBox(engine, {.name = "Kept", .layer = 9});
  makeBox(engine, {.name = "Parted", .position = {1.5f, 0, 0}, .layer = 8});
  GameObject& ghost = makeBox(engine, {.name = "Ghost", .position = {-1.5f, 0, -3}, .layer = 8});
  // Ghost and Wall share x = -1.5 with the zone's edge strip between them, so Ghost's path along z
  // crosses first the zone and then the wall. Both start outside the zone, which leaves two
  // enters: Kept and Parted.
  GameObject& wall = makeBox(engine, {.name = "Wall", .position = {-1.5f, 0, 3}, .layer = 8});
  auto& zoneLog = zone.addComponent<ContactLog>();
  auto& ghostLog = ghost.addComponent<ContactLog>();
  stepFrames(engine, 2);
  ASSERT_EQ(zoneLog.count("enter"), 2);

  PhysicsWorld& physics = PhysicsWorld::of(engine);
  // Unlike a disabled collider, a touching pair whose layers become ignored still gets its exit,
  // in the next step.
  physics.ignoreLayerCollision(10, 8);
  physics.ignoreLayerCollision(8, 8);
  // Set as (10, 8) and asked as (8, 10): the order of the two layers does not matter.
  EXPECT_TRUE(physics.layersIgnored(8, 10));
  EXPECT_FALSE(physics.layersIgnored(9, 10));
  // Drops the two enters and early stays, so the counts below cover just the 60 steps after the
  // change.
  zoneLog.entries.clear();
  ghost.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
  stepFrames(engine, 60);

  ASSERT_EQ(zoneLog.count("exit"), 1) << "the touching pair parted";
  for (const auto& e : zoneLog.entries) EXPECT_EQ(e.other, e.what == "exit" ? "Parted" : "Kept");
  EXPECT_EQ(zoneLog.entries.back().other, "Kept") << "the kept pair stays";
  EXPECT_EQ(zoneLog.count("stay"), 60);
  EXPECT_TRUE(ghostLog.entries.empty()) << "through the zone and the wall unseen";
  // 60 steps at 0.2 m take Ghost from z = -3 to about 9; a solid wall would have held it near 2.
  EXPECT_GT(ghost.transform().position().z, 5);
  EXPECT_EQ(wall.transform().position(), (Vector3{-1.5f, 0, 3}));

  LogCapture errors;
  // Layers run from 0 to 31, so 32 is refused with a logged error, and asking about it answers
  // false.
  physics.ignoreLayerCollision(32, 0);
  EXPECT_TRUE(errors.containsError("0..31"));
  EXPECT_FALSE(physics.layersIgnored(32, 0));
}

}  // namespace
}  // namespace nm

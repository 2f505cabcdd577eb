/*
 * Checks ray casts against boxes placed at known distances, and the world bounds of a box
 * collider. The cases vary the layer mask and the length of the ray, then look at the hit's
 * collider, body, point and normal. Transforms are also moved between casts without a physics
 * step, since a cast has to see the scene as it is at that moment.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace nm {
namespace {

using test::BoxDef;
using test::makeBox;
using test::stepFrames;

// Near faces along +z from the origin: Ignored 1.5, Volume 3, Wall 6, Traffic 9. Volume shares the
// traffic layer but is a trigger, so the traffic mask has to pass through it and reach Traffic.
TEST(Physics, RaycastHitsTheNearestMaskedSolidAndNeverATrigger) {
  Engine engine;
  makeBox(engine, {.name = "Volume", .position = {0, 0, 4}, .size = {2, 2, 2}, .trigger = true, .layer = Layers::kTrafficCar});
  makeBox(engine, {.name = "Wall", .position = {0, 0, 7}, .size = {2, 2, 2}, .body = false});
  makeBox(engine, {.name = "Traffic", .position = {0, 0, 10}, .size = {2, 2, 2}, .layer = Layers::kTrafficCar});
  makeBox(engine, {.name = "Ignored", .position = {0, 0, 2}, .size = {1, 1, 1}, .body = false, .layer = Layers::kIgnoreRaycast});
  makeBox(engine, {.name = "Around", .position = {0, 0, 0}, .size = {1, 1, 1}, .layer = Layers::kTrafficCar});

  struct Case {
    const char* label;
    int mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const int traffic = LayerMask::maskOf(Layers::kTrafficCar);
  // The default mask leaves out the layer of Ignored and so reaches the wall; the full mask stops
  // at Ignored. A ray of length 9 still hits the face at 9, so the maximum distance is inclusive,
  // while 8.9 falls short.
  const std::vector<Case> cases = {
      {"traffic only", traffic, Physics::kInfinity, "Traffic", 9},
      {"default raycast layers", LayerMask::kDefaultRaycastLayers, 100, "Wall", 6},
      {"everything", LayerMask::kEverything, 100, "Ignored", 1.5f},
      {"too short", traffic, 8.9f, nullptr, 0},
      {"exactly to the face", traffic, 9, "Traffic", 9},
      {"nothing", LayerMask::kNothing, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // Starts inside "Around", which is therefore not hit.
    const bool found = Physics::raycast(engine, {0, 0, 0}, {0, 0, 1}, c.maxDistance, hit, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << c.label;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.label;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.label;
    // The ray starts at the origin and runs along +z, so the z of the hit point equals the
    // distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f) << c.label;
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f) << c.label;
  }
}

TEST(Physics, RaycastReportsTheBodyOfAChildColliderAndSeesTeleports) {
  Engine engine;
  GameObject& car = engine.create(ObjectDef{.name = "Car", .localPosition = {5, 0, 0}, .localEulerAngles = {0, 45, 0}});
  car.addComponent<Rigidbody>().setUseGravity(false);
  GameObject& body = engine.create(ObjectDef{.name = "Body", .layer = Layers::kTrafficCar, .parent = &car, .localPosition = {0, 0.5f, 0}});
  body.addComponent<BoxCollider>().setSize({2, 1, 2});
  GameObject& roof = engine.create(ObjectDef{.name = "Roof", .parent = &car, .localPosition = {0, 1.5f, 0}});
  roof.addComponent<BoxCollider>();
  stepFrames(engine, 1);

  RaycastHit hit;
  // Along -x at the height of the body box (a 2x2 footprint turned 45 degrees: its corner faces the ray).
  ASSERT_TRUE(Physics::raycast(engine, {0, 0.5f, 0}, {1, 0, 0}, 20, hit, LayerMask::maskOf(Layers::kTrafficCar)));
  EXPECT_EQ(hit.collider, body.getComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, car.getComponent<Rigidbody>());
  // The collider is the child's, but the transform is that of the object with the body, not of the
  // child.
  EXPECT_EQ(hit.transform, &car.transform());
  // Half the diagonal of the 2x2 footprint is the square root of 2, so the corner is at about x =
  // 5 - 1.414 = 3.586.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);
  // The roof is on the default layer: only an unmasked ray finds it.
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit, LayerMask::maskOf(Layers::kTrafficCar)));
  EXPECT_EQ(hit.collider, body.getComponent<BoxCollider>());
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, roof.getComponent<BoxCollider>());
  // The roof's centre is at 1.5 and its half height is 0.5, so its top is at 2.
  EXPECT_NEAR(hit.point.y, 2, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);

  // Moved by its transform and cast at at once, before any physics step.
  car.transform().setPosition({5, 0, 100});
  // Nothing may be left at the old place, though no step has run since the move.
  EXPECT_FALSE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit));
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 100}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, roof.getComponent<BoxCollider>());

  EXPECT_FALSE(Physics::raycast(engine, {5, 10, 100}, {0, 0, 0}, 20, hit)) << "no direction";
}

TEST(BoxCollider, BoundsFollowTheTransform) {
  Engine engine;
  GameObject& parent = engine.create(ObjectDef{.name = "Parent", .localPosition = {1, 2, 3}, .localScale = {2, 2, 2}});
  GameObject& child = engine.create(ObjectDef{.name = "Child", .parent = &parent, .localEulerAngles = {0, 90, 0}});
  auto& box = child.addComponent<BoxCollider>();
  box.setSize({1, 2, 4});
  box.setCenter({0, 0, 1});
  // The local centre (0, 0, 1) is scaled to 2 and turned to +x, then added to the parent's (1, 2,
  // 3), which gives (3, 2, 3).
  const Bounds b = box.bounds();
  EXPECT_NEAR(b.center.x, 3, 1e-5f);  // the local +z is the world +x, scaled by 2
  EXPECT_NEAR(b.center.y, 2, 1e-5f);
  EXPECT_NEAR(b.center.z, 3, 1e-5f);
  // The quarter turn swaps the x and z extents: 4 * 2 = 8 lies along x and 1 * 2 = 2 along z,
  // while y is 2 * 2 = 4.
  EXPECT_NEAR(b.size().x, 8, 1e-5f);
  EXPECT_NEAR(b.size().y, 4, 1e-5f);
  EXPECT_NEAR(b.size().z, 2, 1e-5f);
  // Neither the child nor its parent has a Rigidbody.
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace nm

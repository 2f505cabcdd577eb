/*
 * Casts rays and box queries into small scenes and compares the answers with names and distances
 * worked out by hand. A ray comes in two forms: one searches the world under a layer mask, the
 * other searches a list that overlapBox filled before, and both must agree. The second form takes
 * no mask, so the mask of the box query decides what it can hit. Rays see transforms as they are
 * at the moment of the call, with no physics step needed in between. The last test checks the
 * world bounds of a turned and scaled collider.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace nm {
namespace {

using test::BoxDef;
using test::makeBox;
using test::stepFrames;

// Near faces along the ray lie at 1.5 (Ignored), 3 (Volume), 6 (Wall) and 9 (Traffic). Volume
// shares the traffic layer, so being a trigger is the only thing that keeps it out of the traffic
// case.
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
    // Read only when a hit is expected.
    float distance;
  };
  const int traffic = LayerMask::maskOf(Layers::kTrafficCar);
  // The default mask leaves out Ignored, so Wall at 6 comes first; kEverything brings Ignored back
  // at 1.5. The pair 8.9 and 9 shows that the maximum distance is inclusive.
  const std::vector<Case> cases = {
      {"traffic only", traffic, Physics::kInfinity, "Traffic", 9},
      {"default raycast layers", LayerMask::kDefaultRaycastLayers, 100, "Wall", 6},
      {"everything", LayerMask::kEverything, 100, "Ignored", 1.5f},
      {"too short", traffic, 8.9f, nullptr, 0},
      {"exactly to the face", traffic, 9, "Traffic", 9},
      {"nothing", LayerMask::kNothing, 100, nullptr, 0},
  };
  // The same rays through the world, and among the answer of a box query around them.
  std::vector<Overlap> nearby;
  for (const Case& c : cases) {
    // Bounds takes a centre and half sizes, so this box runs from z = -1 to 101 and holds the
    // whole 100 m ray. A shorter box could lose a collider that the world ray finds.
    Physics::overlapBox(engine, Bounds{{0, 0, 50}, {1, 0, 51}}, nearby, c.mask);
    for (const bool among : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (among ? " among the box query's answer" : ""));
      RaycastHit hit;
      // Starts inside "Around", which is therefore not hit.
      const bool found = among ? Physics::raycast(engine, nearby, {0, 0, 0}, {0, 0, 1}, c.maxDistance, hit)
                               : Physics::raycast(engine, {0, 0, 0}, {0, 0, 1}, c.maxDistance, hit, c.mask);
      // Stops the test on a mismatch, because an unexpected hit or miss would leave nothing valid
      // to compare below.
      ASSERT_EQ(found, c.expected != nullptr);
      if (!found) continue;
      EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
      EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
      EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
      EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    }
  }
}

// The query tests the turned box itself, not the upright bounds around it, and leaves triggers out
// even under kEverything.
TEST(Physics, OverlapBoxFindsMaskedSolidsByTheirTurnedBoxes) {
  Engine engine;
  makeBox(engine, {.name = "Volume", .position = {0, 0, 4}, .size = {2, 2, 2}, .trigger = true, .layer = Layers::kTrafficCar});
  makeBox(engine, {.name = "Wall", .position = {0, 0, 7}, .size = {2, 2, 2}, .body = false});
  makeBox(engine, {.name = "Traffic", .position = {0, 0, 10}, .size = {2, 2, 2}, .layer = Layers::kTrafficCar});
  // A 2x2 footprint turned 45 degrees: its corners reach 1.41 m from its centre along x and z.
  GameObject& turned = engine.create(ObjectDef{.name = "Turned", .layer = Layers::kTrafficCar, .localPosition = {10, 0, 0},
                                               .localEulerAngles = {0, 45, 0}});
  turned.addComponent<Rigidbody>().setUseGravity(false);
  turned.addComponent<BoxCollider>().setSize({2, 2, 2});
  stepFrames(engine, 1);

  struct Case {
    const char* label;
    Bounds box;
    int mask;
    std::vector<std::string> expected;
  };
  const int traffic = LayerMask::maskOf(Layers::kTrafficCar);
  // The corner query spans x 11.1 to 11.5 and the turned corner reaches 11.41, so they meet. The
  // next one starts at offsets 0.9 and 0.9 from the centre; their sum, 1.8, exceeds the 1.41 that
  // bounds the turned footprint, although both offsets lie inside the upright bounds.
  const std::vector<Case> cases = {
      {"the road, traffic only", Bounds{{0, 0, 5}, {20, 0, 10}}, traffic, {"Traffic", "Turned"}},
      {"the road, everything", Bounds{{0, 0, 5}, {20, 0, 10}}, LayerMask::kEverything, {"Traffic", "Turned", "Wall"}},
      {"a corner of the turned box", Bounds{{11.3f, 0, 0}, {0.2f, 0.1f, 0.2f}}, traffic, {"Turned"}},
      {"beside its side, inside its upright bounds", Bounds{{11.1f, 0, 1.1f}, {0.2f, 0.1f, 0.2f}}, traffic, {}},
      {"above everything", Bounds{{0, 5, 5}, {20, 0.5f, 10}}, LayerMask::kEverything, {}},
  };
  std::vector<Overlap> found;
  for (const Case& c : cases) {
    // The same list serves all cases, so each call has to replace the earlier answer; the empty
    // expectations would fail otherwise.
    Physics::overlapBox(engine, c.box, found, c.mask);
    std::vector<std::string> names;
    for (const Overlap& o : found) {
      names.push_back(o.collider->gameObject().name());
      // Wall has no body, so both sides are null there.
      EXPECT_EQ(o.rigidbody, o.collider->attachedRigidbody()) << c.label;
      EXPECT_NEAR(o.bounds.center.x, o.collider->bounds().center.x, 1e-4f) << c.label;
      EXPECT_NEAR(o.bounds.extents.z, o.collider->bounds().extents.z, 1e-4f) << c.label;
    }
    // The order of the answer is not part of the contract, so names are sorted and the expected
    // lists are written alphabetically.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected) << c.label;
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
  // The collider is the child's, but rigidbody and transform are those of the car that owns the
  // body.
  EXPECT_EQ(hit.rigidbody, car.getComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, &car.transform());
  // The corner lies 1.41 m before the centre at x = 5, so the ray travels about 3.59 m.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);
  // The roof is on the default layer: only an unmasked ray finds it.
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit, LayerMask::maskOf(Layers::kTrafficCar)));
  EXPECT_EQ(hit.collider, body.getComponent<BoxCollider>());
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, roof.getComponent<BoxCollider>());
  // The roof is centred at y = 1.5 with half a metre above it, so its top is at 2.
  EXPECT_NEAR(hit.point.y, 2, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);

  // Moved by its transform and cast at at once, before any physics step.
  car.transform().setPosition({5, 0, 100});
  // Only the parent was moved, so this also shows that child colliders follow at once: the old
  // place is empty and the new one answers.
  EXPECT_FALSE(Physics::raycast(engine, {5, 10, 0}, {0, -1, 0}, 20, hit));
  ASSERT_TRUE(Physics::raycast(engine, {5, 10, 100}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, roof.getComponent<BoxCollider>());

  // The origin is right above the car and within range, so only the zero direction can cause the
  // miss.
  EXPECT_FALSE(Physics::raycast(engine, {5, 10, 100}, {0, 0, 0}, 20, hit)) << "no direction";
}

TEST(BoxCollider, BoundsFollowTheTransform) {
  Engine engine;
  GameObject& parent = engine.create(ObjectDef{.name = "Parent", .localPosition = {1, 2, 3}, .localScale = {2, 2, 2}});
  GameObject& child = engine.create(ObjectDef{.name = "Child", .parent = &parent, .localEulerAngles = {0, 90, 0}});
  auto& box = child.addComponent<BoxCollider>();
  box.setSize({1, 2, 4});
  box.setCenter({0, 0, 1});
  const Bounds b = box.bounds();
  EXPECT_NEAR(b.center.x, 3, 1e-5f);  // the local +z is the world +x, scaled by 2
  EXPECT_NEAR(b.center.y, 2, 1e-5f);
  EXPECT_NEAR(b.center.z, 3, 1e-5f);
  // The size (1, 2, 4) doubles to (2, 4, 8), and the quarter turn about y swaps x and z, giving
  // (8, 4, 2).
  EXPECT_NEAR(b.size().x, 8, 1e-5f);
  EXPECT_NEAR(b.size().y, 4, 1e-5f);
  EXPECT_NEAR(b.size().z, 2, 1e-5f);
  // Neither the child nor its parent has a Rigidbody.
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace nm

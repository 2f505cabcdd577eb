/*
 * Checks TrafficScan against boxes at known places. Physics::overlapBox gathers the traffic
 * colliders near the area and the scan turns them into SeenCar entries; a second look after moving
 * one box shows that speed comes from the change of position between looks and the dt passed in.
 */
#include "platform/autopilot/traffic_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace nm {
namespace {

// The origin is at the middle of the car's length and on the ground, so its rear lies 2.2 m behind
// `at`.
GameObject& box(Engine& engine, Vector3 at, int layer = Layers::kTrafficCar) {
  GameObject& car = engine.create(ObjectDef{.name = "Car", .layer = layer, .localPosition = at});
  car.addComponent<Rigidbody>().setKinematic(true);
  auto& shape = car.addComponent<BoxCollider>();
  shape.setSize({1.8f, 1.4f, 4.4f});
  shape.setCenter({0, 0.7f, 0});
  return car;
}

TEST(TrafficScan, SeesEveryCarInTheAreaAndMeasuresTheSpeedOfOneMovedByScript) {
  Engine engine;
  GameObject& near = box(engine, {1.75f, 0, 40});
  box(engine, {1.75f, 0, 80});                              // hidden behind the first in the same lane
  box(engine, {-1.75f, 0, -10});                            // beside and behind
  box(engine, {-1.75f, 0, -30});                            // across the rear edge: leaving
  box(engine, {1.75f, 0, 400});                             // beyond the area
  box(engine, {5.25f, 0, 60}, Layers::kDefault);            // not traffic
  engine.step(0.02f);

  const ScanArea area{.fromX = -4, .toX = 4, .fromZ = -30, .toZ = 300, .height = 0.7f};
  // Reaches further than the area, so the cars at z 400 and z -30 are also handed over and the
  // scan itself has to drop them. The latter spans -32.2 to -27.8, across the edge at -30.
  const Bounds around = Bounds::fromMinMax({-10, 0.7f, -50}, {10, 0.7f, 500});
  std::vector<Overlap> nearby;
  const auto look = [&](TrafficScan& scan, float dt) {
    Physics::overlapBox(engine, around, nearby, LayerMask::maskOf(Layers::kTrafficCar));
    scan.look(nearby, area, dt);
  };
  TrafficScan scan;
  look(scan, 0);
  ASSERT_EQ(scan.cars().size(), 3u);
  std::vector<float> rears;
  for (const SeenCar& c : scan.cars()) rears.push_back(c.rear);
  // Sorted so that the test does not depend on the order of the scan.
  std::sort(rears.begin(), rears.end());
  EXPECT_NEAR(rears[0], -12.2f, 0.01f);
  EXPECT_NEAR(rears[1], 37.8f, 0.01f);
  EXPECT_NEAR(rears[2], 77.8f, 0.01f);
  for (const SeenCar& c : scan.cars()) EXPECT_EQ(c.vz, 0) << "a first look knows no speed";

  near.transform().setPosition({1.75f, 0, 40.5f});  // 0.5 m in 0.04 s
  engine.step(0.02f);
  look(scan, 0.04f);
  const auto seen = std::find_if(scan.cars().begin(), scan.cars().end(), [](const SeenCar& c) {
    return c.rear > 30 && c.rear < 50;
  });
  ASSERT_NE(seen, scan.cars().end());
  // 0.5 m over the 0.04 s given to look, not over the engine's 0.02 s step.
  EXPECT_NEAR(seen->vz, 12.5f, 0.01f);
  EXPECT_NEAR(seen->left, 0.85f, 0.01f);
  EXPECT_NEAR(seen->right, 2.65f, 0.01f);
}

}  // namespace
}  // namespace nm

// The driver that ends a race steers into the nearest traffic car ahead, the one against its bumper too.

#include "app/race_finisher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/vehicle/test_car.h"

namespace nm::app {
namespace {

GameObject& trafficCar(Engine& engine, Vector3 at) {
  GameObject& car = engine.create(ObjectDef{.name = "Traffic", .layer = Layers::kTrafficCar, .localPosition = at});
  car.addComponent<Rigidbody>().setKinematic(true);
  auto& shape = car.addComponent<BoxCollider>();
  shape.setSize({2.0f, 1.5f, 4.5f});
  shape.setCenter({0, 0.75f, 0});
  return car;
}

TEST(RaceFinisher, SteersForTheNearestCarAheadEvenOneAgainstItsBumper) {
  struct Case {
    float ownLaneZ;  // centre of the car in its own lane (0: none); the test car's bumper is at 2.1
    bool keepsLane;  // else it steers for the car in the lane beside, 60 m ahead
  };
  for (const Case c : {Case{2.1f + 0.15f + 2.25f, true}, Case{20, true}, Case{0, false}}) {
    Engine engine;
    testing::makeRoad(engine);
    DV_CarController& car = testing::makeCar(engine, {1.75f, 0, 0});
    if (c.ownLaneZ > 0) trafficCar(engine, {1.75f, 0, c.ownLaneZ});
    trafficCar(engine, {5.25f, 0, 60});
    engine.step(Engine::kFixedDeltaTime);
    RaceFinisher finisher;
    const float steer = finisher.vehicleInput(car).steer;
    if (c.keepsLane) {
      EXPECT_LT(std::fabs(steer), 0.05f) << "own lane car at " << c.ownLaneZ;
    } else {
      EXPECT_GT(steer, 0.1f);
    }
  }
}

}  // namespace
}  // namespace nm::app

/*
 * Puts traffic cars on a two-lane road, steps the engine in 0.02 s frames and checks how the cars
 * set themselves up, follow the car ahead, change lanes and react to a crash. Tests build the road
 * first, then the cars, and write a car's public state directly to create a situation. The next
 * engine step lets the car act on it. Lights and distance readings can lag by a step, so several
 * tests step twice before checking.
 */
#include "race/kb_traffic_car.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "race/kb_traffic_pooling.h"
#include "race/race_world_fixture.h"
#include "race/traffic_models.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;

class KB_TrafficCarTest : public testing::RaceWorldTest {
protected:
  // A road with lanes at x 0 and 3.5 and a controller for it; the camera is far behind so the pool,
  // which only works once the race started, leaves the cars alone.
  void makeRoad(bool isOneWay) {
    controller_ = &makeController(isOneWay ? Mode::OneWay : Mode::TwoWay, isOneWay);
    makeMainCamera({0, 0, -1000});
    makePool({0, 3.5f});
  }

  // Builds a model with one head light and returns a placed copy of it. OnReAligned is called by
  // hand because no pool places this car, so each test starts with a freshly placed one.
  KB_TrafficCar& car(Vector3 position, float speed, Vector3 size = {1.8f, 1.4f, 4.4f}) {
    GameObject& model = buildTrafficModel(engine_, TrafficModelDef{.name = "Box", .bodySize = size, .maximumSpeed = speed});
    GameObject& lamp = engine_.create(ObjectDef{.name = "HeadLight", .parent = &model, .localPosition = {0, 1, 2}});
    model.getComponent<KB_TrafficCar>()->headLights = {&lamp.addComponent<Light>()};
    GameObject& copy = engine_.instantiate(model, position, Quaternion::identity());
    auto& traffic = *copy.getComponent<KB_TrafficCar>();
    traffic.OnReAligned();
    return traffic;
  }

  static std::vector<Light*> sideLights(const KB_TrafficCar& car, bool left) {
    std::vector<Light*> lights;
    for (const auto& l : car.signalLights) {
      if ((l->transform().localPosition().x < 0) == left) lights.push_back(l.get());
    }
    return lights;
  }

  KB_GamePlayHandler* controller_ = nullptr;
};

TEST_F(KB_TrafficCarTest, WakesWithItsBodyVolumeLayersAndLightsSetUp) {
  makeRoad(true);
  const Vector3 size{2, 1.5f, 5};
  KB_TrafficCar& traffic = car({0, 0, 0}, 12, size);
  const Rigidbody& body = *traffic.rigid;
  EXPECT_FLOAT_EQ(body.drag(), 1);
  EXPECT_FLOAT_EQ(body.angularDrag(), 4);
  EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 2.5f);
  EXPECT_TRUE(hasAll(body.constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                                             RigidbodyConstraints::FreezeRotationZ));
  EXPECT_FALSE(hasAll(body.constraints(), RigidbodyConstraints::FreezeRotationY));
  EXPECT_FLOAT_EQ(traffic._maximumSpeed, 12);

  ASSERT_TRUE(traffic.triggerCollider);
  const BoxCollider& volume = *traffic.triggerCollider;
  EXPECT_EQ(volume.gameObject().name(), "TriggerVolume");
  EXPECT_TRUE(volume.isTrigger());
  // The volume starts at the body's rear and reaches ahead. For a 5 m body it is 20 m long with
  // its centre 7.5 m forward, so it spans z -2.5 to 17.5 from the body's centre, and -2.5 is the
  // body's own rear end.
  EXPECT_EQ(volume.size(), (Vector3{3, 1.5f, 20}));
  EXPECT_EQ(volume.center(), (Vector3{0, 0, 7.5f}));
  EXPECT_EQ(volume.transform().position(), traffic.bodyCollider->bounds().center);
  EXPECT_EQ(volume.gameObject().layer(), Layers::kTrafficCarVolume);
  EXPECT_EQ(traffic.bodyCollider->gameObject().layer(), Layers::kTrafficCar);

  for (const Light* light : traffic.gameObject().getComponentsInChildren<Light>(true)) {
    EXPECT_EQ(light->renderMode(), LightRenderMode::ForceVertex);
    EXPECT_EQ(light->cullingMask(), 0);
  }
  // The copy must hold a live head light first, or the check after the step would pass without
  // anything having been removed.
  ASSERT_EQ(traffic.headLights.size(), 1u);
  ASSERT_TRUE(traffic.headLights.front());
  engine_.step(0.02f);
  // Traffic drives without head lights.
  for (const auto& light : traffic.headLights) EXPECT_FALSE(light);
}

TEST_F(KB_TrafficCarTest, SpeedFollowsTheRoadAheadAndBrakeLightsShowIt) {
  makeRoad(true);
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  struct Case {
    float distance;
    float desired;
    bool braking;
  };
  // With a maximum of 20, the desired speed rises linearly from 0 at 10 m to 20 at 60 m: at 35 m
  // it is 20 * (35 - 10) / 50 = 10. At 4 m that formula would go negative, so the speed stops at
  // 0. Braking begins somewhere between 50 and 35 m.
  const std::vector<Case> cases = {{50, 16, false}, {60, 20, false}, {35, 10, true}, {10, 0, true}, {4, 0, true}};
  for (const Case& c : cases) {
    traffic.maximumSpeed = 20;
    traffic.distance = c.distance;
    engine_.step(0.02f);
    EXPECT_FLOAT_EQ(traffic.desiredSpeed, c.desired) << c.distance;
    EXPECT_EQ(traffic.brakingOn, c.braking) << c.distance;
    engine_.step(0.02f);  // the lights follow in the next physics step
    for (const auto& light : traffic.brakeLights) {
      EXPECT_EQ(light->gameObject().activeSelf(), c.braking) << c.distance;
      EXPECT_FLOAT_EQ(light->intensity(), c.braking ? 1.0f : 0.0f) << c.distance;
    }
  }
}

TEST_F(KB_TrafficCarTest, ACarInTheVolumeSetsTheDistanceAndSpeedUpForgetsIt) {
  makeRoad(true);
  // The rear car is 12 m long because the volume grows with the body. At four times the length, as
  // for the 5 m body above, it runs from z -6 to 42 and so reaches the front car at 35.
  KB_TrafficCar& rear = car({0, 0, 0}, 20, {2, 1.5f, 12});
  KB_TrafficCar& front = car({0, 0, 35}, 0, {1.8f, 1.4f, 2});
  rear.maximumSpeed = 20;
  // The volume reports after the first step; the second steers by it.
  engine_.step(0.02f);
  engine_.step(0.02f);
  // The distance runs between the two positions, not between the bumpers, which are only 28 m
  // apart. The tolerance covers the little the rear car moves in two steps.
  EXPECT_NEAR(rear.distance, 35, 0.1f);
  EXPECT_NEAR(rear.desiredSpeed, 10, 0.1f);
  EXPECT_TRUE(rear.brakingOn);
  // The front car sees nothing ahead of it.
  EXPECT_FLOAT_EQ(front.distance, KB_TrafficCar::kFreeRoad);

  front.gameObject().setActive(false);
  run(4);
  EXPECT_FLOAT_EQ(rear.distance, KB_TrafficCar::kFreeRoad);
}

TEST_F(KB_TrafficCarTest, OnlySolidTrafficCollidersCount) {
  makeRoad(true);
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  GameObject& player = engine_.create(ObjectDef{.name = "Player", .layer = Layers::kPlayer, .localPosition = {0, 1, 8}});
  player.addComponent<BoxCollider>();
  engine_.step(0.02f);
  engine_.step(0.02f);
  EXPECT_FLOAT_EQ(traffic.distance, KB_TrafficCar::kFreeRoad);
}

TEST_F(KB_TrafficCarTest, ChangesLaneOnAOneWayRoadWithItsIndicatorBlinking) {
  makeRoad(true);
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  traffic.currentLine = 0;
  traffic.changingLines = ChangingLines::Right;
  bool blinkedOn = false;
  bool blinkedOff = false;
  for (int frame = 0; frame < 500 && traffic.changingLines != ChangingLines::Straight; ++frame) {
    // The lights show the indicator state that the previous physics step left.
    const bool signalling = traffic.signalsOn == SignalsOn::Right;
    engine_.step(0.02f);
    // Frames without the right indicator are skipped. In the others the right lights stay active
    // and only their intensity changes, so blinking must show up as both a lit and a dark frame.
    if (!signalling) continue;
    for (const Light* light : sideLights(traffic, false)) {
      EXPECT_TRUE(light->gameObject().activeSelf());
      (light->intensity() > 0 ? blinkedOn : blinkedOff) = true;
    }
    for (const Light* light : sideLights(traffic, true)) EXPECT_FLOAT_EQ(light->intensity(), 0);
  }
  EXPECT_EQ(traffic.changingLines, ChangingLines::Straight);
  EXPECT_EQ(traffic.currentLine, 1);
  EXPECT_EQ(traffic.signalsOn, SignalsOn::Off);
  EXPECT_GE(traffic.transform().position().x, 3.0f);
  EXPECT_TRUE(blinkedOn);
  EXPECT_TRUE(blinkedOff);

  traffic.changingLines = ChangingLines::Right;  // already in the last lane
  engine_.step(0.02f);
  EXPECT_EQ(traffic.changingLines, ChangingLines::Straight);
  EXPECT_EQ(traffic.currentLine, 1);
}

TEST_F(KB_TrafficCarTest, KeepsItsLaneWhileACarIsBesideInTheOther) {
  makeRoad(true);
  KB_TrafficPooling& pool = *KB_TrafficPooling::Instance();
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  KB_TrafficCar& beside = car({3.5f, 0, 8}, 20);
  traffic.currentLine = 0;
  beside.currentLine = 1;
  pool._trafficCars = {traffic, beside};
  for (int i = 0; i < 20; ++i) {
    // Both cars drive, so the neighbour is put back 8 m ahead before each try; otherwise the gap
    // could drift and clear the lane.
    beside.transform().setPosition({3.5f, 0, traffic.transform().position().z + 8});
    ASSERT_TRUE(traffic.gameObject().sendMessage("ChangeLines"));
    engine_.step(0.02f);
    EXPECT_EQ(traffic.changingLines, ChangingLines::Straight) << i;
  }
  EXPECT_NEAR(traffic.transform().position().x, 0, 0.05f);

  // Once the other lane is clear, a change to the right goes ahead.
  beside.transform().setPosition({3.5f, 0, traffic.transform().position().z + 100});
  // One message need not lead to a change to the right, so it is repeated until one starts, at
  // most 50 times.
  for (int i = 0; i < 50 && traffic.changingLines != ChangingLines::Right; ++i) {
    traffic.gameObject().sendMessage("ChangeLines");
    engine_.step(0.02f);
  }
  EXPECT_EQ(traffic.changingLines, ChangingLines::Right);
}

TEST_F(KB_TrafficCarTest, NeverLeavesItsLaneOnATwoWayRoad) {
  makeRoad(false);
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  ASSERT_TRUE(traffic.gameObject().sendMessage("ChangeLines"));
  // The request is accepted on this road too, so the checks below show that the car holds its lane
  // in spite of it.
  EXPECT_NE(traffic.changingLines, ChangingLines::Straight);
  run(5);
  EXPECT_NEAR(traffic.transform().position().x, 0, 1e-3f);
  EXPECT_EQ(traffic.currentLine, 0);
  EXPECT_GT(traffic.transform().position().z, 20);
}

TEST_F(KB_TrafficCarTest, CollisionsOutsideTheSpawnProtectionImmobilize) {
  struct Case {
    float after;
    bool immobilized;
  };
  // The protection ends somewhere between 0.3 and 0.6 s after placement: the same hit is ignored
  // at the first time and immobilizes the car at the second.
  for (const Case& c : std::vector<Case>{{0.3f, false}, {0.6f, true}}) {
    makeRoad(true);
    KB_TrafficCar& traffic = car({0, 0, 0}, 0);
    traffic.signalsOn = SignalsOn::Left;
    run(c.after);
    traffic.signalsOn = SignalsOn::Left;
    const float lastIntensity = sideLights(traffic, true).front()->intensity();
    // The wall is 1 m deep, so its near face is at z 2.0, while the standing 4.4 m car reaches
    // 2.2. This 0.2 m overlap gives a contact in the next step without the car having to move.
    GameObject& wall = engine_.create(ObjectDef{.name = "Wall", .localPosition = {0, 1, 2.5f}});
    wall.addComponent<BoxCollider>().setSize({4, 2, 1});
    engine_.step(0.02f);
    EXPECT_EQ(traffic.immobilized, c.immobilized) << c.after;
    if (c.immobilized) {
      EXPECT_EQ(traffic.signalsOn, SignalsOn::All);
      run(0.5f);
      // All indicators are flagged on, but blinking has stopped: half a second later the light
      // still has its intensity from just before the hit.
      EXPECT_FLOAT_EQ(sideLights(traffic, true).front()->intensity(), lastIntensity);
    }
    engine_.destroy(wall);
    engine_.destroy(traffic.gameObject());
    engine_.step(0.02f);
  }
}

TEST_F(KB_TrafficCarTest, AnImmobilizedCarBrakesToAStop) {
  makeRoad(true);
  KB_TrafficCar& traffic = car({0, 0, 0}, 20);
  run(3);
  const float cruising = traffic.rigid->velocity().magnitude();
  EXPECT_GT(cruising, 10);
  // Setting the flag by hand tests the braking without a collision. From a cruising speed of 20,
  // for instance, the car must be below 2 after six seconds.
  traffic.immobilized = true;
  run(6);
  EXPECT_LT(traffic.rigid->velocity().magnitude(), 0.1f * cruising);
  EXPECT_LT(traffic.desiredSpeed, 0.1f * cruising);
}

}  // namespace
}  // namespace nm

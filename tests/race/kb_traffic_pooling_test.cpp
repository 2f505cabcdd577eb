/*
 * Checks the traffic pool, which makes its cars up front, inactive, and during a race moves those
 * too far behind or ahead of the camera to a new spot in front of it. Tests build the controller,
 * camera and pool, then either set gameStarted and step the engine or call ReAlignTraffic to place
 * one car directly. The chosen spot varies between placements, so several tests repeat the call
 * and check the bounds each time.
 */
#include "race/kb_traffic_pooling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "race/kb_traffic_car.h"
#include "race/race_world_fixture.h"
#include "race/road_models.h"
#include "race/traffic_models.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;

class KB_TrafficPoolingTest : public testing::RaceWorldTest {
protected:
  GameObject& model(float speed = 10) {
    return buildTrafficModel(engine_, TrafficModelDef{.name = "Box", .maximumSpeed = speed, .frequence = 1});
  }

  // Compares the car's forward with world forward, the direction in which the player drives. The
  // 0.999 limit allows about 2.5 degrees of error.
  static bool facesThePlayer(const KB_TrafficCar& car) {
    return Vector3::dot(car.transform().forward(), Vector3::forward()) < -0.999f;
  }
  static bool drivesWithThePlayer(const KB_TrafficCar& car) {
    return Vector3::dot(car.transform().forward(), Vector3::forward()) > 0.999f;
  }
};

TEST_F(KB_TrafficPoolingTest, StartsWithEveryCopyInactiveAndIsTheSceneInstance) {
  makeMainCamera();
  KB_TrafficPooling& pool = makePool({0}, {TrafficCars{&model(), 3}, TrafficCars{&model(), 2}});
  ASSERT_EQ(pool._trafficCars.size(), 5u);
  for (const auto& car : pool._trafficCars) {
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_EQ(car->gameObject().name(), "Box(Clone)");
  }
  EXPECT_EQ(KB_TrafficPooling::Instance(), &pool);
}

TEST_F(KB_TrafficPoolingTest, PlacesCarsThatLeftTheWindowAroundTheCamera) {
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  GameObject& camera = makeMainCamera({0, 0, 1000});
  const std::vector<float> lanes = {-5.25f, -1.75f, 1.75f, 5.25f};
  KB_TrafficPooling& pool = makePool(lanes, {TrafficCars{&model(), 5}});
  // Lets the components start before the race begins, so that the next step shows the pool's
  // placement alone.
  engine_.step(0.02f);

  struct Case {
    float ahead;  // of the camera, before the pool's frame
    bool placed;
  };
  // With the camera at 1000, a car at 980 is moved and one at 985 stays; ahead, 1325 stays and
  // 1330 is moved. Placement is what switches a pooled car on, so activeSelf tells the two
  // outcomes apart.
  const std::vector<Case> cases = {{-20, true}, {-15, false}, {300, false}, {325, false}, {330, true}};
  // One car per case, all inactive, so that the bounds are met exactly.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    pool._trafficCars.at(i)->transform().setPosition({lanes[0], 0, 1000 + cases[i].ahead});
  }
  controller.gameStarted = true;
  engine_.step(0.02f);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const KB_TrafficCar& car = *pool._trafficCars.at(i);
    const Vector3 p = car.transform().position();
    const float ahead = p.z - camera.transform().position().z;
    EXPECT_EQ(car.gameObject().activeSelf(), c.placed) << c.ahead;
    if (c.placed) {
      EXPECT_GE(ahead, 100) << c.ahead;
      EXPECT_LE(ahead, 299) << c.ahead;
      EXPECT_FLOAT_EQ(p.x, lanes.at(static_cast<std::size_t>(car.currentLine))) << c.ahead;
    } else {
      EXPECT_FLOAT_EQ(ahead, c.ahead);
    }
  }
}

TEST_F(KB_TrafficPoolingTest, PlacesAheadInEveryLaneAtWholeMetres) {
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  makeMainCamera();
  const std::vector<float> lanes = {-5.25f, -1.75f, 1.75f, 5.25f};
  KB_TrafficPooling& pool = makePool(lanes, {TrafficCars{&model(), 1}});
  controller.gameStarted = true;
  std::vector<bool> laneUsed(lanes.size(), false);
  KB_TrafficCar& car = *pool._trafficCars.front();
  // The single car has no neighbour to avoid, so the whole range is open to it. If the four lanes
  // are drawn evenly, the chance that 200 placements miss one is negligible.
  for (int i = 0; i < 200; ++i) {
    pool.ReAlignTraffic(car);
    const float z = car.transform().position().z;
    EXPECT_EQ(z, std::floor(z));
    EXPECT_GE(z, 100);
    EXPECT_LE(z, 299);
    laneUsed.at(static_cast<std::size_t>(car.currentLine)) = true;
  }
  EXPECT_EQ(laneUsed, std::vector<bool>(lanes.size(), true));
}

TEST_F(KB_TrafficPoolingTest, NeverPlacesACarOnAnotherInItsLane) {
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  makeMainCamera();
  KB_TrafficPooling& pool = makePool({0}, {TrafficCars{&model(), 2}});
  controller.gameStarted = true;
  KB_TrafficCar& standing = *pool._trafficCars.at(0);
  KB_TrafficCar& placed = *pool._trafficCars.at(1);
  standing.gameObject().setActive(true);
  standing.transform().setPosition({0, 0, 200});
  // A 30 m gap closes z 171 to 229, which is 59 of the 200 whole metres from 100 to 299. Without
  // the gap, about three in ten even draws would land there, so 100 tries would show it.
  for (int i = 0; i < 100; ++i) {
    pool.ReAlignTraffic(placed);
    EXPECT_GE(std::fabs(placed.transform().position().z - 200), 30) << i;
  }
}

TEST_F(KB_TrafficPoolingTest, NothingMovesBeforeTheRaceStarts) {
  makeController(Mode::OneWay, true);
  // The camera stands 1000 m past the cars, far outside the window, so they would be placed at
  // once if the pool did not wait for the start.
  makeMainCamera({0, 0, 1000});
  KB_TrafficPooling& pool = makePool({0}, {TrafficCars{&model(), 2}});
  run(1);
  for (const auto& car : pool._trafficCars) {
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(car->transform().position().z, 0);
  }
}

TEST_F(KB_TrafficPoolingTest, FacesTheWayTheModeAndRoadGiveItsSide) {
  struct Case {
    Mode mode;
    bool isOneWay;
    float laneX;
    bool oncoming;
  };
  // In OneWay mode nothing is oncoming, whatever the road flag says; in TwoWay mode the lanes at x
  // 0 or less are. TimeAttack and Bomb follow isOneWay: when it is false, the left lane is
  // oncoming as in TwoWay.
  const std::vector<Case> cases = {
      {Mode::OneWay, true, -3.5f, false},     {Mode::OneWay, false, -3.5f, false},
      {Mode::TwoWay, false, -3.5f, true},     {Mode::TwoWay, false, 3.5f, false},
      {Mode::TwoWay, false, 0, true},         {Mode::TimeAttack, true, -3.5f, false},
      {Mode::TimeAttack, false, -3.5f, true}, {Mode::Bomb, true, -3.5f, false},
      {Mode::Bomb, false, -3.5f, true},       {Mode::Bomb, false, 3.5f, false},
  };
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  makeMainCamera();
  for (const Case& c : cases) {
    controller.mode = c.mode;
    controller.isOneWay = c.isOneWay;
    KB_TrafficPooling& pool = makePool({c.laneX}, {TrafficCars{&model(), 1}}, &controller.gameObject());
    KB_TrafficCar& car = *pool._trafficCars.front();
    pool.ReAlignTraffic(car);
    const int mode = static_cast<int>(c.mode);
    if (c.oncoming) {
      EXPECT_TRUE(facesThePlayer(car)) << mode << " x " << c.laneX;
    } else {
      EXPECT_TRUE(drivesWithThePlayer(car)) << mode << " x " << c.laneX;
    }
  }
}

TEST_F(KB_TrafficPoolingTest, PlacementRestartsTheCar) {
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  makeMainCamera();
  KB_TrafficPooling& pool = makePool({0}, {TrafficCars{&model(20), 1}});
  controller.gameStarted = true;
  KB_TrafficCar& car = *pool._trafficCars.front();
  // The state is spoiled before each round so that every reset is really seen. Repeating matters
  // for the speed, which may lie anywhere from the model's 20 to one and a half times that, 30.
  for (int i = 0; i < 50; ++i) {
    car.immobilized = true;
    car.signalsOn = SignalsOn::All;
    car.changingLines = ChangingLines::Left;
    car.distance = 12;
    car.spawnProtection = 9;
    pool.ReAlignTraffic(car);
    EXPECT_FALSE(car.immobilized);
    EXPECT_EQ(car.signalsOn, SignalsOn::Off);
    EXPECT_EQ(car.changingLines, ChangingLines::Straight);
    EXPECT_FLOAT_EQ(car.distance, KB_TrafficCar::kFreeRoad);
    EXPECT_FLOAT_EQ(car.spawnProtection, 0);
    EXPECT_GE(car.maximumSpeed, 20);
    EXPECT_LE(car.maximumSpeed, 30);
  }
}

TEST_F(KB_TrafficPoolingTest, MissingLanesOrCameraAreLogged) {
  makeController(Mode::OneWay, true);
  // This half has to come before makeMainCamera, since the pool reports the missing camera as soon
  // as it is made. Placement then leaves the car inactive.
  KB_TrafficPooling& noCamera = makePool({0}, {TrafficCars{&model(), 1}});
  EXPECT_TRUE(log_.containsError("no main camera"));
  noCamera.ReAlignTraffic(*noCamera._trafficCars.front());
  EXPECT_FALSE(noCamera._trafficCars.front()->gameObject().activeSelf());

  makeMainCamera();
  // The entry without a model is logged, while the one before it still yields its car, which the
  // placement below uses.
  KB_TrafficPooling& noLanes = makePool({}, {TrafficCars{&model(), 1}, TrafficCars{nullptr, 2}});
  EXPECT_TRUE(log_.containsError("a traffic entry has no model"));
  noLanes.ReAlignTraffic(*noLanes._trafficCars.front());
  EXPECT_TRUE(log_.containsError("the scene has no lanes"));
  EXPECT_FALSE(noLanes._trafficCars.front()->gameObject().activeSelf());
}

TEST_F(KB_TrafficPoolingTest, ContentBuildsLanesAndEveryConfiguredCar) {
  makeMainCamera();
  const TrafficContent content = loadTrafficContent();
  ASSERT_FALSE(content.models.empty());
  ASSERT_FALSE(content.lanes.empty());
  KB_TrafficPooling& pool = buildTrafficPool(engine_, nullptr);
  std::size_t cars = 0;
  // A model's frequence is the number of copies the pool makes of it, so the sum is the expected
  // pool size.
  for (const TrafficModelDef& def : content.models) cars += static_cast<std::size_t>(def.frequence);
  EXPECT_EQ(pool._trafficCars.size(), cars);
  ASSERT_EQ(pool.lines.size(), content.lanes.size());
  for (std::size_t i = 0; i < content.lanes.size(); ++i) {
    EXPECT_FLOAT_EQ(pool.lines[i]->transform().position().x, content.lanes[i]);
  }
  engine_.step(0.02f);
  EXPECT_FALSE(log_.containsError(""));
}

TEST_F(KB_TrafficPoolingTest, ARaceOnlyMovesObjectsNeverMakesOrDestroysThem) {
  KB_GamePlayHandler& controller = makeController(Mode::OneWay, true);
  GameObject& camera = makeMainCamera();
  buildRoadPool(engine_, true);
  KB_TrafficPooling& pool = buildTrafficPool(engine_, &controller.gameObject());
  run(0.1f);
  controller.gameStarted = true;
  run(0.1f);
  // Counted once the race has run for 0.1 s, so that objects made during start-up are not mistaken
  // for ones made while driving.
  const std::size_t objects = engine_.allObjects().size();
  float lastZ = 0;
  // 1000 frames of 0.8 m take the camera 800 m, more than twice the length of the window, so a
  // standing car would drop out and have to be placed again.
  for (int frame = 0; frame < 1000; ++frame) {
    camera.transform().translate({0, 0, 0.8f}, Space::World);  // 40 m/s
    engine_.step(0.02f);
    lastZ = camera.transform().position().z;
  }
  EXPECT_EQ(engine_.allObjects().size(), objects);
  for (const auto& car : pool._trafficCars) {
    const float ahead = car->transform().position().z - lastZ;
    // The extra metre covers the 0.8 m the camera moves per frame, by which a car may pass the
    // limit before the pool moves it.
    EXPECT_GE(ahead, -KB_TrafficPooling::kBehindLimit - 1);
    EXPECT_LE(ahead, KB_TrafficPooling::kAheadLimit);
  }
}

}  // namespace
}  // namespace nm

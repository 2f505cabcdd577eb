/*
 * Drives a real car by stored settings and queued input, and judges the outcome by its speed and
 * sideways position. The table test runs one full simulation per row, with its own prefs, engine,
 * road and car, so no row can influence the next. In each row the control method is stored before
 * the driver component is added, and the input is queued only after the car has settled. A second
 * test changes the stored method under a live driver and reads it back one step later.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/input.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/human_driver.h"
#include "platform/vehicle/test_car.h"

namespace nm {
namespace {

using testing::makeCar;
using testing::makeRoad;

struct Drive {
  const char* label;
  int controllerType;
  std::function<void(Input&)> press;  // queued once, after the car has settled
  // A negative value switches the check: the car must then stay below 2 km/h instead of exceeding
  // a speed.
  float minSpeed;                     // km/h after 3 s, from standstill
  int side;                           // -1 left, 1 right, 0 straight
};

TEST(HumanDriver, EachControlMethodDrivesTheCarThroughTheInputLayer) {
  // Rows that queue nothing check the defaults: type 0 leaves the car standing, while type 1
  // drives off by itself.
  const Drive drives[] = {
      {"keyboard throttle", 0, [](Input& in) { in.queueKeyDown(Key::UpArrow); }, 40, 0},
      {"keyboard left", 0, [](Input& in) { in.queueKeyDown(Key::W); in.queueKeyDown(Key::A); }, 30, -1},
      {"gamepad right", 0, [](Input& in) { in.queueAxis(Axis::Throttle, 1); in.queueAxis(Axis::SteerX, 0.5f); }, 30, 1},
      {"keyboard untouched", 0, [](Input&) {}, -1, 0},
      {"touch: automatic throttle", 1, [](Input&) {}, 40, 0},
      {"touch right quarter", 1, [](Input& in) { in.queueTouchDown(0, {1200, 600}); }, 30, 1},
      {"touch left quarter", 1, [](Input& in) { in.queueTouchDown(0, {80, 600}); }, 30, -1},
      {"touch middle brakes", 1, [](Input& in) { in.queueTouchDown(0, {640, 600}); }, -1, 0},
      {"tilt right", 2, [](Input& in) { in.queueAxis(Axis::TiltX, 0.4f); }, 30, 1},
      {"tilt, a finger brakes", 2, [](Input& in) { in.queueTouchDown(3, {640, 300}); }, -1, 0},
      {"unknown method reads as keyboard", 7, [](Input& in) { in.queueKeyDown(Key::UpArrow); }, 40, 0},
  };
  for (const Drive& d : drives) {
    SCOPED_TRACE(d.label);
    ScopedPrefs prefs;
    Prefs::setInt(HumanDriver::kControllerTypeKey, d.controllerType);
    Engine engine;
    makeRoad(engine);
    DV_CarController& car = makeCar(engine, {0, 0, 0});
    car.gameObject().addComponent<HumanDriver>();
    // 150 steps make up the 3 s of minSpeed, so these 50 are one second for the car to come to
    // rest on its wheels.
    for (int i = 0; i < 50; ++i) engine.step(Engine::kFixedDeltaTime);
    d.press(Input::of(engine));
    for (int i = 0; i < 150; ++i) engine.step(Engine::kFixedDeltaTime);
    if (d.minSpeed < 0) {
      EXPECT_LT(car.speed, 2) << "held or braked";
    } else {
      EXPECT_GT(car.speed, d.minSpeed);
    }
    // Multiplying by the side lets one comparison serve both directions: x = -3 with side -1 gives
    // 3. Straight rows must stay within 0.2 of the centre line.
    const float x = car.transform().position().x;
    if (d.side == 0) EXPECT_NEAR(x, 0, 0.2f);
    else EXPECT_GT(x * static_cast<float>(d.side), 1.0f);
  }
}

TEST(HumanDriver, AChangedControlMethodTakesEffectAtOnce) {
  ScopedPrefs prefs;
  Engine engine;
  makeRoad(engine);
  DV_CarController& car = makeCar(engine, {0, 0, 0});
  auto& driver = car.gameObject().addComponent<HumanDriver>();
  engine.step(Engine::kFixedDeltaTime);
  EXPECT_EQ(driver.controllerType(), ControllerType::KeyboardGamepad);
  // Nothing is called on the driver itself, so it has to pick up the new value from the prefs
  // during the next step.
  Prefs::setInt(HumanDriver::kControllerTypeKey, 2);
  engine.step(Engine::kFixedDeltaTime);
  EXPECT_EQ(driver.controllerType(), ControllerType::Tilt);
}

}  // namespace
}  // namespace nm

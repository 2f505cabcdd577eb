/*
 * Drives a simulated car on a road and checks its speed, torque, gears, braking, steering and
 * driver input. Track builds the road and car and lets the springs settle; a test then sets
 * helpers and inputs, launches or accelerates the car, and steps the physics until a time or
 * condition is reached. Several tests compare runs that differ in one setting, each on a new Track
 * so that no speed or position carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/rigidbody.h"
#include "platform/vehicle/test_car.h"

namespace nm {
namespace {

using testing::makeCar;
using testing::makeRoad;

// The engine's own fixed step, so frame time and physics time advance together.
constexpr float kStep = Engine::kFixedDeltaTime;

struct Track {
  Engine engine;
  DV_CarController* car = nullptr;

  Track() {
    makeRoad(engine);
    // Made after the road, so the car has ground beneath it when the settling run begins.
    car = &makeCar(engine, {0, 0, 0});
    run(2.0f);  // settle on the springs
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) engine.step(kStep);
  }
  // Steps until done() or the time runs out; the seconds it took, or -1.
  float timeUntil(float limit, const std::function<bool()>& done) {
    // The condition is tested before the first step, so one that already holds returns 0. Callers
    // that require a result above 0 therefore reject that case as well as the -1 of a timeout.
    for (float t = 0; t < limit; t += kStep) {
      if (done()) return t;
      engine.step(kStep);
    }
    return -1;
  }
  void launchAt(float kmh) {
    // Speeds are given in km/h while the body uses m/s: 100 becomes about 27.8. The step
    // afterwards lets the controller take in the new velocity before the caller reads the car.
    car->rigid()->setVelocity({0, 0, kmh / 3.6f});
    engine.step(kStep);
  }
  Vector3 position() const { return car->transform().position(); }
};

TEST(DV_CarController, SettlesOnItsSpringsAndReachesItsMaximumSpeed) {
  Track track;
  EXPECT_NEAR(track.car->speed, 0, 0.5f);
  for (auto* wheel : track.car->allWheelColliders()) EXPECT_TRUE(wheel->isGrounded());
  const float rest = track.position().y;
  track.run(1.0f);
  EXPECT_NEAR(track.position().y, rest, 0.01f) << "no bounce at rest";

  track.car->input.throttle = 1;
  track.run(60);
  EXPECT_NEAR(track.car->speed, 180, 180 * 0.02f);
  EXPECT_NEAR(track.position().x, 0, 0.1f) << "drives straight";
  EXPECT_GE(track.car->currentGear, 3) << "shifted up on the way";
  EXPECT_GT(track.car->engineRPM, 0.5f * track.car->maxEngineRPM);
  EXPECT_LE(track.car->engineRPM, track.car->maxEngineRPM);
}

TEST(DV_CarController, EngineTorqueFollowsItsCurveUnderThePowerCap) {
  Track track;
  DV_CarController& car = *track.car;
  // The peak of 200 is scaled to 400, so each point doubles. Halfway between points, 2000 rpm
  // gives 150 x 2 = 300 and 4500 rpm gives 175 x 2 = 350.
  car.torqueCurve = {{1000, 100}, {3000, 200}, {6000, 150}};
  car.maxEngineTorque = 400;  // the curve is scaled to its peak
  // Zero switches the power cap off, leaving the bare curve to be checked.
  car.enginePower = 0;
  struct Case {
    float rpm;
    float torque;
  };
  // Below the first point and just past the last, the end values hold: 100 x 2 = 200 and 150 x 2 =
  // 300. At 7100 rpm there is no torque at all.
  for (const Case& c : {Case{500, 200}, Case{2000, 300}, Case{3000, 400}, Case{4500, 350}, Case{6500, 300},
                        Case{7100, 0}}) {
    EXPECT_NEAR(car.engineTorqueAt(c.rpm), c.torque, 0.5f) << c.rpm << " rpm";
  }
  car.enginePower = 100;  // kW: 100000 / (6000 rpm in rad/s) = 159 Nm
  EXPECT_NEAR(car.engineTorqueAt(6000), 159.2f, 0.5f);
  // At 2000 rpm the cap would be about 477 Nm, well above the curve's 300.
  EXPECT_NEAR(car.engineTorqueAt(2000), 300, 0.5f) << "below the cap the curve holds";
}

TEST(DV_CarController, AnyRaiseOfTheLimiterIsReachedEvenPastTheEnginesOwnTop) {
  float previous = 0;
  for (float rated : {180.0f, 260.0f, 330.0f}) {
    Track track;
    track.car->enginePower = 60;  // far too weak for these speeds on its own
    track.car->maxspeed = rated;
    track.car->input.throttle = 1;
    track.run(120);
    // Within 2 % of the limit, so for 330 the speed must lie between 323.4 and 336.6.
    EXPECT_NEAR(track.car->speed, rated, 0.02f * rated);
    EXPECT_GT(track.car->speed, previous);
    previous = track.car->speed;
  }
}

TEST(DV_CarController, BrakesAndHandbrakeStayWithinTheTyres) {
  // 50 is far beyond the 0..1 range used in other tests; even then the deceleration must stay
  // under 1.3 g.
  for (float b : {0.0f, 1.0f, 50.0f}) {
    Track track;
    track.car->brakeHelperStrength = b;
    track.launchAt(100);
    track.car->input = {.brake = 1, .handbrake = 1};
    float previous = track.car->rigid()->velocity().z;
    float peak = 0;
    while (track.car->speed > 5) {
      track.engine.step(kStep);
      const float v = track.car->rigid()->velocity().z;
      // Speed lost in one step divided by its length is the deceleration in m/s²; the largest one
      // is kept.
      peak = std::max(peak, (previous - v) / kStep);
      previous = v;
    }
    EXPECT_LE(peak, 1.3f * 9.81f) << "strength " << b;
    EXPECT_GT(peak, 0.7f * 9.81f) << "strength " << b;
  }
}

TEST(DV_CarController, GearChangeKicksGearActionWhichFallsBackByFrameTime) {
  Track track;
  track.car->input.throttle = 1;
  // Returns on the step where the gear becomes 1, so the kick is read before it has had time to
  // fade.
  const float seconds = track.timeUntil(20, [&] { return track.car->currentGear == 1; });
  ASSERT_GT(seconds, 0);
  EXPECT_TRUE(track.car->changingGear);
  const float kick = track.car->gearAction;
  EXPECT_GT(kick, 0.9f);
  track.engine.step(0.1f);
  // Falls by 1 per second down to 0, so a frame of 0.1 s takes off 0.1.
  EXPECT_NEAR(track.car->gearAction, std::max(0.0f, kick - 0.1f), 1e-4f);
}

TEST(DV_CarController, HigherSteeringHelperShortensALaneChange) {
  const float strengths[] = {0.0f, 0.5f, 1.0f};
  // Larger than any time the 10 s limit allows, so the first strength passes and each later one is
  // held against the run before it.
  float previous = 1e9f;
  for (float h : strengths) {
    Track track;
    track.car->steeringHelperStrength = h;
    track.launchAt(100);
    track.car->input.throttle = 0.3f;
    track.car->input.steer = 1;
    const float startX = track.position().x;
    // The lane change is done once the car is 3.5 to the side of where it was after the launch.
    const float seconds = track.timeUntil(10, [&] { return track.position().x - startX >= 3.5f; });
    ASSERT_GT(seconds, 0) << "strength " << h;
    EXPECT_LT(seconds, previous) << "strength " << h;
    previous = seconds;
  }
}

TEST(DV_CarController, SteeringLeftAndRightMirror) {
  float moved[2];
  for (int side = 0; side < 2; ++side) {
    Track track;
    track.launchAt(80);
    track.car->input.steer = side == 0 ? -1.0f : 1.0f;
    track.run(1.0f);
    moved[side] = track.position().x;
  }
  EXPECT_LT(moved[0], -0.5f);
  // Equal distances to either side within 0.05, which a steering bias would break.
  EXPECT_NEAR(moved[0], -moved[1], 0.05f);
}

TEST(DV_CarController, HigherBrakeHelperShortensAStopFrom120) {
  const float strengths[] = {0.0f, 0.5f, 1.0f};
  float previous = 1e9f;
  for (float b : strengths) {
    Track track;
    track.car->brakeHelperStrength = b;
    track.launchAt(120);
    const float startZ = track.position().z;
    track.car->input.brake = 1;
    // The time only proves that the car stopped; the strengths are compared by the distance along
    // z.
    ASSERT_GT(track.timeUntil(30, [&] { return track.car->speed < 1; }), 0) << "strength " << b;
    const float distance = track.position().z - startZ;
    EXPECT_LT(distance, previous) << "strength " << b;
    previous = distance;
  }
}

TEST(DV_CarController, NitrousAndTurboShortenTheSprint) {
  struct Case {
    bool nos;
    bool turbo;
  };
  const Case cases[] = {{false, false}, {false, true}, {true, false}};
  float times[3];
  for (int i = 0; i < 3; ++i) {
    Track track;
    track.car->useNOS = cases[i].nos;
    track.car->useTurbo = cases[i].turbo;
    // Nitrous is requested in all three runs, so the useNOS flag alone decides whether it helps.
    track.car->input = {.throttle = 1, .nitrous = true};
    times[i] = track.timeUntil(30, [&] { return track.car->speed >= 100; });
    ASSERT_GT(times[i], 0);
  }
  EXPECT_LT(times[1], times[0]) << "turbo";
  EXPECT_LT(times[2], times[0]) << "nitrous";
}

TEST(DV_CarController, WithoutControlOrEngineTheCarDoesNotDrive) {
  {
    Track track;
    track.car->KillEngine();
    track.car->input.throttle = 1;
    track.run(2);
    EXPECT_LT(track.car->speed, 1);
    EXPECT_LT(track.car->engineRPM, 10);
    // Restarts the engine by operation name, the route a button binding takes, with the throttle
    // still held.
    track.car->callOperation("StartEngine", {});
    EXPECT_TRUE(track.car->engineRunning);
    track.run(2);
    EXPECT_GT(track.car->speed, 20);
  }
  {
    Track track;
    track.launchAt(60);
    track.car->canControl = false;
    track.car->input.throttle = 1;
    ASSERT_GT(track.timeUntil(10, [&] { return track.car->speed < 1; }), 0) << "held by its brakes";
    // The car is held without the driver's brake value being touched, so brakeInput stays 0 while
    // the brakes work.
    EXPECT_EQ(track.car->brakeInput, 0);
  }
}

TEST(DV_CarController, EffectiveBrakeInputIsZeroAtStandstill) {
  Track track;
  track.car->input.brake = 1;
  track.run(0.1f);
  EXPECT_EQ(track.car->brakeInput, 1);
  EXPECT_EQ(track.car->effectiveBrakeInput(), 0);
  // The brake input is still 1 from before, so the movement alone turns the effective value from 0
  // to 1.
  track.launchAt(80);
  EXPECT_EQ(track.car->effectiveBrakeInput(), 1);
}

// Gives constant inputs, so values seen in the car's input can only have come from this component.
struct FixedDriver final : VehicleInputSource {
  VehicleInput vehicleInput(const DV_CarController&) override { return {.throttle = 1, .steer = 0.5f}; }
};

TEST(DV_CarController, ReadsTheDriverOnItsObject) {
  Track track;
  track.car->gameObject().addComponent<FixedDriver>();
  // A few steps for the controller to ask its driver and copy the answer into its own input.
  track.run(0.1f);
  EXPECT_EQ(track.car->input.throttle, 1);
  EXPECT_EQ(track.car->input.steer, 0.5f);
}

}  // namespace
}  // namespace nm

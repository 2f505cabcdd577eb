#include "sim_unstick.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm::app::sim {

namespace {

constexpr float kLaneWidth = 3.5f;
constexpr float kOuterLane = 5.25f;    // the outer lanes' centres are at +-this
constexpr float kArrived = 0.4f;       // metres from the lane centre
constexpr float kStraight = 0.05f;     // sideways share of the heading below which the car runs along the lane
constexpr float kMaxSeconds = 10;      // a side step that gets nowhere gives the wheel back
constexpr float kThrottle = 0.6f;
constexpr float kSideGain = 1.5f;      // m/s of sideways speed wanted per metre off the lane
constexpr float kMaxSideSpeed = 3;     // m/s
constexpr float kHeadingGain = 4;      // per second

}  // namespace

VehicleInput SideStep::vehicleInput(const DV_CarController& car) {
  seconds_ += Engine::kFixedDeltaTime;
  const Vector3 position = car.transform().position();
  const Vector3 forward = car.transform().forward();
  const float off = targetX - position.x;
  if ((std::abs(off) < kArrived && std::abs(forward.x) < kStraight) || seconds_ > kMaxSeconds) done = true;
  const Rigidbody* body = car.rigid();
  const float v = body ? std::max(3.0f, body->velocity().z) : 3.0f;
  const float sideSpeed = clamp(kSideGain * off, -kMaxSideSpeed, kMaxSideSpeed);
  const float turn = clamp(kHeadingGain * (std::atan2(sideSpeed, v) - std::atan2(forward.x, forward.z)), -car.maxTurnRate(v),
                           car.maxTurnRate(v));
  const float perSteer = car.turnRatePerSteer(v);
  return VehicleInput{.throttle = kThrottle, .steer = perSteer > 1e-4f ? clamp(turn / perSteer, -1.0f, 1.0f) : 0.0f};
}

void StallWatch::operator()(const RaceProgress& progress) {
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  GameObject* car = race ? race->player.get() : nullptr;
  auto* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  const auto* handler = car ? car->getComponent<KB_PlayerHandler>() : nullptr;
  if (!controller || !handler || !race->gameStarted || handler->gameOver) return;
  const double now = engine_.time();
  if (stepper_) {
    if (!stepper_->getComponent<SideStep>()->done) return;
    controller->inputSource = {};
    engine_.destroy(*stepper_);
    stepper_ = {};
    since_ = -1;
  }
  if (since_ < 0) {
    since_ = now;
    km_ = progress.km;
    return;
  }
  if (now - since_ < kWindowSeconds) return;
  const bool stalled = (progress.km - km_) * 1000 < kMinimumMetres;
  since_ = now;
  km_ = progress.km;
  if (!stalled) return;
  // The next lane of the car's own direction: on a two-way road the car keeps to the right-hand lanes.
  const float x = car->transform().position().x;
  const float lowest = twoWay_ ? kLaneWidth / 2 : -kOuterLane;
  float target = x + kLaneWidth;
  if (target > kOuterLane + kArrived) target = x - kLaneWidth;
  target = std::round((std::max(target, lowest) - kLaneWidth / 2) / kLaneWidth) * kLaneWidth + kLaneWidth / 2;
  GameObject& object = engine_.createObject("SimSideStep");
  SideStep& step = object.addComponent<SideStep>();
  step.targetX = target;
  controller->inputSource = step;
  stepper_ = object;
  ++sideSteps_;
}

}  // namespace nm::app::sim

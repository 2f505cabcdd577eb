#include "platform/vehicle/dv_car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace nm {
namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kGravity = 9.81f;
constexpr float kRollingResistance = 0.015f;  // share of the weight
constexpr float kYawResponse = 12;            // per second
constexpr float kNosDrainPerSecond = 20;
constexpr float kNosRefillPerSecond = 5;
constexpr float kRpmResponse = 8;             // per second

float wheelRpm(float metresPerSecond, float radius) { return metresPerSecond / (2 * kPi * radius) * 60; }

}  // namespace

float DV_CarController::effectiveBrakeInput() const { return speed > minimumSpeed ? brakeInput : 0.0f; }

float DV_CarController::currentMaxSpeed() const { return maxspeed + (nosActive_ ? kNosSpeedBonus : 0.0f); }

float DV_CarController::steerAngleAt(float forwardSpeed) const {
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  const float highSpeed = clamp01(std::fabs(forwardSpeed) * kKmhPerMs / kHighSpeedSteerSpeed);
  return steerAngle * lerp(1.0f, kHighSpeedSteerFraction, highSpeed) * (1 + helper);
}

float DV_CarController::turnRatePerSteer(float forwardSpeed) const {
  return forwardSpeed * steerAngleAt(forwardSpeed) * kDeg2Rad / std::max(0.5f, wheelbase);
}

float DV_CarController::maxTurnRate(float forwardSpeed) const {
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  return 0.5f * tractionLimit * (1 + helper) / std::max(1.0f, std::fabs(forwardSpeed));
}

std::array<DV_WheelCollider*, 4> DV_CarController::allWheelColliders() const {
  return {frontLeftWheelCollider.get(), frontRightWheelCollider.get(), rearLeftWheelCollider.get(),
          rearRightWheelCollider.get()};
}

Rigidbody* DV_CarController::rigid() const { return getComponent<Rigidbody>(); }

Vector3 DV_CarController::worldCenterOfMass() const {
  const Rigidbody* body = rigid();
  return body ? body->worldCenterOfMass() : transform().position();
}

void DV_CarController::awake() {
  if (!frontLeftWheelCollider && !frontRightWheelCollider && !rearLeftWheelCollider && !rearRightWheelCollider) {
    const auto wheels = gameObject().getComponentsInChildren<DV_WheelCollider>(true);
    Handle<DV_WheelCollider>* slots[] = {&frontLeftWheelCollider, &frontRightWheelCollider, &rearLeftWheelCollider,
                                         &rearRightWheelCollider};
    for (std::size_t i = 0; i < wheels.size() && i < 4; ++i) *slots[i] = wheels[i];
  }
  if (headLights.empty() && brakeLights.empty()) {
    for (VehicleLight* light : gameObject().getComponentsInChildren<VehicleLight>(true)) {
      if (light->lightType == LightType::HeadLight) headLights.emplace_back(light);
      if (light->lightType == LightType::BrakeLight) brakeLights.emplace_back(light);
    }
  }
}

void DV_CarController::readDriver() {
  VehicleInputSource* source = inputSource.get();
  if (!source) source = getComponent<VehicleInputSource>();
  if (source && canControl) input = source->vehicleInput(*this);
  input.throttle = clamp01(input.throttle);
  input.brake = clamp01(input.brake);
  input.steer = clamp(input.steer, -1.0f, 1.0f);
  input.handbrake = clamp01(input.handbrake);
  brakeInput = canControl ? input.brake : 0.0f;
}

void DV_CarController::fixedUpdate() {
  Rigidbody* body = rigid();
  const float dt = engine().deltaTime();
  if (!body || dt <= 0) return;
  readDriver();
  speed = body->velocity().magnitude() * kKmhPerMs;
  if (sleepingRigid) {
    body->sleep();
    return;
  }
  if (body->isKinematic()) return;

  int groundedFront = 0;
  int groundedRear = 0;
  const auto wheels = allWheelColliders();
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (!wheels[i]) continue;
    updateSuspension(*wheels[i], *body, dt);
    if (wheels[i]->isGrounded()) (i < 2 ? groundedFront : groundedRear) += 1;
  }
  updateDrive(*body, dt, groundedFront, groundedRear);
  const float forwardSpeed = Vector3::dot(body->velocity(), transform().forward());
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (wheels[i]) placeWheelModel(*wheels[i], i < 2, forwardSpeed, dt);
  }
}

void DV_CarController::update() { gearAction = std::max(0.0f, gearAction - engine().deltaTime()); }

void DV_CarController::updateSuspension(DV_WheelCollider& wheel, Rigidbody& body, float dt) {
  const Vector3 mount = wheel.transform().position();
  const Vector3 down = -transform().up();
  const float radius = wheel.effectiveRadius();
  const float travel = std::max(0.0f, wheel.suspensionDistance);
  const int mask = wheelRaycastMask & ~LayerMask::maskOf(gameObject().layer());
  RaycastHit hit;
  if (!Physics::raycast(engine(), mount, down, travel + radius, hit, mask)) {
    wheel.grounded_ = false;
    wheel.compression_ = 0;
    wheel.previousLength_ = -1;
    return;
  }
  const float length = std::max(0.0f, hit.distance - radius);
  const float compressed = travel - length;
  const float closing = wheel.previousLength_ >= 0 ? (wheel.previousLength_ - length) / dt : 0.0f;
  const float force = std::max(0.0f, wheel.suspensionSpring * compressed + wheel.suspensionDamper * closing);
  body.addForceAtPosition(transform().up() * force, mount);
  wheel.grounded_ = true;
  wheel.compression_ = travel > 0 ? clamp01(compressed / travel) : 1.0f;
  wheel.previousLength_ = length;
  wheel.contactPoint_ = hit.point;
}

void DV_CarController::updateDrive(Rigidbody& body, float dt, int groundedFront, int groundedRear) {
  const Vector3 forward = transform().forward();
  const Vector3 right = transform().right();
  const Vector3 up = transform().up();
  const Vector3 velocity = body.velocity();
  const float forwardSpeed = Vector3::dot(velocity, forward);
  const float sideSpeed = Vector3::dot(velocity, right);
  const float grounded = static_cast<float>(groundedFront + groundedRear) / 4.0f;
  const float frontShare = static_cast<float>(groundedFront) / 2.0f;
  const float rearShare = static_cast<float>(groundedRear) / 2.0f;
  const float driven = drivetrainMode == DrivetrainMode::FWD   ? frontShare
                       : drivetrainMode == DrivetrainMode::RWD ? rearShare
                                                               : 0.5f * (frontShare + rearShare);
  const DV_WheelCollider* anyWheel = frontLeftWheelCollider.get() ? frontLeftWheelCollider.get()
                                                                  : rearLeftWheelCollider.get();
  const float radius = anyWheel ? anyWheel->effectiveRadius() : 0.35f;
  const float mass = body.mass();

  // Nitrous: on while asked for and left, draining; otherwise it refills.
  nosActive_ = useNOS && canControl && engineRunning && input.nitrous && input.throttle > 0 && nosAmount > 0;
  nosAmount = clamp(nosAmount + (nosActive_ ? -kNosDrainPerSecond : kNosRefillPerSecond) * dt, 0.0f, 100.0f);

  updateGears(forwardSpeed, dt);

  // Drive, through the driven wheels that touch the ground, cut at the top speed.
  const float throttle = canControl ? input.throttle : 0.0f;
  if (engineRunning && !changingGear && throttle > 0 && driven > 0 && !gearRatios.empty()) {
    const float topSpeed = currentMaxSpeed() / kKmhPerMs;
    const float finalDrive = maxEngineRPM * 0.95f / std::max(1.0f, wheelRpm(maxspeed / kKmhPerMs, radius) * gearRatios.back());
    const float boost = 1 + (useTurbo ? kTurboTorqueFactor : 0.0f) + (nosActive_ ? kNosTorqueFactor : 0.0f);
    const float wheelForce = throttle * maxEngineTorque * gearRatios[static_cast<std::size_t>(currentGear)] * finalDrive / radius * boost;
    float acceleration = std::min(wheelForce / mass, tractionLimit) * driven;
    acceleration *= clamp01(topSpeed - forwardSpeed);
    if (acceleration > 0) body.addForce(forward * acceleration, ForceMode::Acceleration);
  }

  // Resistance and brakes, never past standstill.
  float deceleration = (airDrag * forwardSpeed * forwardSpeed / mass + kRollingResistance * kGravity) * grounded;
  const float brake = canControl ? input.brake : 1.0f;
  if (brake > 0) {
    const float wheelBrake = std::min(4 * maxBrakeTorque / (radius * mass), tractionLimit);
    deceleration += brake * wheelBrake * grounded;
    if (speed > minimumSpeed) deceleration += brake * brakeHelperStrength * kBrakeHelperDeceleration * grounded;
  }
  const float handbrake = canControl ? input.handbrake : 0.0f;
  deceleration += handbrake * 0.5f * tractionLimit * rearShare;
  const float slowBy = std::min(deceleration * dt, std::fabs(forwardSpeed));
  if (slowBy > 0) body.addForce(forward * (forwardSpeed > 0 ? -slowBy : slowBy), ForceMode::VelocityChange);

  // Grip: the sideways slip is pulled into line with the heading; the handbrake loosens the rear.
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  const float grip = gripRate * (1 + helper) * (1 - 0.5f * handbrake) * grounded;
  body.addForce(right * (-sideSpeed * (1 - std::exp(-grip * dt))), ForceMode::VelocityChange);

  // Steering: the body turns at the rate its front wheels' angle gives at this speed.
  const float steer = canControl ? input.steer : 0.0f;
  const float angle = steer * steerAngleAt(forwardSpeed);
  for (DV_WheelCollider* wheel : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()}) {
    if (wheel) wheel->steerAngle_ = angle;
  }
  if (groundedFront > 0) {
    const float turnLimit = maxTurnRate(forwardSpeed);
    const float targetYaw =
        clamp(forwardSpeed * std::tan(clamp(angle, -80.0f, 80.0f) * kDeg2Rad) / std::max(0.5f, wheelbase),
              -turnLimit, turnLimit);
    const float yaw = Vector3::dot(body.angularVelocity(), up);
    body.addTorque(up * ((targetYaw - yaw) * clamp01(kYawResponse * frontShare * dt)), ForceMode::VelocityChange);
  }
}

void DV_CarController::updateGears(float forwardSpeed, float dt) {
  if (gearRatios.empty()) return;
  const int last = static_cast<int>(gearRatios.size()) - 1;
  currentGear = clamp(currentGear, 0, last);
  const DV_WheelCollider* anyWheel = rearLeftWheelCollider.get() ? rearLeftWheelCollider.get()
                                                                 : frontLeftWheelCollider.get();
  const float radius = anyWheel ? anyWheel->effectiveRadius() : 0.35f;
  const float finalDrive = maxEngineRPM * 0.95f / std::max(1.0f, wheelRpm(maxspeed / kKmhPerMs, radius) * gearRatios.back());
  auto rpmIn = [&](int gear) {
    return wheelRpm(std::fabs(forwardSpeed), radius) * gearRatios[static_cast<std::size_t>(gear)] * finalDrive;
  };

  if (changingGear) {
    shiftTimer_ -= dt;
    if (shiftTimer_ <= 0) changingGear = false;
  } else {
    const float upAt = gearShiftingThreshold * maxEngineRPM;
    int next = currentGear;
    if (currentGear < last && rpmIn(currentGear) > upAt) next = currentGear + 1;
    else if (currentGear > 0 && rpmIn(currentGear - 1) < 0.8f * upAt) next = currentGear - 1;
    if (next != currentGear) {
      currentGear = next;
      changingGear = true;
      shiftTimer_ = kGearShiftingDelay;
      gearAction = 1;
    }
  }

  float target = 0;
  if (engineRunning) {
    const float throttle = canControl ? input.throttle : 0.0f;
    const float slipping = minEngineRPM + throttle * clutchingThreshold * (maxEngineRPM - minEngineRPM);
    target = std::max(rpmIn(currentGear), currentGear == 0 ? slipping : minEngineRPM);
    target = std::min(target, maxEngineRPM);
  }
  engineRPM += (target - engineRPM) * clamp01(kRpmResponse * dt);
}

void DV_CarController::placeWheelModel(DV_WheelCollider& wheel, bool front, float forwardSpeed, float dt) {
  wheel.spinDegrees_ = repeat(wheel.spinDegrees_ + forwardSpeed / wheel.effectiveRadius() * kRad2Deg * dt, 360.0f);
  GameObject* model = wheel.wheelModel.get();
  if (!model) return;
  const float length = wheel.grounded_ ? wheel.previousLength_ : std::max(0.0f, wheel.suspensionDistance);
  const bool leftSide = wheel.transform().localPosition().x < 0;
  const float camber = leftSide ? wheel.camber : -wheel.camber;
  const Vector3 mount = wheel.transform().position();
  model->transform().setPositionAndRotation(
      mount - transform().up() * length,
      transform().rotation() * Quaternion::euler(0, front ? wheel.steerAngle_ : 0.0f, camber) *
          Quaternion::euler(wheel.spinDegrees_, 0, 0));
}

bool DV_CarController::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "StartEngine") StartEngine();
  else if (name == "KillEngine") KillEngine();
  else if (name == "SaveStats") SaveStats();
  else if (name == "LoadStats") LoadStats();
  else return Component::callOperation(name, arg);
  return true;
}

}  // namespace nm

/*
 * Simulates a car on a single rigid body. Each fixed step reads the driver, casts one suspension
 * ray per wheel, turns the grounded wheels into drive, braking, grip and yaw, and then poses the
 * wheel models. The order matters: the drive step needs this step's ground contacts, and the
 * models need the spring lengths and steering angles just set. The formulas those steps share take
 * forward speed in m/s, while speed and maxspeed are in km/h, so conversions by kKmhPerMs must be
 * kept.
 */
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
constexpr float kYawResponse = 12;            // per second
constexpr float kNosDrainPerSecond = 20;
constexpr float kNosRefillPerSecond = 5;
constexpr float kRpmResponse = 8;             // per second
constexpr float kLimiterBand = 0.5f;          // m/s below the limiter over which the drive fades out
constexpr float kRadPerSecPerRpm = 2 * kPi / 60;

// Speed over circumference gives turns per second: 20 m/s on a radius of 0.35 m is about 546 rpm.
float wheelRpm(float metresPerSecond, float radius) { return metresPerSecond / (2 * kPi * radius) * 60; }

// Sustained hard acceleration moves weight onto the rear axle: a share of the car's weight on the driven
// tyres.
float drivenWeightShare(DrivetrainMode mode) {
  switch (mode) {
    case DrivetrainMode::FWD: return 0.5f;
    case DrivetrainMode::RWD: return 0.6f;
    case DrivetrainMode::AWD: return 1.0f;
  }
  return 0.5f;
}

}  // namespace

float DV_CarController::effectiveBrakeInput() const { return speed > minimumSpeed ? brakeInput : 0.0f; }

float DV_CarController::currentMaxSpeed() const { return maxspeed + (nosActive_ ? kNosSpeedBonus : 0.0f); }

// The steering lock goes from steerAngle at standstill to its kHighSpeedSteerFraction at
// kHighSpeedSteerSpeed, and stays there beyond it. The helper then widens the result at all
// speeds.
float DV_CarController::steerAngleAt(float forwardSpeed) const {
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  const float highSpeed = clamp01(std::fabs(forwardSpeed) * kKmhPerMs / kHighSpeedSteerSpeed);
  return steerAngle * lerp(1.0f, kHighSpeedSteerFraction, highSpeed) * (1 + helper);
}

// The turn rate at full steer with the angle used in place of its tangent and no tyre limit: 10
// m/s, 6 degrees and a wheelbase of 2.5 m give about 0.42 rad/s.
float DV_CarController::turnRatePerSteer(float forwardSpeed) const {
  return forwardSpeed * steerAngleAt(forwardSpeed) * kDeg2Rad / std::max(0.5f, wheelbase);
}

// Sideways acceleration is speed times turn rate, so this is the rate that uses up the allowed
// grip: half of it without the helper, all of it from a helper strength of 1. Speeds under 1 m/s
// count as 1, which keeps the limit finite.
float DV_CarController::maxTurnRate(float forwardSpeed) const {
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  return std::min(1.0f, 0.5f * (1 + helper)) * tyreLimit() / std::max(1.0f, std::fabs(forwardSpeed));
}

// An acceleration, not a force: a grip of 1 gives 9.81 m/s².
float DV_CarController::tyreLimit() const { return std::max(0.0f, tyreGrip) * kGravity; }

// Uses the curve only for its shape: the value at rpm is divided by the curve's peak and scaled to
// maxEngineTorque, then capped by power. Points (1000, 200) and (3000, 400) give 300 at 2000 rpm,
// a share of 0.75. An empty curve means full torque up to maxEngineRPM.
float DV_CarController::engineTorqueAt(float rpm) const {
  if (rpm > maxEngineRPM) return 0;
  float share = 1;
  if (!torqueCurve.empty()) {
    float peak = 0;
    for (const TorquePoint& p : torqueCurve) peak = std::max(peak, p.torque);
    float curve = torqueCurve.front().torque;
    // Needs the points in rising rpm order. Below the first and above the last point the end
    // values hold.
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
      const TorquePoint& lo = torqueCurve[i - 1];
      const TorquePoint& hi = torqueCurve[i];
      if (rpm >= hi.rpm) {
        curve = hi.torque;
      } else if (rpm > lo.rpm) {
        curve = lerp(lo.torque, hi.torque, (rpm - lo.rpm) / std::max(1.0f, hi.rpm - lo.rpm));
        break;
      }
    }
    share = peak > 0 ? curve / peak : 0.0f;
  }
  float torque = share * std::max(0.0f, maxEngineTorque);
  // Torque is power over angular speed, with enginePower in kilowatts: 100 kW at 5000 rpm allows
  // about 191 Nm. Taking at least minEngineRPM keeps the divisor away from zero at standstill.
  if (enginePower > 0) torque = std::min(torque, enginePower * 1000 / (std::max(rpm, minEngineRPM) * kRadPerSecPerRpm));
  return torque;
}

// The weaker of what the four brakes and what the tyres can give. The usable share of grip rises
// with the helper from 0.7 at strength 0 to about 0.93 at 1, and approaches 1.
float DV_CarController::brakeDeceleration() const {
  const Rigidbody* body = rigid();
  const float mass = body ? std::max(1.0f, body->mass()) : 1400.0f;
  const float share = 1 - 0.3f * std::exp(-1.5f * std::max(0.0f, brakeHelperStrength));
  return std::min(4 * std::max(0.0f, maxBrakeTorque) / (wheelRadius() * mass), share * tyreLimit());
}

float DV_CarController::wheelRadius() const {
  const DV_WheelCollider* wheel = rearLeftWheelCollider.get() ? rearLeftWheelCollider.get() : frontLeftWheelCollider.get();
  return wheel ? wheel->effectiveRadius() : 0.35f;
}

// gear is a zero-based index, clamped into the list. Rolling backwards gives positive revs too.
float DV_CarController::rpmAt(float forwardSpeed, int gear) const {
  if (gearRatios.empty()) return 0;
  const int g = clamp(gear, 0, static_cast<int>(gearRatios.size()) - 1);
  return wheelRpm(std::fabs(forwardSpeed), wheelRadius()) * gearRatios[static_cast<std::size_t>(g)] * effectiveFinalDrive();
}

// Lowers the final drive when top gear at top speed, nitrous bonus included if fitted, would pass
// kTopSpeedRevShare of maxEngineRPM. Otherwise the revs could climb past the maximum, where
// engineTorqueAt gives nothing, before the car got there.
float DV_CarController::effectiveFinalDrive() const {
  if (gearRatios.empty()) return finalDrive;
  const float top = (std::max(0.0f, maxspeed) + (useNOS ? kNosSpeedBonus : 0.0f)) / kKmhPerMs;
  const float wheel = wheelRpm(top, wheelRadius()) * gearRatios.back();
  return wheel > 0 ? std::min(finalDrive, kTopSpeedRevShare * maxEngineRPM / wheel) : finalDrive;
}

// A torque multiplier that lets the car hold maxspeed. It compares air and rolling resistance
// there with the strongest drive of any gear: 900 N against 600 N gives 1.5 times
// kTopSpeedReserve. It is never below 1, so a strong enough engine keeps its own torque.
float DV_CarController::speedMapScale(float mass) const {
  if (gearRatios.empty()) return 1;
  const float v = std::max(0.0f, maxspeed) / kKmhPerMs;
  const float resistance = 0.5f * kAirDensity * std::max(0.0f, dragArea) * v * v + kRollingResistance * mass * kGravity;
  // The best gear for holding maxspeed: the one with the most drive there.
  float best = 0;
  for (int g = 0; g < static_cast<int>(gearRatios.size()); ++g) {
    const float torque = engineTorqueAt(rpmAt(v, g));
    best = std::max(best, torque * gearRatios[static_cast<std::size_t>(g)] * effectiveFinalDrive() * kDrivetrainEfficiency /
                              wheelRadius());
  }
  if (best <= 0) return 1;
  return std::max(1.0f, kTopSpeedReserve * resistance / best);
}

// Callers rely on this order, taking indexes 0 and 1 as the front axle. Unset wheels are null
// entries.
std::array<DV_WheelCollider*, 4> DV_CarController::allWheelColliders() const {
  return {frontLeftWheelCollider.get(), frontRightWheelCollider.get(), rearLeftWheelCollider.get(),
          rearRightWheelCollider.get()};
}

Rigidbody* DV_CarController::rigid() const { return getComponent<Rigidbody>(); }

Vector3 DV_CarController::worldCenterOfMass() const {
  const Rigidbody* body = rigid();
  return body ? body->worldCenterOfMass() : transform().position();
}

// Searches only when nothing was assigned: a single wheel set beforehand turns the wheel search
// off, and a single light the light search.
void DV_CarController::awake() {
  if (!frontLeftWheelCollider && !frontRightWheelCollider && !rearLeftWheelCollider && !rearRightWheelCollider) {
    const auto wheels = gameObject().getComponentsInChildren<DV_WheelCollider>(true);
    Handle<DV_WheelCollider>* slots[] = {&frontLeftWheelCollider, &frontRightWheelCollider, &rearLeftWheelCollider,
                                         &rearRightWheelCollider};
    // Slots are filled in the order the search returns, so the wheels must come as front left,
    // front right, rear left, rear right.
    for (std::size_t i = 0; i < wheels.size() && i < 4; ++i) *slots[i] = wheels[i];
  }
  if (headLights.empty() && brakeLights.empty()) {
    for (VehicleLight* light : gameObject().getComponentsInChildren<VehicleLight>(true)) {
      if (light->lightType == LightType::HeadLight) headLights.emplace_back(light);
      if (light->lightType == LightType::BrakeLight) brakeLights.emplace_back(light);
    }
  }
}

// Without control the source is not asked and the last input stays, so code that uses input has to
// test canControl itself, as updateDrive does.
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
  // Tested after the input and speed are refreshed, so both stay current on a sleeping or
  // kinematic body.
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

void DV_CarController::update() {
  // A shift sets gearAction to 1, and it fades to 0 over one second.
  gearAction = std::max(0.0f, gearAction - engine().deltaTime());
  updateSounds();
}

void DV_CarController::updateSuspension(DV_WheelCollider& wheel, Rigidbody& body, float dt) {
  const Vector3 mount = wheel.transform().position();
  const Vector3 down = -transform().up();
  const float radius = wheel.effectiveRadius();
  const float travel = std::max(0.0f, wheel.suspensionDistance);
  // Leaves out the car's own layer, so its colliders there are not taken for ground.
  const int mask = wheelRaycastMask & ~LayerMask::maskOf(gameObject().layer());
  RaycastHit hit;
  if (!Physics::raycast(engine(), mount, down, travel + radius, hit, mask)) {
    wheel.grounded_ = false;
    wheel.compression_ = 0;
    // Marks that there is no earlier length, so on landing the damper starts from zero instead of
    // taking the change since the last contact as one step's movement.
    wheel.previousLength_ = -1;
    return;
  }
  const float length = std::max(0.0f, hit.distance - radius);
  const float compressed = travel - length;
  const float closing = wheel.previousLength_ >= 0 ? (wheel.previousLength_ - length) / dt : 0.0f;
  // While the wheel extends, damping can outweigh the spring; the floor at 0 keeps the ground from
  // pulling the car down.
  const float force = std::max(0.0f, wheel.suspensionSpring * compressed + wheel.suspensionDamper * closing);
  body.addForceAtPosition(transform().up() * force, mount);
  wheel.grounded_ = true;
  wheel.compression_ = travel > 0 ? clamp01(compressed / travel) : 1.0f;
  wheel.previousLength_ = length;
  wheel.contactPoint_ = hit.point;
}

// Weights each effect by the share of wheels on the ground, so an airborne car gets no force or
// torque here, while nitrous, gears and the steering angle still update.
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
  const float radius = wheelRadius();
  const float mass = std::max(1.0f, body.mass());
  const float tyres = tyreLimit();

  // Nitrous: on while asked for and left, draining; otherwise it refills.
  nosActive_ = useNOS && canControl && engineRunning && input.nitrous && input.throttle > 0 && nosAmount > 0;
  // A full 100 lasts 5 seconds and takes 20 seconds to refill.
  nosAmount = clamp(nosAmount + (nosActive_ ? -kNosDrainPerSecond : kNosRefillPerSecond) * dt, 0.0f, 100.0f);

  // Runs before the drive, so a shift that starts in this step already cuts the drive.
  updateGears(forwardSpeed, dt);

  // Drive, through the driven wheels that touch the ground, faded out at the limiter.
  const float throttle = canControl ? input.throttle : 0.0f;
  if (engineRunning && !changingGear && throttle > 0 && driven > 0 && !gearRatios.empty()) {
    const float slipping = minEngineRPM + clutchingThreshold * (maxEngineRPM - minEngineRPM);
    const float wheelsRpm = rpmAt(forwardSpeed, currentGear);
    // In first gear the clutch slips: the engine counts as turning at least at the slipping revs,
    // which gives it torque to pull away from standstill.
    const float rpm = currentGear == 0 ? std::max(wheelsRpm, std::min(slipping, maxEngineRPM)) : wheelsRpm;
    const float boost = 1 + (useTurbo ? kTurboTorqueFactor : 0.0f) + (nosActive_ ? kNosTorqueFactor : 0.0f);
    const float torque = throttle * engineTorqueAt(rpm) * boost * speedMapScale(mass);
    const float wheelForce = torque * gearRatios[static_cast<std::size_t>(currentGear)] * effectiveFinalDrive() *
                             kDrivetrainEfficiency / radius;
    float acceleration = std::min(wheelForce / mass, tyres * drivenWeightShare(drivetrainMode)) * driven;
    // Fades linearly over the band: 0.25 m/s below the limit half the drive is left, at the limit
    // none.
    acceleration *= clamp01((currentMaxSpeed() / kKmhPerMs - forwardSpeed) / kLimiterBand);
    if (acceleration > 0) body.addForce(forward * acceleration, ForceMode::Acceleration);
  }

  // Resistance and brakes, never past standstill; the tyres give at most their grip to both brakes.
  const float drag = 0.5f * kAirDensity * std::max(0.0f, dragArea) * forwardSpeed * forwardSpeed / mass;
  float tyreDeceleration = 0;
  // A car without control brakes fully instead of rolling on.
  const float brake = canControl ? input.brake : 1.0f;
  if (brake > 0) tyreDeceleration += brake * brakeDeceleration();
  const float handbrake = canControl ? input.handbrake : 0.0f;
  tyreDeceleration += handbrake * 0.5f * tyres * rearShare;
  tyreDeceleration = std::min(tyreDeceleration, tyres);
  const float deceleration = (drag + kRollingResistance * kGravity + tyreDeceleration) * grounded;
  // At 0.1 m/s, braking at 9 m/s² over 0.02 s would take off 0.18, so it is cut to 0.1 and the car
  // does not start backwards.
  const float slowBy = std::min(deceleration * dt, std::fabs(forwardSpeed));
  if (slowBy > 0) body.addForce(forward * (forwardSpeed > 0 ? -slowBy : slowBy), ForceMode::VelocityChange);

  skidding_ = grounded > 0 && speed > kSkidSpeed &&
              (std::fabs(sideSpeed) > kSkidSideSpeed || brake > 0.9f || handbrake > 0.5f);

  // Grip: the sideways slip is pulled into line with the heading; the handbrake loosens the rear.
  const float helper = steeringHelper ? std::max(0.0f, steeringHelperStrength) : 0.0f;
  const float grip = gripRate * (1 + helper) * (1 - 0.5f * handbrake) * grounded;
  // The exponential never overshoots, however large grip or dt: a grip of 5 over 0.02 s removes
  // about 9.5 % of the slip.
  body.addForce(right * (-sideSpeed * (1 - std::exp(-grip * dt))), ForceMode::VelocityChange);

  // Steering: the body turns at the rate its front wheels' angle gives at this speed.
  const float steer = canControl ? input.steer : 0.0f;
  const float angle = steer * steerAngleAt(forwardSpeed);
  for (DV_WheelCollider* wheel : {frontLeftWheelCollider.get(), frontRightWheelCollider.get()}) {
    if (wheel) wheel->steerAngle_ = angle;
  }
  if (groundedFront > 0) {
    const float turnLimit = maxTurnRate(forwardSpeed);
    // Speed times the tangent of the wheel angle over the wheelbase. The inner clamp stays clear
    // of 90 degrees, where the tangent has no bound, and a negative speed reverses the turn as it
    // does in a real car.
    const float targetYaw =
        clamp(forwardSpeed * std::tan(clamp(angle, -80.0f, 80.0f) * kDeg2Rad) / std::max(0.5f, wheelbase),
              -turnLimit, turnLimit);
    const float yaw = Vector3::dot(body.angularVelocity(), up);
    // Closes part of the gap to the target rate: 12 * 0.02 = 24 % per 0.02 s step with both front
    // wheels down. The clamp stops it from overshooting on long steps.
    body.addTorque(up * ((targetYaw - yaw) * clamp01(kYawResponse * frontShare * dt)), ForceMode::VelocityChange);
  }
}

void DV_CarController::updateGears(float forwardSpeed, float dt) {
  if (gearRatios.empty()) return;
  const int last = static_cast<int>(gearRatios.size()) - 1;
  currentGear = clamp(currentGear, 0, last);

  if (changingGear) {
    shiftTimer_ -= dt;
    if (shiftTimer_ <= 0) changingGear = false;
  } else {
    // Shifting up and down at different revs prevents hunting. With upAt at 6000, a shift down
    // waits until the lower gear would turn below 4200, so a gear just engaged is not dropped at
    // once.
    const float upAt = gearShiftingThreshold * maxEngineRPM;
    int next = currentGear;
    if (currentGear < last && rpmAt(forwardSpeed, currentGear) > upAt) next = currentGear + 1;
    else if (currentGear > 0 && rpmAt(forwardSpeed, currentGear - 1) < 0.7f * upAt) next = currentGear - 1;
    if (next != currentGear) {
      currentGear = next;
      changingGear = true;
      shiftTimer_ = gearShiftTime;
      gearAction = 1;
      gearShiftHeard_ = false;
    }
  }

  float target = 0;
  if (engineRunning) {
    const float throttle = canControl ? input.throttle : 0.0f;
    // In first gear the throttle lifts the revs towards the slipping speed; in other gears they
    // follow the wheels but do not fall below minEngineRPM.
    const float slipping = minEngineRPM + throttle * clutchingThreshold * (maxEngineRPM - minEngineRPM);
    target = std::max(rpmAt(forwardSpeed, currentGear), currentGear == 0 ? slipping : minEngineRPM);
    target = std::min(target, maxEngineRPM);
  }
  // updateDrive works out its own revs, so this smoothing does not touch the drive force.
  engineRPM += (target - engineRPM) * clamp01(kRpmResponse * dt);
}

void DV_CarController::placeWheelModel(DV_WheelCollider& wheel, bool front, float forwardSpeed, float dt) {
  // Speed over radius is radians per second: 10 m/s on 0.35 m turns the wheel about 32.7 degrees
  // in 0.02 s. Wrapping at 360 keeps the float precise on long drives.
  wheel.spinDegrees_ = repeat(wheel.spinDegrees_ + forwardSpeed / wheel.effectiveRadius() * kRad2Deg * dt, 360.0f);
  GameObject* model = wheel.wheelModel.get();
  if (!model) return;
  // A wheel in the air hangs at full travel.
  const float length = wheel.grounded_ ? wheel.previousLength_ : std::max(0.0f, wheel.suspensionDistance);
  // The side is told by the sign of local x, and camber is mirrored across it.
  const bool leftSide = wheel.transform().localPosition().x < 0;
  const float camber = leftSide ? wheel.camber : -wheel.camber;
  const Vector3 mount = wheel.transform().position();
  // The spin comes last in the product, so the wheel turns about its own axle after steering and
  // camber have tilted it; the other way round, the axle itself would be swung around.
  model->transform().setPositionAndRotation(
      mount - transform().up() * length,
      transform().rotation() * Quaternion::euler(0, front ? wheel.steerAngle_ : 0.0f, camber) *
          Quaternion::euler(wheel.spinDegrees_, 0, 0));
}

// Lets scene bindings call these operations by name; other names go to the base class, whose
// result tells the caller whether one was found.
bool DV_CarController::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "StartEngine") StartEngine();
  else if (name == "KillEngine") KillEngine();
  else if (name == "SaveStats") SaveStats();
  else if (name == "LoadStats") LoadStats();
  else return Component::callOperation(name, arg);
  return true;
}

}  // namespace nm

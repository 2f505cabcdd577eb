#pragma once
// The vehicle controller: a highway car on one rigid body, with a ray cast per wheel.
//
// Put it on the car's root object together with the Rigidbody and the body's BoxCollider(s); give it four
// DV_WheelCollider objects (children of the car, at the wheels' mount points). Every physics step it
//   1. reads its driver (the VehicleInputSource on the car, or `inputSource`, or `input` as set by hand),
//   2. casts one ray down from each wheel and pushes the body up with that wheel's spring and damper,
//   3. drives, brakes and steers the body as a whole through the grounded wheels:
//        - drive: the engine's torque at its rpm (the torque curve, capped by `enginePower`) through the
//          current gear and `finalDrive`, never more than the driven tyres can put down; the electronic
//          limiter cuts the drive at `maxspeed`. The speed upgrade is an engine map: when `maxspeed` asks for
//          more than the engine gives in top gear against drag and rolling, the torque is scaled up until
//          it can (with kTopSpeedReserve), and the gearing is lengthened where the top gear would run out of
//          revs, so every raise of `maxspeed` is reached;
//        - resistance: air drag 0.5 × air density × `dragArea` × v², rolling resistance;
//        - brakes: a share of the tyres' grip set by the braking helper, never more than `maxBrakeTorque`
//          gives, and the whole tyre deceleration (brakes and handbrake) within `tyreGrip` × g;
//        - steering: the body turns at the rate of its front wheels' angle, and the sideways slip of the
//          body is pulled into line with its heading (grip).
//
// The two highway helpers, the knobs of the handling and brake upgrades (both typically 0..1.5):
//   steeringHelperStrength  h: at speed the steering angle shrinks towards kHighSpeedSteerFraction of
//                           `steerAngle` (at 150 km/h and above). h scales that angle by (1 + h), the rate at
//                           which slip is pulled into line by (1 + h), and the sideways acceleration the turn
//                           may reach, min(1, 0.5 × (1 + h)) × the tyres' grip; so a higher h turns the car
//                           faster and a lane change takes less time. It acts while `steeringHelper` (the
//                           "_SH" switch) is on.
//   brakeHelperStrength     b: the brakes use 1 - 0.3 × e^(-1.5 b) of the tyres' grip, so every raise of b
//                           stops the car sooner and none goes past what the tyres give.
// Nitrous (`useNOS`, with the driver's nitrous control, while `nosAmount` lasts) adds kNosTorqueFactor to
// the torque and kNosSpeedBonus to the limiter; the turbo (`useTurbo`) adds kTurboTorqueFactor to the
// torque. Camber only leans the wheel models. ABS, ESP, TCS, exhaust flame, steering sensitivity, rev limiter
// and clutch margin are switches kept with the tuning; this model does not act on them (the engine never
// revs past `maxEngineRPM`).
//
// Sounds (set up at the first start, as children of the car; each clip optional): a looping engine source
// whose pitch follows the rpm (minEnginePitch at minEngineRPM to maxEnginePitch at maxEngineRPM) and whose
// volume follows the throttle; a one-shot on every gear change and when the tyres start to skid (hard
// braking, the handbrake or sideways slip above kSkidSpeed, repeated while it lasts); and the horn while the driver holds
// it, which is the siren sound instead when the stored integer NAME+"SirenAttached" is exactly 1 (read at
// every press).
//
// Without control (`canControl` false) the driver is not read and the car holds its brakes; with the engine
// off (`engineRunning` false) there is no drive.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/layers.h"
#include "platform/vehicle/dv_wheel_collider.h"
#include "platform/vehicle/vehicle_input.h"
#include "platform/vehicle/vehicle_light.h"

namespace nm {

class Rigidbody;

enum class DrivetrainMode { FWD, RWD, AWD };
// "FWD", "RWD", "AWD".
std::string_view drivetrainModeName(DrivetrainMode mode);
// False for any other name (mode unchanged).
bool drivetrainModeFromName(std::string_view name, DrivetrainMode& mode);

class DV_CarController : public Component {
public:
  static constexpr float kHighSpeedSteerFraction = 0.2f;
  static constexpr float kHighSpeedSteerSpeed = 150;        // km/h
  static constexpr float kNosTorqueFactor = 0.5f;
  static constexpr float kNosSpeedBonus = 30;               // km/h
  static constexpr float kTurboTorqueFactor = 0.2f;
  static constexpr float kTopSpeedReserve = 1.15f;          // top-gear drive over resistance at maxspeed
  static constexpr float kTopSpeedRevShare = 0.97f;         // of maxEngineRPM at most at the top speed
  static constexpr float kDrivetrainEfficiency = 0.9f;
  static constexpr float kAirDensity = 1.225f;              // kg/m³
  static constexpr float kRollingResistance = 0.015f;       // share of the weight

  // One point of the torque curve.
  struct TorquePoint {
    float rpm = 0;
    float torque = 0;  // Nm
  };

  // ---- the car (configured) ----
  // When all four are empty at wake-up, the first four wheel colliders among the car's descendants are
  // taken in this order.
  Handle<DV_WheelCollider> frontLeftWheelCollider;
  Handle<DV_WheelCollider> frontRightWheelCollider;
  Handle<DV_WheelCollider> rearLeftWheelCollider;
  Handle<DV_WheelCollider> rearRightWheelCollider;
  // The body model; sirens and other add-ons are parented under it. May be empty.
  Handle<GameObject> chassis;
  // Filled with the car's VehicleLight components by type when the controller wakes, unless configured.
  std::vector<Handle<VehicleLight>> headLights;
  std::vector<Handle<VehicleLight>> brakeLights;
  // The layers the wheel rays stand on; the car's own layer is always left out.
  int wheelRaycastMask = ~(LayerMask::maskOf(Layers::kIgnoreRaycast) | LayerMask::maskOf(Layers::kPlayer) |
                           LayerMask::maskOf(Layers::kTrafficCar) | LayerMask::maskOf(Layers::kTrafficCarVolume));

  // ---- engine and drivetrain ----
  DrivetrainMode drivetrainMode = DrivetrainMode::RWD;
  // Nm at the peak of torqueCurve (the curve is scaled to it), or all along a flat curve.
  float maxEngineTorque = 300;
  // Nm over rpm, rising rpm; between points linear, beyond the ends the end values. Empty: flat.
  std::vector<TorquePoint> torqueCurve;
  // kW; caps the torque at every rpm. 0: no cap.
  float enginePower = 150;
  float maxBrakeTorque = 3000;       // Nm per wheel
  float maxspeed = 220;              // km/h, the limiter
  float minEngineRPM = 800;
  float maxEngineRPM = 7000;
  // Up-shift at this fraction of maxEngineRPM.
  float gearShiftingThreshold = 0.9f;
  // In first gear the clutch slips up to this fraction of the rpm range, so the car pulls away with torque.
  float clutchingThreshold = 0.4f;
  std::vector<float> gearRatios{3.2f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};
  float finalDrive = 4.5f;
  float gearShiftTime = 0.25f;       // seconds without drive per gear change
  // Drag coefficient × frontal area, m².
  float dragArea = 0.6f;
  // Tyre friction coefficient: the tyres give at most tyreGrip × g to drive, brake or turn.
  float tyreGrip = 1.0f;

  // ---- steering and the helpers ----
  float steerAngle = 35;             // degrees, at walking speed
  float wheelbase = 2.6f;            // metres
  float gripRate = 6;                // per second: the share of sideways slip removed each second is 1 - e^(-rate)
  float steeringHelperStrength = 0.1f;
  float brakeHelperStrength = 0.1f;
  // km/h; at or below it the effective brake input reads 0.
  float minimumSpeed = 5;

  // ---- switches (also saved with the tuning) ----
  bool ABS = true;
  bool ESP = true;
  bool TCS = true;
  bool steeringHelper = true;
  bool useNOS = false;
  bool useTurbo = false;
  bool useExhaustFlame = false;
  bool steeringSensitivity = true;
  bool useRevLimiter = false;
  bool useClutchMarginAtFirstGear = true;
  Color wheelsSmokeColor = Color::white();
  Color headLightsColor = Color::white();

  // ---- sounds ----
  struct Sounds {
    std::shared_ptr<const AudioClip> engine;
    std::shared_ptr<const AudioClip> gearShift;
    std::shared_ptr<const AudioClip> skid;
    std::shared_ptr<const AudioClip> horn;
    std::shared_ptr<const AudioClip> siren;
  };
  Sounds sounds;
  float minEnginePitch = 0.6f;
  float maxEnginePitch = 2.2f;
  static constexpr float kIdleEngineVolume = 0.35f;  // at no throttle; 1 at full
  static constexpr float kSkidSideSpeed = 3;         // m/s of sideways slip
  static constexpr float kSkidSpeed = 30;            // km/h; slower, the tyres do not squeal

  // ---- state the game sets ----
  bool canControl = true;
  bool engineRunning = true;
  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;
  // While set the controller applies no forces and keeps the body asleep; whoever places the car clears it.
  bool sleepingRigid = false;
  // The driver when it is not a VehicleInputSource on the car object; may be empty.
  Handle<VehicleInputSource> inputSource;
  // The controls of this step: written by the source each step, or set by hand when there is none.
  VehicleInput input;

  // ---- what the car reports (read only) ----
  float speed = 0;            // km/h, always >= 0
  float engineRPM = 0;
  int currentGear = 0;        // index into gearRatios
  // 1 when a gear change starts, falling back towards 0 by the frame's delta time every frame.
  float gearAction = 0;
  bool changingGear = false;
  // The driver's brake (0..1) as read this step.
  float brakeInput = 0;
  // Nitrous left, 0..100: drains while used, refills slowly otherwise.
  float nosAmount = 100;
  // The brake as the lights show it: brakeInput, or 0 at or below minimumSpeed.
  float effectiveBrakeInput() const;
  bool nosActive() const { return nosActive_; }

  // ---- operations ----
  void StartEngine() { engineRunning = true; }
  void KillEngine() { engineRunning = false; }
  // Fits a copy of wheel (a wheel model, usually an asset) on each wheel: the wheel model and its children
  // are hidden, except children tagged "caliper", and the copy becomes a child of the wheel model. A
  // wheel fitted earlier is removed first. Wheels without a model are skipped.
  void ChangeWheels(const GameObject& wheel);
  void SetFrontCambers(float degrees);
  void SetRearCambers(float degrees);
  void SetFrontSuspensionsDistances(float metres);
  void SetRearSuspensionsDistances(float metres);
  // The car's tuning under its name (this object's) followed by the suffixes of vehicle_tuning_keys.h.
  // Loading keeps the current value of every key that is missing, and of every stored number that is not
  // finite or outside its sane range (logged as a warning).
  void SaveStats() const;
  void LoadStats();

  // The four wheels in the order front left, front right, rear left, rear right; empty handles give null.
  std::array<DV_WheelCollider*, 4> allWheelColliders() const;
  Rigidbody* rigid() const;
  // The world position of the body's centre of mass (the car's position without a body).
  Vector3 worldCenterOfMass() const;
  // The current top speed, km/h: maxspeed, plus the nitrous bonus while nitrous is on.
  float currentMaxSpeed() const;
  // For drivers: at a forward speed (m/s), the front wheels' angle (degrees) at full steer, the yaw rate
  // (rad/s) per unit of steer for small angles, and the largest yaw rate the turn may reach.
  float steerAngleAt(float forwardSpeed) const;
  float turnRatePerSteer(float forwardSpeed) const;
  float maxTurnRate(float forwardSpeed) const;
  // Nm the engine gives at rpm, before the turbo, nitrous and the speed map.
  float engineTorqueAt(float rpm) const;
  // m/s² the brakes give at full pedal, before drag.
  float brakeDeceleration() const;
  // The tyres' limit, m/s².
  float tyreLimit() const;

  // The sources the sound set-up made; empty before the first start.
  AudioSource* engineSound() const { return engineSound_.get(); }
  AudioSource* hornSound() const { return hornSound_.get(); }
  AudioSource* effectSound() const { return effectSound_.get(); }
  bool skidding() const { return skidding_; }

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void readDriver();
  void updateSuspension(DV_WheelCollider& wheel, Rigidbody& body, float dt);
  void updateDrive(Rigidbody& body, float dt, int groundedFront, int groundedRear);
  void updateGears(float forwardSpeed, float dt);
  void placeWheelModel(DV_WheelCollider& wheel, bool front, float forwardSpeed, float dt);

  float wheelRadius() const;
  float rpmAt(float forwardSpeed, int gear) const;
  // finalDrive, shortened where the top gear would pass maxEngineRPM below the top speed (with nitrous
  // when fitted): the speed upgrade comes with its gearing.
  float effectiveFinalDrive() const;
  // The torque scale that lets the top gear hold maxspeed (the speed upgrade's engine map), >= 1.
  float speedMapScale(float mass) const;

  void setUpSounds();
  void updateSounds();

  bool nosActive_ = false;
  float shiftTimer_ = 0;
  Handle<AudioSource> engineSound_;
  Handle<AudioSource> hornSound_;
  Handle<AudioSource> effectSound_;
  bool gearShiftHeard_ = true;   // false from a gear change until its sound has played
  bool skidding_ = false;
  float skidSoundLeft_ = 0;      // seconds of the skid sound still playing
  bool hornHeld_ = false;
  std::vector<Handle<GameObject>> fittedWheels_;
};

// The largest half-size along any axis of the world box around the renderers of object and its
// descendants; 0 when it has none.
float MaxBoundsExtent(const GameObject& object);

}  // namespace nm

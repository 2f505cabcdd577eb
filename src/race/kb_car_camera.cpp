/*
 * Drives the race camera: a fly-in after the level loads, then one of three views of the player's
 * car, and a straight coast after a crash. Events supply the car, the crash and the near misses;
 * fixedUpdate() smooths the car's speed, and lateUpdate() turns all of it into a position, a
 * rotation and a field of view. The views set targetPosition and targetFieldOfView, and
 * followLastFrame() stores this frame's positions as the starting point for the next frame's
 * smoothing. A view change is requested through cameraSwitchCount and reaches cameraMode at the
 * end of a frame.
 */
#include "race/kb_car_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "garage/mod_applier_base.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/vehicle/dv_camera_anchors.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"
#include "platform/vehicle/dv_settings.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

constexpr Vector3 kStartPosition{2, 1, 55};
constexpr Vector3 kStartEuler{0, -40, 0};
constexpr float kFovRate = 3;
constexpr float kSpeedRate = 1.5f;
constexpr float kMsToKmh = 3.6f;
constexpr float kFollowTightening = 0.85f;
constexpr float kTopApproach = 10;
constexpr float kTpsApproach = 3;
constexpr float kTopPitchDivisor = 1.7f;
constexpr float kTpsPitchDivisor = 5;
constexpr float kViewTurnRate = 2;
constexpr float kFpsTurnRate = 4;
constexpr float kTpsGearNod = 5;
constexpr float kTpsRoll = -400;
constexpr float kTpsSideShift = 3;
constexpr float kTpsFallBack = 333;
constexpr float kTpsGearFallBack = 0.5f;
constexpr float kFpsGearNod = 7;
constexpr float kFpsRoll = -350;

// Counts past 2 go back to 0 and do not wrap by remainder. Step 1 gives 0, 1, 2, 0; step 2 leads
// from 0 to 2, and from both 1 and 2 to 0.
int nextSwitchCount(int count, int step) {
  const int next = count + step;
  return next > 2 ? 0 : next;
}

}  // namespace

void KB_CarCamera::start() {
  cam = getComponent<Camera>();
  transform().setPositionAndRotation(kStartPosition, Quaternion::euler(kStartEuler));

  // The camera's own listener gives way to one on a child object, because followLastFrame() places
  // the listener apart from the camera.
  if (AudioListener* own = getComponent<AudioListener>()) engine().destroy(*own);
  GameObject& listener = engine().createObject(std::string(kAudioListenerName));
  listener.transform().setParent(&transform(), false);
  listener.addComponent<AudioListener>();
  audioListener = &listener;

  if (const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance()) {
    if (controller->mode == KB_GamePlayHandler::Mode::Bomb) distance = kBombDistance;
  }

  // The race opens with count 1; the routine moves it to 2 after the delay.
  cameraSwitchCount = 1;
  startRoutine(SetCameraSwitchCountAfterDelay());
}

Routine KB_CarCamera::SetCameraSwitchCountAfterDelay() {
  co_await WaitSeconds{kFirstPersonDelay};
  // x is set by ChangeCamera() and fallBack(), so a view already chosen by either is not
  // overridden here.
  if (!x) cameraSwitchCount = 2;
}

void KB_CarCamera::onEnable() {
  KB_PlayerHandler::OnPlayerSpawned().add<&KB_CarCamera::OnPlayerSpawned>(this);
  KB_PlayerHandler::OnPlayerDied().add<&KB_CarCamera::OnPlayerCrashed>(this);
  KB_PlayerHandler::OnNearMiss().add<&KB_CarCamera::OnNearMiss>(this);
}

void KB_CarCamera::onDisable() {
  KB_PlayerHandler::OnPlayerSpawned().remove<&KB_CarCamera::OnPlayerSpawned>(this);
  KB_PlayerHandler::OnPlayerDied().remove<&KB_CarCamera::OnPlayerCrashed>(this);
  KB_PlayerHandler::OnNearMiss().remove<&KB_CarCamera::OnNearMiss>(this);
}

void KB_CarCamera::OnNearMiss(KB_PlayerHandler* player, int, Side) {
  // Near misses of other cars raise the same event; only the followed car shakes the camera. A new
  // one restarts the shake at full strength.
  if (player && &player->gameObject() == playerCar.get()) shake = kShakeSeconds;
}

void KB_CarCamera::ChangeCamera() {
  x = true;
  cameraSwitchCount = nextSwitchCount(cameraSwitchCount, 1);
}

void KB_CarCamera::OnPlayerSpawned(KB_PlayerHandler* player) {
  if (!player) return;
  GameObject& car = player->gameObject();
  const OnlineSeam& online = OnlineSeam::of(engine());
  // Online, the cars of other players are ignored so that the camera stays with the local one.
  if (online.inRoom() && !online.isMine(car.getComponent<NetworkedView>())) return;
  playerCar = &car;
  playerRigid = car.getComponent<Rigidbody>();
  hoodCam = car.getComponentInChildren<DV_HoodCamera>();
  tpsCam = car.getComponentInChildren<DV_TPSCamera>();
  if (GameObject* found = engine().find(kMirrorsName)) mirrors = found;
  // Emptied first, so that flames of a previous car are not kept and switched along with the new
  // car's.
  nitrousFlames.clear();
  if (Transform* chassis = car.transform().find("Chassis")) {
    for (Transform* part : chassis->children()) {
      if (part->gameObject().name() == "Nitrous Flame") nitrousFlames.emplace_back(&part->gameObject());
    }
    Transform* wheel = chassis->find("Interior/Steering Wheel");
    Transform* needle = chassis->find("Interior/Speed Needle");
    // A car without the part gets an empty handle, which showSpeed() skips, instead of keeping the
    // previous car's part.
    steeringWheel = wheel ? Handle<GameObject>(&wheel->gameObject()) : Handle<GameObject>();
    speedNeedle = needle ? Handle<GameObject>(&needle->gameObject()) : Handle<GameObject>();
  }
}

void KB_CarCamera::OnPlayerCrashed(KB_PlayerHandler*) { gameover = true; }

void KB_CarCamera::update() {
  if (Input::of(engine()).getKeyDown(DV_Settings::instance().changeCameraKB)) ChangeCamera();
}

void KB_CarCamera::fixedUpdate() {
  const Rigidbody* body = playerRigid.get();
  if (!body) return;
  // Closes a share of the gap per step: with a step of 0.02 s that is 3 percent, so jolts in the
  // body's velocity reach the camera softened. The body's metres per second become km/h here, 20
  // m/s being 72.
  speed += (body->velocity().magnitude() * kMsToKmh - speed) * clamp01(kSpeedRate * engine().deltaTime());
}

void KB_CarCamera::lateUpdate() {
  // Takes off last frame's wobble before anything reads the position. Otherwise the offsets would
  // add up and leak into the smoothing and the crash coast.
  transform().translate(shaken_ * -1.0f, Space::World);
  shaken_ = {};
  GameObject* car = playerCar.get();
  if (!car) {
    logInfo(kNoCarLine);
    // Fallback when no spawn event has supplied a car: adopt a car controller found in the scene.
    // The frame still ends here, so following starts with the next one.
    if (DV_CarController* controller = engine().findObjectOfType<DV_CarController>()) {
      playerCar = &controller->gameObject();
      playerRigid = controller->rigid();
    }
    return;
  }
  Rigidbody* carBody = car->getComponent<Rigidbody>();
  // Picks up a body that was added to or replaced on the car since it was bound.
  if (playerRigid.get() != carBody) playerRigid = carBody;
  if (!cam) cam = getComponent<Camera>();

  const float dt = engine().deltaTime();
  // Without a body there is nothing to follow, so the camera keeps flying forward, even after the
  // fly-in time is over.
  if (!playerRigid || engine().timeSinceLevelLoad() < kFlyInSeconds) {
    transform().translate(Vector3::forward() * (kFlyInSpeed * dt), Space::World);
  } else {
    if (Camera* camera = cam.get()) {
      const float fov = camera->fieldOfView();
      // Eases towards the target set by the view drawn in an earlier frame; at 60 frames per
      // second this covers 5 percent of the gap.
      camera->setFieldOfView(fov + (targetFieldOfView - fov) * clamp01(kFovRate * dt));
    }
    if (gameover) {
      // After a crash the camera repeats its last forward step, which followLastFrame() measures
      // again, so it coasts at a constant distance per frame and never backwards. A frame with a
      // time scale under 1 adds no step, which leaves currentT at 0 and ends the coast.
      if (engine().timeScale() >= 1) transform().translate({0, 0, std::max(currentT, 0.0f)}, Space::World);
    } else {
      drawView();
    }
    // Comes after drawing, so a new count takes effect in the next frame. A count outside 0 to 2
    // leaves the mode unchanged.
    if (cameraSwitchCount >= 0 && cameraSwitchCount <= 2) cameraMode = static_cast<CameraMode>(cameraSwitchCount);
  }
  // Must run before the wobble below is added, so that the stored positions are the steady ones.
  followLastFrame();
  showSpeed();
  if (shake > 0) {
    // A quick wobble that dies away; from the clock, so it draws nothing from the game's random numbers.
    const float left = shake / kShakeSeconds;
    const auto t = static_cast<float>(engine().timeSinceLevelLoad());
    // Two sines of different frequency keep x and y out of step, so the wobble does not run along
    // one line. The offset has no z part, and its size shrinks linearly with the time left.
    shaken_ = Vector3{std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), 0} * (kShakeMetres * left);
    transform().translate(shaken_, Space::World);
    shake = std::max(0.0f, shake - dt);
  }
}

float KB_CarCamera::widening() const {
  const GameObject* car = playerCar.get();
  const DV_CarController* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  // Nothing is added up to kWideningFrom; above it the angle grows linearly with speed until
  // kMostWidening. Nitrous comes on top of that cap.
  const float bySpeed = std::clamp((speed - kWideningFrom) * kWideningPerKmh, 0.0f, kMostWidening);
  return bySpeed + (controller && controller->nosActive() ? kNitrousWidening : 0.0f);
}

void KB_CarCamera::showSpeed() {
  const GameObject* car = playerCar.get();
  const DV_CarController* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  if (!controller) return;
  for (const Handle<GameObject>& flame : nitrousFlames) {
    if (GameObject* f = flame.get(); f && f->activeSelf() != controller->nosActive()) f->setActive(controller->nosActive());
  }
  // The steering wheel and the speed needle are turned in the first-person view only; the flames
  // above are updated in all views.
  if (cameraMode != CameraMode::FPS) return;
  if (GameObject* wheel = steeringWheel.get()) {
    const DV_WheelCollider* front = controller->frontLeftWheelCollider.get();
    constexpr float kSteeringRatio = 8;
    // The wheel turns eight times as far as the road wheels: a steer angle of 10 degrees gives
    // -80.
    wheel->transform().setLocalEulerAngles({-20, 0, front ? -front->steerAngle() * kSteeringRatio : 0.0f});
  }
  // The dial sweeps 270 degrees from 0 to 300 km/h.
  if (GameObject* needle = speedNeedle.get()) {
    // The needle points to 135 degrees at standstill, 0 at 150 km/h and -135 at 300 km/h, where
    // the clamp stops it.
    needle->transform().setLocalEulerAngles({0, 0, 135 - std::clamp(speed, 0.0f, 300.0f) * 0.9f});
  }
}

// Runs one view, or moves on to another when the car lacks the anchor that the view needs. The
// mirrors go off in the top view and on in first person; the TPS view leaves them as they are.
void KB_CarCamera::drawView() {
  switch (cameraMode) {
    case CameraMode::Top:
      TOP();
      if (GameObject* m = mirrors.get()) m->setActive(false);
      break;
    case CameraMode::TPS:
      if (tpsCam) {
        TPS();
      } else {
        fallBack();
      }
      break;
    case CameraMode::FPS:
      if (hoodCam) {
        FPS();
        if (GameObject* m = mirrors.get()) m->setActive(true);
      } else {
        fallBack();
      }
      break;
  }
}

// Steps by two, so a missing anchor at count 1 or 2 leads to 0, and at 0 to 2. Setting x keeps the
// delayed switch from bringing back the view that failed.
void KB_CarCamera::fallBack() {
  x = true;
  cameraSwitchCount = nextSwitchCount(cameraSwitchCount, 2);
}

void KB_CarCamera::followLastFrame() {
  const Vector3 here = transform().position();
  if (GameObject* listener = audioListener.get()) {
    const GameObject* car = playerCar.get();
    // The listener takes the car's x but the camera's height and depth, so sounds pan around the
    // car even when the camera stays near the middle of the road.
    listener->transform().setPosition({car ? car->transform().position().x : here.x, here.y, here.z});
  }
  pastFollowerPosition = here;
  pastTargetPosition = targetPosition;
  // Forward movement since the last frame, which the coast after a crash repeats.
  currentT = here.z - oldT;
  oldT = here.z;
}

float KB_CarCamera::approachSpeed(float k) const {
  const auto sinceFlyIn = static_cast<float>(engine().timeSinceLevelLoad()) - kFlyInSeconds;
  // The factor climbs from 0 to 0.85 during the first 0.85 s after the fly-in, so the camera
  // gathers pace instead of jumping to the car. At 120 km/h with k = 3 the full rate is 40 * 0.85
  // = 34 per second.
  return (speed / k) * clamp(sinceFlyIn, 0.0f, kFollowTightening);
}

float KB_CarCamera::gearAction() const {
  const GameObject* car = playerCar.get();
  const DV_CarController* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  return controller ? controller->gearAction : 0.0f;
}

void KB_CarCamera::showInterior(bool shown) const {
  const GameObject* car = playerCar.get();
  const ModApplierBase* applier = car ? car->getComponent<ModApplierBase>() : nullptr;
  if (!applier) return;
  if (GameObject* interior = applier->icMekan.get()) interior->setActive(shown);
}

// Follows a target that moved evenly from its past to its present position during the frame, using
// the closed-form exponential instead of a plain lerp, so the result depends little on the frame
// rate. The follower settles at a distance v behind the target. With a past follower and target at
// 0, a new target at 1 and tau = 1, v is 1 and the result is 0 + exp(-1), about 0.37.
Vector3 KB_CarCamera::SmoothApproach(Vector3 pastPosition, Vector3 pastTargetPosition, Vector3 targetPosition,
                                     float speed) {
  const float dt = engine().deltaTime();
  const Vector3 current = transform().position();
  // In effect a test for zero: tiny is above 0 even when dt is 0, so a frozen frame returns the
  // current position.
  const float tiny = std::max(1e-6f * std::fabs(dt), 8 * std::numeric_limits<float>::denorm_min());
  if (std::fabs(dt) < tiny) return current;
  const float tau = dt * speed;
  // tau is 0 at standstill and at the start of the ramp in approachSpeed(); the camera then holds
  // still, and the division below is avoided.
  if (tau == 0) return current;
  const Vector3 v = (targetPosition - pastTargetPosition) / tau;
  const Vector3 result = targetPosition - v + (pastPosition - pastTargetPosition + v) * std::exp(-tau);
  // A very small tau can overflow the division, and one bad position would spoil the later frames
  // that build on it.
  if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) return current;
  return result;
}

void KB_CarCamera::TOP() {
  const float dt = engine().deltaTime();
  Transform& t = transform();
  t.setRotation(Quaternion::lerp(t.rotation(), Quaternion::euler(rotation / kTopPitchDivisor, 0, 0),
                                 clamp01(kViewTurnRate * dt)));
  const Vector3 f = t.forward();
  const float carZ = playerCar->transform().position().z;
  // x starts from the world's centre line and not from the car, so this view ignores the car's
  // lane changes. The distance is measured back along the view direction, from the car's z.
  targetPosition = {-f.x * distance, height, carZ - f.z * distance};
  t.setPosition(SmoothApproach(pastFollowerPosition, pastTargetPosition, targetPosition, approachSpeed(kTopApproach)));
  targetFieldOfView = topFOV + widening();
  showInterior(false);
}

void KB_CarCamera::TPS() {
  const float dt = engine().deltaTime();
  const float g = gearAction();
  const Transform& car = playerCar->transform();
  const Quaternion q = car.rotation();
  Transform& t = transform();
  // q.y is the sine of half the yaw for a car that only turns about the vertical axis: 2 degrees
  // give about 0.0175, and so a roll near -7 degrees. The gear action adds a short nod to the
  // pitch.
  t.setRotation(Quaternion::lerp(
      t.rotation(), Quaternion::euler(rotation / kTpsPitchDivisor + kTpsGearNod * g, 0, kTpsRoll * q.y),
      clamp01(kViewTurnRate * dt)));
  const Vector3 anchor = tpsCam->transform().position();
  // The camera drops back with speed, by half a unit at 166.5 km/h, and the gear action moves it
  // along z. The sideways shift follows the car's yaw.
  targetPosition = {car.position().x + kTpsSideShift * q.y, anchor.y,
                    anchor.z - speed / kTpsFallBack + kTpsGearFallBack * g};
  t.setPosition(SmoothApproach(pastFollowerPosition, pastTargetPosition, targetPosition, approachSpeed(kTpsApproach)));
  targetFieldOfView = tpsFOV + widening();
  showInterior(false);
}

void KB_CarCamera::FPS() {
  const float dt = engine().deltaTime();
  const float g = gearAction();
  const Quaternion q = playerCar->transform().rotation();
  Transform& t = transform();
  t.setRotation(Quaternion::lerp(t.rotation(), Quaternion::euler(kFpsGearNod * g, 0, kFpsRoll * q.y),
                                 clamp01(kFpsTurnRate * dt)));
  targetPosition = hoodCam->transform().position();
  // Set without smoothing, since any lag would let the camera drift out of the car. The target is
  // still stored, so the next view's smoothing has a recent past position.
  t.setPosition(targetPosition);
  targetFieldOfView = fpsFOV + widening();
  showInterior(true);
}

// Lets ChangeCamera be triggered by name; other names go on to the base class.
bool KB_CarCamera::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "ChangeCamera") {
    ChangeCamera();
    return true;
  }
  return Component::callOperation(name, arg);
}

}  // namespace nm

/*
 * Drives one traffic car along its lane, slows it behind others and lets it change lanes. A
 * trigger volume ahead of the body reports the distance to the car in front; each physics step
 * turns that distance into a desired speed and blends the body's velocity towards it. ChangeLines
 * only picks a side, and on a one-way road changeLane then carries the turn out over many steps. A
 * collision immobilizes the car until OnReAligned makes it ready for use again.
 */
#include "race/kb_traffic_car.h"

#include <bit>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_traffic_pooling.h"

namespace nm {
namespace {

constexpr float kDrag = 1;
constexpr float kAngularDrag = 4;
constexpr float kMaxAngularVelocity = 2.5f;
constexpr float kSteerRate = 3;
// Share of the remaining difference closed per second: a step of 0.02 s closes 6 percent, so speed
// changes are gradual.
constexpr float kVelocityRate = 3;
constexpr float kSpinDamping = 10;
constexpr float kLaneTolerance = 0.5f;
// The repeated lane-change call: first delay and period are whole seconds in [15, 44].
constexpr int kLaneChangeMinSeconds = 15;
constexpr int kLaneChangeMaxSecondsExclusive = 45;
// Metres along the road, either way, that another car's centre keeps a lane taken for a lane change.
constexpr float kLaneChangeHalfLength = 15;

// Vertex lighting is cheaper than per-pixel lighting, which matters with several lights on every
// car.
void setVertexLit(const std::vector<Handle<Light>>& lights) {
  for (const Handle<Light>& light : lights) {
    if (Light* l = light.get()) l->setRenderMode(LightRenderMode::ForceVertex);
  }
}

void showLight(Light& light, bool on) {
  if (on) {
    light.gameObject().setActive(true);
    light.setIntensity(1);
  } else {
    light.setIntensity(0);
    light.gameObject().setActive(false);
  }
}

}  // namespace

KB_GamePlayHandler* KB_TrafficCar::gamePlayHandler() {
  // Looked up again as long as the handle is empty, so a car that wakes before the controller
  // still finds it later.
  if (!KB_GamePlayHandlerInstance) KB_GamePlayHandlerInstance = KB_GamePlayHandler::Instance();
  return KB_GamePlayHandlerInstance.get();
}

KB_TrafficPooling* KB_TrafficCar::trafficPooling() {
  if (!KB_TrafficPoolingInstance) KB_TrafficPoolingInstance = KB_TrafficPooling::Instance();
  return KB_TrafficPoolingInstance.get();
}

bool KB_TrafficCar::oneWayRoad() {
  const KB_GamePlayHandler* handler = gamePlayHandler();
  return handler && handler->isOneWay;
}

// Returns false and leaves x untouched when there is no pool, no such index or no lane object.
// Callers may therefore pass an index one past either edge of the road and use the result as the
// test for a lane.
bool KB_TrafficCar::laneX(int i, float& x) {
  const KB_TrafficPooling* pool = trafficPooling();
  if (!pool || i < 0 || i >= static_cast<int>(pool->lines.size())) return false;
  const GameObject* lane = pool->lines[static_cast<std::size_t>(i)].get();
  if (!lane) return false;
  x = lane->transform().position().x;
  return true;
}

void KB_TrafficCar::awake() {
  rigid = getComponent<Rigidbody>();
  if (Rigidbody* body = rigid.get()) {
    body->setDrag(kDrag);
    body->setAngularDrag(kAngularDrag);
    body->setMaxAngularVelocity(kMaxAngularVelocity);
  } else {
    logError("KB_TrafficCar: \"" + gameObject().name() + "\" has no rigid body");
  }

  for (Light* light : gameObject().getComponentsInChildren<Light>(true)) {
    light->setRenderMode(LightRenderMode::ForceVertex);
    // An empty culling mask means the light illuminates no object, so the car's lamps do not light
    // the road or other cars.
    light->setCullingMask(0);
  }

  distance = kFreeRoad;
  // The order matters: the body's box must be found before the look-ahead volume adds a second box
  // collider, and the volume is measured from it.
  if (!bodyCollider) bodyCollider = gameObject().getComponentInChildren<BoxCollider>(true);
  makeTriggerVolume();

  if (const KB_GamePlayHandler* handler = gamePlayHandler()) {
    headlightsOn = handler->dayOrNight == KB_GamePlayHandler::DayOrNight::Night ||
                   handler->dayOrNight == KB_GamePlayHandler::DayOrNight::Rainy;
  }

  if (Rigidbody* body = rigid.get()) {
    // Leaves the car free to move in x and z and to turn about the vertical axis; it can neither
    // tip over nor leave its height.
    body->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
  }
  // Keeps the configured speed, from which OnReAligned draws a new one. Drawing from the last
  // result instead would make the car faster with every reuse.
  _maximumSpeed = maximumSpeed;
  // Comes after makeTriggerVolume, since the new volume has to be given its layer as well.
  moveCollidersToTrafficLayers();
}

void KB_TrafficCar::makeTriggerVolume() {
  const BoxCollider* body = bodyCollider.get();
  if (!body) {
    logError("KB_TrafficCar: \"" + gameObject().name() + "\" has no box collider; it gets no look-ahead volume");
    return;
  }
  GameObject& volume = engine().createObject(std::string(kTriggerVolumeName));
  volume.transform().setPositionAndRotation(body->bounds().center, body->transform().rotation());
  volume.transform().setParent(&transform(), true);
  volume.transform().setLocalScale(body->transform().localScale());
  BoxCollider& trigger = volume.addComponent<BoxCollider>();
  trigger.setTrigger(true);
  const Vector3 size = body->size();
  const Vector3 centre = body->center();
  trigger.setSize({1.5f * size.x, size.y, 4 * size.z});
  // For a body 4 long and centred on its origin, the volume is 16 long and centred 6 ahead: it
  // runs from the body's rear end at -2 to 14, which is 12 beyond the nose.
  trigger.setCenter({centre.x, 0, centre.z + 1.5f * size.z});
  triggerCollider = &trigger;
}

void KB_TrafficCar::moveCollidersToTrafficLayers() {
  const auto mask = static_cast<unsigned>(GameSettings::instance().trafficCarsLayer);
  // A layer is set by index, not by mask, so the mask must have exactly one bit: 256 becomes layer
  // 8. Otherwise every collider keeps the layer it had.
  if (std::popcount(mask) != 1) {
    logError("KB_TrafficCar: the traffic cars layer mask must hold exactly one layer");
    return;
  }
  const int trafficLayer = std::countr_zero(mask);
  for (Collider* collider : gameObject().getComponentsInChildren<Collider>(true)) {
    collider->gameObject().setLayer(trafficLayer);
  }
  // The loop above has moved the volume to the traffic layer too. A layer of its own takes it out
  // of the mask that the player's near-miss rays use; if that layer is not defined, it stays with
  // the traffic.
  if (BoxCollider* trigger = triggerCollider.get()) {
    const int volumeLayer = LayerMask::nameToLayer(kVolumeLayerName);
    if (volumeLayer >= 0) trigger->gameObject().setLayer(volumeLayer);
  }
}

void KB_TrafficCar::start() {
  invokeRepeating("SpeedUp", kSpeedUpPeriod, kSpeedUpPeriod);
  // Delay and period are drawn separately for each car, so the traffic does not change lanes in
  // unison.
  const int delay = Random::range(kLaneChangeMinSeconds, kLaneChangeMaxSecondsExclusive);
  const int period = Random::range(kLaneChangeMinSeconds, kLaneChangeMaxSecondsExclusive);
  invokeRepeating("ChangeLines", static_cast<float>(delay), static_cast<float>(period));

  setVertexLit(headLights);
  setVertexLit(brakeLights);
  setVertexLit(signalLights);
  for (const Handle<Light>& light : headLights) {
    if (Light* l = light.get()) engine().destroy(l->gameObject());
  }
}

void KB_TrafficCar::update() { spawnProtection += engine().deltaTime(); }

void KB_TrafficCar::fixedUpdate() {
  const float dt = engine().deltaTime();
  // Runs before brakingOn is worked out, so the brake lights show the state of the previous step.
  updateLights(dt);

  if (!immobilized) {
    // Zero at the stop distance or closer, full speed from kSlowDownRange beyond it, and linear
    // between: halfway through the range the car aims for half its maximum.
    desiredSpeed = maximumSpeed * clamp01((distance - kStopDistance) / kSlowDownRange);
  } else {
    // A wrecked car rolls out instead of stopping dead: with steps of 0.02 s it loses 2 percent
    // each time and has about 36 percent left after one second.
    desiredSpeed = desiredSpeed * (1 - clamp01(dt));
  }
  brakingOn = distance < kFreeRoad;

  const bool steering = !immobilized && oneWayRoad();
  if (steering) transform().setRotation(Quaternion::lerp(transform().rotation(), steeringAngle, dt * kSteerRate));

  if (Rigidbody* body = rigid.get()) {
    body->setVelocity(Vector3::slerp(body->velocity(), transform().forward() * desiredSpeed, dt * kVelocityRate));
    body->setAngularVelocity(Vector3::slerp(body->angularVelocity(), Vector3::zero(), dt * kSpinDamping));
  }

  // The heading chosen here is first used by the rotation in the next step.
  if (steering) changeLane();
}

// Lane indices are expected to grow with x, as Right steers towards the next higher index and Left
// towards the next lower one. A turn towards a lane that does not exist is dropped.
void KB_TrafficCar::changeLane() {
  const int lanes = trafficPooling() ? static_cast<int>(trafficPooling()->lines.size()) : 0;
  const float x = transform().position().x;
  float target = 0;
  switch (changingLines) {
    case ChangingLines::Straight:
      steeringAngle = Quaternion::identity();
      break;
    case ChangingLines::Right:
      if (currentLine >= lanes - 1 || !laneX(currentLine + 1, target)) {
        changingLines = ChangingLines::Straight;
      } else if (x < target - kLaneTolerance) {
        steeringAngle = Quaternion::angleAxis(kLaneTurnDegrees, Vector3::up());
        signalsOn = SignalsOn::Right;
      } else {
        signalsOn = SignalsOn::Off;
        currentLine += 1;
        changingLines = ChangingLines::Straight;
      }
      break;
    case ChangingLines::Left:
      if (currentLine <= 0 || !laneX(currentLine - 1, target)) {
        changingLines = ChangingLines::Straight;
      } else if (x > target + kLaneTolerance) {
        steeringAngle = Quaternion::angleAxis(-kLaneTurnDegrees, Vector3::up());
        signalsOn = SignalsOn::Left;
      } else {
        signalsOn = SignalsOn::Off;
        currentLine -= 1;
        changingLines = ChangingLines::Straight;
      }
      break;
  }
}

void KB_TrafficCar::updateLights(float dt) {
  // The timer runs at double speed and starts again at 1, so a blink lasts half a second: a
  // quarter lit, a quarter dark.
  signalTimer += 2 * dt;
  switch (signalsOn) {
    case SignalsOn::Off:
      for (const Handle<Light>& light : signalLights) {
        if (Light* l = light.get()) {
          l->setIntensity(0);
          l->gameObject().setActive(false);
        }
      }
      break;
    case SignalsOn::Left:
    case SignalsOn::Right: {
      const bool left = signalsOn == SignalsOn::Left;
      for (const Handle<Light>& light : signalLights) {
        Light* l = light.get();
        if (!l) continue;
        l->gameObject().setActive(true);
        const float side = l->transform().localPosition().x;
        // The sign of the lamp's local x tells its side, negative being left; lamps on the other
        // side keep their intensity.
        if (left ? side < 0 : side > 0) l->setIntensity(signalTimer < 0.5f ? 1.0f : 0.0f);
      }
      if (signalTimer >= 1) signalTimer = 0;
      break;
    }
    case SignalsOn::All:
      break;
  }
  for (const Handle<Light>& light : brakeLights) {
    if (Light* l = light.get()) showLight(*l, brakingOn);
  }
}

void KB_TrafficCar::onTriggerStay(Collider& other) {
  // Other cars carry look-ahead volumes as well; without this test a car would brake for those
  // instead of for a body.
  if (other.isTrigger()) return;
  if (LayerMask::maskOf(other.gameObject().layer()) != GameSettings::instance().trafficCarsLayer) return;
  distance = Vector3::distance(transform().position(), other.gameObject().transform().position());
}

void KB_TrafficCar::onCollisionEnter(const Collision&) {
  // Contacts in the first seconds after a spawn or realignment are ignored, so a car is not
  // wrecked by the way it was placed.
  if (immobilized || spawnProtection < kSpawnProtectionSeconds) return;
  immobilized = true;
  signalsOn = SignalsOn::All;
}

// Nothing else clears the distance when the car ahead leaves the volume, so it is reset at
// intervals; if a car is still there, onTriggerStay reports it again.
void KB_TrafficCar::SpeedUp() { distance = kFreeRoad; }

void KB_TrafficCar::ChangeLines() {
  // Both the timer and the player's high beams can ask for a change, and a request during a turn
  // must not reverse it.
  if (changingLines != ChangingLines::Straight) return;
  changingLines = Random::range(0, 2) == 0 ? ChangingLines::Left : ChangingLines::Right;
  // A car beside in the lane it would turn into would be driven into: it keeps its lane until next time.
  const int to = currentLine + (changingLines == ChangingLines::Right ? 1 : -1);
  float x = 0;
  const KB_TrafficPooling* pool = trafficPooling();
  // At the edge of the road laneX fails and the side is kept here; changeLane then drops it.
  if (pool && laneX(to, x) && !pool->spotFree(*this, x, transform().position().z, kLaneChangeHalfLength)) {
    changingLines = ChangingLines::Straight;
  }
}

void KB_TrafficCar::OnReAligned() {
  immobilized = false;
  spawnProtection = 0;
  if (Rigidbody* body = rigid.get()) {
    body->setVelocity(Vector3::zero());
    body->setAngularVelocity(Vector3::zero());
  }
  signalsOn = SignalsOn::Off;
  changingLines = ChangingLines::Straight;
  // A base speed of 20 gives a new maximum between 20 and 30.
  maximumSpeed = Random::range(_maximumSpeed, 1.5f * _maximumSpeed);
  distance = kFreeRoad;
}

bool KB_TrafficCar::callOperation(std::string_view name, const OperationArg& arg) {
  // These names must match the strings start() hands to invokeRepeating and the message the
  // player's car sends; other names go to the base class.
  if (name == "SpeedUp") {
    SpeedUp();
  } else if (name == "ChangeLines") {
    ChangeLines();
  } else if (name == "OnReAligned") {
    OnReAligned();
  } else {
    return Component::callOperation(name, arg);
  }
  return true;
}

}  // namespace nm

/*
 * Keeps a fixed set of traffic cars circulating around the main camera. Waking sets up the layer
 * pairs, takes the camera's object and copies the models into inactive cars. While the race runs,
 * each update compares car z with camera z and hands the cars outside the window to the placement
 * step. Placement draws a lane and a distance, writes lane index, position and rotation, and only
 * then sends the car its message, so the car can read its new state.
 */
#include "race/kb_traffic_pooling.h"

#include <bit>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_traffic_car.h"

namespace nm {
namespace {

Handle<KB_TrafficPooling>& cachedPool() {
  static Handle<KB_TrafficPooling> instance;
  return instance;
}

constexpr float kOncomingYaw = 180;
constexpr int kPlaceAttempts = 8;
// Half a lane: a car's centre nearer than this to a lane's centre is in that lane.
constexpr float kSpotHalfWidth = 1.75f;
// A car is placed no nearer than this along its lane to another: the longest car's length and more.
constexpr float kPlaceHalfLength = 30;

}  // namespace

KB_TrafficPooling* KB_TrafficPooling::Instance() {
  // The handle yields null once its pool is gone, which leads to a new search. A scene without a
  // pool is therefore searched again on each call.
  Handle<KB_TrafficPooling>& cached = cachedPool();
  if (KB_TrafficPooling* live = cached.get()) return live;
  Engine* engine = Engine::currentOrNull();
  if (!engine) return nullptr;
  cached = engine->findObjectOfType<KB_TrafficPooling>();
  return cached.get();
}

bool KB_TrafficPooling::animateNow() const {
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  return controller && controller->gameStarted;
}

KB_GamePlayHandler* KB_TrafficPooling::roadController() const {
  // The controller on the scene's handler object comes first; the global one is used when the
  // handler is empty or carries none.
  if (const GameObject* owner = handler.get()) {
    if (auto* controller = owner->getComponent<KB_GamePlayHandler>()) return controller;
  }
  return KB_GamePlayHandler::Instance();
}

// Traffic meets only what reacts to it: a look-ahead volume looks for traffic cars alone, and the barrier
// guards (on Ignore Raycast) push the player alone. Every pair left out is one less box test each step.
void KB_TrafficPooling::ignoreIdlePairs() {
  const auto traffic = static_cast<unsigned>(GameSettings::instance().trafficCarsLayer);
  const int volume = LayerMask::nameToLayer(KB_TrafficCar::kVolumeLayerName);
  // The bit position names a layer only when the mask has exactly one bit: 0x400 gives layer 10.
  // With any other mask, or without the volume layer, no pair is ignored and the traffic still
  // works at a higher cost.
  if (std::popcount(traffic) != 1 || volume < 0) return;
  const int trafficLayer = std::countr_zero(traffic);
  PhysicsWorld& physics = PhysicsWorld::of(engine());
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if (layer != trafficLayer) physics.ignoreLayerCollision(volume, layer);
  }
  physics.ignoreLayerCollision(Layers::kIgnoreRaycast, trafficLayer);
}

void KB_TrafficPooling::awake() {
  ignoreIdlePairs();
  if (Camera* main = Camera::main(engine())) {
    reference = &main->gameObject();
  } else {
    logError("KB_TrafficPooling: the scene has no main camera; traffic will not be placed");
  }
  // The pool is built even without a camera; the cars then stay inactive, because both animating
  // and placing return early.
  CreateTraffic();
}

void KB_TrafficPooling::update() {
  if (animateNow()) AnimateTraffic();
}

void KB_TrafficPooling::CreateTraffic() {
  for (const TrafficCars& entry : trafficCars) {
    const GameObject* model = entry.trafficCar.get();
    if (!model) {
      logError("KB_TrafficPooling: a traffic entry has no model");
      continue;
    }
    for (int n = 0; n < entry.frequence; ++n) {
      GameObject& copy =
          engine().instantiate(*model, model->transform().position(), model->transform().rotation());
      if (auto* car = copy.getComponent<KB_TrafficCar>()) {
        _trafficCars.emplace_back(*car);
      } else {
        logError("KB_TrafficPooling: traffic model \"" + model->name() + "\" has no KB_TrafficCar");
      }
      // A copy without the car component is switched off too, but it is not in the list, so it is
      // never placed.
      copy.setActive(false);
    }
  }
}

void KB_TrafficPooling::AnimateTraffic() {
  const GameObject* camera = reference.get();
  if (!camera) return;
  const float c = camera->transform().position().z;
  for (const Handle<KB_TrafficCar>& handle : _trafficCars) {
    KB_TrafficCar* car = handle.get();
    if (!car) continue;
    const float t = car->transform().position().z;
    // At scale 1 with the camera at z 1000, a car at 984 is placed again and one at 985 stays;
    // ahead, 1326 is placed again and 1325 stays. Inactive cars are tested as well, which is how a
    // new copy first gets onto the road.
    if (c > t + kBehindLimit * windowScale || c < t - kAheadLimit * windowScale) ReAlignTraffic(*car);
  }
}

void KB_TrafficPooling::ReAlignTraffic(KB_TrafficCar& car) {
  const GameObject* camera = reference.get();
  if (!camera) return;
  if (lines.empty()) {
    logError("KB_TrafficPooling: the scene has no lanes");
    return;
  }
  // Truncates to whole metres for the integer draw: at scale 1.5 the bounds 100 and 300 become 150
  // and 450.
  const auto scaled = [this](int metres) { return static_cast<int>(static_cast<float>(metres) * windowScale); };
  // A spot on another car would start the two in each other's way: a taken spot is drawn again, a few times.
  int line = 0;
  float x = 0, z = 0;
  // When every draw hits a taken spot, the last one is used anyway, so a crowded road cannot hold
  // up the frame.
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    line = Random::range(0, static_cast<int>(lines.size()));
    const GameObject* lane = lines[static_cast<std::size_t>(line)].get();
    if (!lane) {
      logError("KB_TrafficPooling: lane " + std::to_string(line) + " is missing");
      // Nothing on the car has changed yet, so it remains outside the window and is tried again at
      // the next update.
      return;
    }
    x = lane->transform().position().x;
    z = camera->transform().position().z +
        static_cast<float>(Random::range(scaled(kPlaceMinAhead), scaled(kPlaceMaxAheadExclusive)));
    if (spotFree(car, x, z, kPlaceHalfLength)) break;
  }
  GameObject& object = car.gameObject();
  if (!object.activeSelf()) object.setActive(true);
  car.currentLine = line;
  Transform& t = object.transform();
  // Only x and z change; the car keeps the height it has.
  t.setPosition({x, t.position().y, z});

  const Quaternion sameWay = Quaternion::identity();
  // A lane at x 1.75 faces forward and one at -1.75 faces the camera; x 0 counts as oncoming.
  const Quaternion twoWay = x > 0 ? sameWay : Quaternion::euler(0, kOncomingYaw, 0);
  if (const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance()) {
    switch (controller->mode) {
      case KB_GamePlayHandler::Mode::OneWay:
        t.setRotation(sameWay);
        break;
      case KB_GamePlayHandler::Mode::TwoWay:
        t.setRotation(twoWay);
        break;
      case KB_GamePlayHandler::Mode::TimeAttack:
      case KB_GamePlayHandler::Mode::Bomb: {
        const KB_GamePlayHandler* road = roadController();
        t.setRotation(road && road->isOneWay ? sameWay : twoWay);
        break;
      }
    }
  }

  object.sendMessage("OnReAligned");
}

bool KB_TrafficPooling::spotFree(const KB_TrafficCar& car, float x, float z, float halfLength) const {
  for (const Handle<KB_TrafficCar>& handle : _trafficCars) {
    const KB_TrafficCar* other = handle.get();
    if (!other || other == &car || !other->gameObject().activeInHierarchy()) continue;
    const Vector3 p = other->transform().position();
    // Both distances must be short for a spot to be taken. With a car at x 1.75, z 200, the spot
    // at z 225 in that lane is refused and z 230 is free.
    if (std::fabs(p.x - x) < kSpotHalfWidth && std::fabs(p.z - z) < halfLength) return false;
  }
  return true;
}

int KB_TrafficPooling::carsAhead(float from, float to) const {
  const GameObject* camera = reference.get();
  if (!camera) return 0;
  const float c = camera->transform().position().z;
  int count = 0;
  for (const Handle<KB_TrafficCar>& handle : _trafficCars) {
    const KB_TrafficCar* car = handle.get();
    if (!car || !car->gameObject().activeInHierarchy()) continue;
    const float ahead = car->transform().position().z - c;
    // Both ends count, so a car exactly `to` metres ahead is included.
    if (ahead >= from && ahead <= to) ++count;
  }
  return count;
}

}  // namespace nm

/*
 * Measures a catalogue car by building it in an engine and settings set made for that one
 * measurement, then driving it on a flat box. The sprint, the stop and the turn run in that order
 * on the same car, so each sets the input it needs, and the last two also reset the speed. The
 * readings gather in one CarFigures, beside the parts read from the car once it has settled. The
 * reading of parts and its JSON form also serve the player's car in a loaded race.
 */
#include "menu/kb_main_menu_handler.h"
#include "car_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "garage/kb_mod_applier.h"
#include "platform/core/engine.h"
#include "platform/framework/player_cars.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {

constexpr float kStep = Engine::kFixedDeltaTime;
constexpr float kGravity = 9.81f;
constexpr float kSprintLimit = 90;      // seconds of full throttle at most
constexpr float kNoGainLimit = 6;       // seconds without a new top speed end the sprint
constexpr int kFullUpgrade = 5;

// Holds references only, so the engine and the car built in it must outlive it.
struct Rig {
  Engine& engine;
  DV_CarController& car;
  Rigidbody& body;

  void run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) engine.step(kStep);
  }
  float forwardSpeed() const { return Vector3::dot(body.velocity(), car.transform().forward()); }
  // Sets the speed directly instead of driving up to it: 100 km/h becomes 27.8 m/s along the car's
  // present heading. Clearing the spin keeps the end of one run from turning the car in the next.
  void launchAt(float kmh) {
    body.setVelocity(car.transform().forward() * (kmh / 3.6f));
    body.setAngularVelocity({0, 0, 0});
  }
};

// Times count from standstill and are taken after each step, so they are whole multiples of kStep.
// The -1 marks a speed not reached yet, and stays if it never is.
void sprint(Rig& rig, CarFigures& out) {
  rig.car.input = {.throttle = 1};
  out.zeroTo100 = out.zeroTo200 = -1;
  float lastGain = 0;
  for (float t = kStep; t <= kSprintLimit; t += kStep) {
    rig.engine.step(kStep);
    const float v = rig.car.speed;
    if (out.zeroTo100 < 0 && v >= 100) out.zeroTo100 = t;
    if (out.zeroTo200 < 0 && v >= 200) out.zeroTo200 = t;
    // The gain is measured against the last recorded top speed, so slow creeping still adds up:
    // after 200.00, a reading of 200.04 is passed over and 200.06 is recorded and restarts the
    // no-gain clock.
    if (v > out.topSpeed + 0.05f) {
      out.topSpeed = v;
      lastGain = t;
    }
    if (t - lastGain > kNoGainLimit) break;
  }
}

// Ends below 0.5 km/h or after 30 seconds, whichever comes first. The distance is the straight
// line between the two positions, not the length of the path.
void stopFrom100(Rig& rig, CarFigures& out) {
  rig.car.input = {};
  rig.launchAt(100);
  const Vector3 start = rig.car.transform().position();
  float previous = 100 / 3.6f;
  rig.car.input = {.brake = 1};
  for (float t = 0; t < 30 && rig.car.speed > 0.5f; t += kStep) {
    rig.engine.step(kStep);
    const float v = rig.forwardSpeed();
    // The speed lost in one step, as g: with a step of 0.02 s, losing 0.2 m/s is 10 m/s², about
    // 1.02 g. The previous speed starts at the launch speed so that the first step counts too.
    out.peakDeceleration = std::max(out.peakDeceleration, (previous - v) / kStep / kGravity);
    previous = v;
  }
  out.stop100 = (rig.car.transform().position() - start).magnitude();
}

// Full steer at 100 km/h, the throttle holding the speed; the sideways acceleration once the turn is steady.
void turnAt100(Rig& rig, CarFigures& out) {
  rig.car.input = {};
  rig.launchAt(100);
  float sum = 0;
  int samples = 0;
  for (float t = 0; t < 5; t += kStep) {
    const float error = 100 / 3.6f - rig.forwardSpeed();
    // Being 1 m/s too slow gives half throttle, 2 m/s or more gives full. Above the target the
    // throttle is 0 and the car slows by itself, since no brake is applied.
    rig.car.input = {.throttle = std::clamp(error * 0.5f, 0.0f, 1.0f), .steer = 1};
    rig.engine.step(kStep);
    // The first four seconds let the turn settle. Yaw rate times forward speed is the sideways
    // acceleration: 0.35 rad/s at 25 m/s is 8.75 m/s², about 0.89 g. The absolute value makes the
    // direction of the turn irrelevant.
    if (t >= 4) {
      sum += std::fabs(rig.body.angularVelocity().y * rig.forwardSpeed());
      ++samples;
    }
  }
  out.lateralGrip = samples > 0 ? sum / static_cast<float>(samples) / kGravity : 0.0f;
}

// Copies the car's own keys (its name first) of a data folder's settings into the run's.
void copyCarKeys(const std::string& name, const std::vector<SettingsEntry>& stored) {
  for (const SettingsEntry& entry : stored) {
    if (entry.key.rfind(name, 0) != 0) continue;
    std::visit(
        [&entry](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          // The setter follows the stored type, so an integer level stays an integer. Whatever is
          // neither an int32 nor a float goes to setString.
          if constexpr (std::is_same_v<T, std::int32_t>) Prefs::setInt(entry.key, value);
          else if constexpr (std::is_same_v<T, float>) Prefs::setFloat(entry.key, value);
          else Prefs::setString(entry.key, value);
        },
        entry.value);
  }
}

// Stock writes no settings before the car is built, Fitted copies the stored keys of the car, and
// Full writes the three upgrade levels.
enum class Setup { Stock, Fitted, Full };

std::optional<CarFigures> measure(int index, Setup setup, const std::vector<SettingsEntry>& stored) {
  // Declared before the engine and so destroyed after it: the engine and its objects live wholly
  // within this settings set.
  ScopedPrefs prefs;
  Engine engine;
  registerScenes(engine);
  const KB_PlayerCars& catalogue = KB_PlayerCars::instance();
  if (index < 0 || index >= static_cast<int>(catalogue.cars.size())) return std::nullopt;
  const Cars& entry = catalogue.cars[static_cast<std::size_t>(index)];
  if (!entry.playerCar) return std::nullopt;
  // The car's settings keys begin with the name of the built copy, not of the catalogue object.
  // They must be in place before instantiate, because the applier loads them from there.
  const std::string name = entry.playerCar->name() + "(Clone)";
  if (setup == Setup::Full) {
    for (const char* level : {"SpeedLevel", "HandlingLevel", "BrakeLevel"}) Prefs::setInt(name + level, kFullUpgrade);
  }
  if (setup == Setup::Fitted) copyCarKeys(name, stored);

  GameObject& track = engine.create(ObjectDef{.name = "Test Track", .layer = Layers::kAsphalt});
  BoxCollider& ground = track.addComponent<BoxCollider>();
  ground.setSize({4000, 1, 16000});
  // The box is 1 high and centred at -0.5, which puts its surface at height 0. Along z it reaches
  // from -500 to 15500, leaving most of its length ahead of the start.
  ground.setCenter({0, -0.5f, 7500});
  GameObject& copy = engine.instantiate(*entry.playerCar, {0, 1, 0}, Quaternion::identity());
  // The race's scoring has no race here.
  if (auto* handler = copy.getComponent<KB_PlayerHandler>()) handler->setEnabled(false);
  DV_CarController* car = copy.getComponent<DV_CarController>();
  Rigidbody* body = copy.getComponent<Rigidbody>();
  if (!car || !body) return std::nullopt;
  Rig rig{engine, *car, *body};
  // The car is created 1 above the ground; two seconds on the brake let it drop and come to rest
  // before its parts are read and the sprint is timed.
  car->input = {.brake = 1};
  rig.run(2);

  CarFigures out{.index = index, .name = entry.name, .price = entry.price, .coinPrice = index < KB_MainMenuHandler::kCoinCars,
                 .upgraded = setup == Setup::Full, .fitted = setup == Setup::Fitted, .parts = partsOf(*car),
                 .ratedSpeed = car->maxspeed};
  sprint(rig, out);
  stopFrom100(rig, out);
  turnAt100(rig, out);
  return out;
}

}  // namespace

std::optional<CarFigures> measureCar(int index, bool upgraded) {
  return measure(index, upgraded ? Setup::Full : Setup::Stock, {});
}

std::optional<CarFigures> measureFittedCar(int index, const std::vector<SettingsEntry>& stored) {
  return measure(index, Setup::Fitted, stored);
}

// A car without an applier or a wheel keeps the defaults for those fields. The left wheel of each
// axle stands for the pair.
CarParts partsOf(const DV_CarController& car) {
  CarParts parts{.maxSpeed = car.maxspeed, .handling = car.steeringHelperStrength, .braking = car.brakeHelperStrength};
  if (const KB_ModApplier* applier = car.gameObject().getComponent<KB_ModApplier>()) {
    parts.speedLevel = applier->speedLevel();
    parts.handlingLevel = applier->handlingLevel();
    parts.brakeLevel = applier->brakeLevel();
    parts.nitrous = applier->isNOSPurchased;
    parts.turbo = applier->isTurboPurchased;
    parts.siren = applier->isSirenPurchased;
    parts.wheel = applier->wheelIndex;
    parts.caliper = applier->caliperIndex;
    parts.sticker = applier->stickerIndex;
  }
  if (const DV_WheelCollider* front = car.frontLeftWheelCollider.get()) {
    parts.frontCamber = front->camber;
    parts.frontSuspension = front->suspensionDistance;
  }
  if (const DV_WheelCollider* rear = car.rearLeftWheelCollider.get()) {
    parts.rearCamber = rear->camber;
    parts.rearSuspension = rear->suspensionDistance;
  }
  return parts;
}

nlohmann::json toJson(const CarParts& p) {
  return {{"maxSpeed", p.maxSpeed},
          {"handling", p.handling},
          {"braking", p.braking},
          {"speedLevel", p.speedLevel},
          {"handlingLevel", p.handlingLevel},
          {"brakeLevel", p.brakeLevel},
          {"nitrous", p.nitrous},
          {"turbo", p.turbo},
          {"siren", p.siren},
          {"wheel", p.wheel},
          {"caliper", p.caliper},
          {"sticker", p.sticker},
          {"camber", {{"front", p.frontCamber}, {"rear", p.rearCamber}}},
          {"suspension", {{"front", p.frontSuspension}, {"rear", p.rearSuspension}}}};
}

// A missing race, player or controller each leads to the same JSON null.
nlohmann::json raceCarFiguresJson(const Engine& engine) {
  const KB_GamePlayHandler* race = engine.findObjectOfType<KB_GamePlayHandler>();
  const GameObject* player = race ? race->player.get() : nullptr;
  const DV_CarController* car = player ? player->getComponent<DV_CarController>() : nullptr;
  return car ? toJson(partsOf(*car)) : nlohmann::json();
}

std::vector<CarFigures> measureCatalogue() {
  std::vector<CarFigures> all;
  // The catalogue's size is not asked for: the first index that yields no stock car ends the list,
  // be it past the end or an entry without a playerCar.
  for (int i = 0;; ++i) {
    auto stock = measureCar(i, false);
    if (!stock) break;
    all.push_back(*stock);
    if (auto full = measureCar(i, true)) all.push_back(*full);
  }
  return all;
}

}  // namespace nm::app

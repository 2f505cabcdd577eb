/*
 * Plays one race from the menu under the autopilot and collects its figures. Settings are stored
 * first, then the menu starts the race, the pilot is attached to the car, and the loop steps the
 * engine until the distance, a game over or the time limit. Early returns hand back a trial with
 * whatever was filled in so far.
 */
#include "autopilot_trial.h"

#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_traffic_pooling.h"

namespace nm::app {

namespace {
constexpr float kFrame = 0.02f;
constexpr double kTrialLimit = 900;  // seconds of race time
// At 0.02 seconds a frame, 25 frames give one traffic sample every half second.
constexpr int kTrafficSampleFrames = 25;
}  // namespace

AutopilotTrial runAutopilotTrial(const AutopilotTrialRun& run, const std::filesystem::path& dataDir) {
  AutopilotTrial trial;
  GameSession session(AppOptions{.seed = run.seed, .dataDir = dataDir.string()});
  Engine& engine = session.engine();
  const auto& cars = KB_PlayerCars::instance().cars;
  if (run.car < 0 || run.car >= static_cast<int>(cars.size()) || !cars[static_cast<std::size_t>(run.car)].playerCar) {
    return trial;
  }
  // Ownership is stored under the name of the car's copy, hence the "(Clone)" between name and
  // suffix. It must be in place before the menu opens and the race is started with this car.
  Prefs::setInt(cars[static_cast<std::size_t>(run.car)].playerCar->name() + "(Clone)" + std::string(keys::kOwnedSuffix), 1);
  Prefs::setInt(keys::kSelectedPlayerCarIndex, run.car);
  Player player(engine, false);
  std::string error;
  if (!player.openMenu() ||
      !player.startRace(RaceRun{.mode = run.twoWay ? RaceMode::TwoWay : RaceMode::OneWay, .skill = run.skill}, error)) {
    return trial;
  }
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  if (!race || !race->player) return trial;
  trial.scene = engine.sceneBuildIndex();
  GameObject& car = *race->player;
  // Stepping the engine can destroy the car, so the component is held by handle and tested before
  // each use.
  Handle<KB_PlayerHandler> handler = *car.getComponent<KB_PlayerHandler>();
  if (const auto* controller = car.getComponent<DV_CarController>()) trial.carTopSpeed = controller->maxspeed;
  Autopilot& pilot = car.addComponent<Autopilot>();
  pilot.skill = run.skill;
  pilot.seekNearMisses = run.seekNearMisses;
  if (race->trafficPooling) {
    pilot.lanes.clear();
    for (const auto& lane : race->trafficPooling->lines) {
      if (lane) pilot.lanes.push_back(lane->transform().position().x);
    }
  }

  // Negative until the car first moves, which keeps the wait before the release out of both the
  // race time and the traffic samples.
  double released = -1;
  const double start = engine.time();
  double trafficPerKm = 0;
  int samples = 0;
  constexpr float kWindowKm = (KB_TrafficPooling::kAheadLimit + KB_TrafficPooling::kBehindLimit) / 1000;
  for (int frame = 0;
       handler && !handler->gameOver && handler->distance * 1000 < run.metres && engine.time() - start < kTrialLimit;
       ++frame) {
    engine.step(kFrame);
    if (released < 0 && handler && handler->distance > 0) released = engine.time();
    if (released >= 0 && race->trafficPooling && frame % kTrafficSampleFrames == 0) {
      // Each sample becomes a density: 12 cars in a window of 0.3 km would count as 40 per km.
      trafficPerKm += race->trafficPooling->carsAhead(-KB_TrafficPooling::kBehindLimit, KB_TrafficPooling::kAheadLimit) / kWindowKm;
      ++samples;
    }
  }
  trial.trafficPerKm = samples > 0 ? static_cast<float>(trafficPerKm / samples) : 0.0f;
  if (!handler) return trial;
  trial.km = handler->distance;
  trial.seconds = released < 0 ? 0.0f : static_cast<float>(engine.time() - released);
  trial.nearMisses = handler->nearMisses;
  // With 3000 metres asked, a game over at 2.4 km is a crash, one at 3 km is not. Running into the
  // time limit is no crash either.
  trial.crashed = handler->gameOver && handler->distance * 1000 < run.metres;
  return trial;
}

}  // namespace nm::app

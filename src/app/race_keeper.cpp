#include "race_keeper.h"

#include <chrono>
#include <cmath>

#include "app_options.h"
#include "build_info.h"
#include "commands.h"
#include "finished_race.h"
#include "foundation/prefs_keys.h"
#include "ghost_car.h"
#include "platform/core/engine.h"
#include "online/online_system.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/options.h"
#include "platform/framework/player_cars.h"
#include "platform/resources/content_hash.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "replay/replay_library.h"
#include "replay/settings_snapshot.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {

// Less than a frame: the load time read back from the clocks may differ in its last bits.
constexpr double kSameLoadSeconds = 1e-3;

const std::string& thisContentHash() {
  static const std::string hash = contentHash(contentDir());
  return hash;
}

KB_PlayerHandler* racingPlayer() {
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  return race && race->player ? race->player->getComponent<KB_PlayerHandler>() : nullptr;
}

// The look of the car the ghost's race was driven in; the player's own car when the catalogue has no such.
const GameObject& ghostLook(int carIndex, const GameObject& playerCar) {
  const auto& cars = KB_PlayerCars::instance().cars;
  if (carIndex >= 0 && static_cast<std::size_t>(carIndex) < cars.size()) {
    if (const GameObject* asset = cars[static_cast<std::size_t>(carIndex)].playerCar.get()) return *asset;
  }
  return playerCar;
}

}  // namespace

void RaceKeeper::frameEnded(Engine& engine) {
  const int scene = engine.sceneBuildIndex();
  // A race restarted from the pause menu loads its scene again.
  const double loadedAt = engine.time() - engine.timeSinceLevelLoad();
  if (scene == lastScene_ && std::abs(loadedAt - loadedAt_) < kSameLoadSeconds) return;
  fromMenu_ = lastScene_ == kMenuSceneBuildIndex;
  lastScene_ = scene;
  loadedAt_ = loadedAt;
  started_ = false;
  recorder_ = {};
  race_.reset();
  if (scene != kMenuSceneBuildIndex) return;
  // The menu has just woken and picked its music with the generator; a replay seeds the generator before
  // the menu wakes, so the same pick follows the fresh seed here.
  seed_ = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::seed(seed_);
  if (const auto& clips = GameSettings::instance().mainMenuClips; !clips.empty()) {
    Random::range(0, static_cast<int>(clips.size()));
  }
}

void RaceKeeper::frameStarted(Engine& engine) {
  if (started_ || engine.sceneBuildIndex() < kFirstRaceSceneBuildIndex || lastScene_ != engine.sceneBuildIndex()) return;
  if (racingPlayer()) startRace(engine);
}

void RaceKeeper::startRace(Engine& engine) {
  started_ = true;
  GameObject& car = *KB_GamePlayHandler::Instance()->player;
  DV_CarController* controller = car.getComponent<DV_CarController>();
  if (!controller) return;
  // A restarted race did not start from the menu with the seed, so it would not drive again: it is raced,
  // not kept.
  if (fromMenu_) record(engine, car, *controller);
  if (Prefs::getInt(Options::kGhost, Options::kDefaultGhost) == 0) return;
  const std::optional<replay::Replay> best = replay::bestRace(
      replaysFolder(dataDir_), Prefs::getInt(keys::kSelectedModeIndex, -1), engine.sceneBuildIndex());
  if (best) spawnGhost(engine, ghostLook(best->carIndex, car), best->drive, *controller);
}

void RaceKeeper::record(const Engine& engine, const GameObject& car, DV_CarController& controller) {
  // A room's race follows the seed the lobby's countdown set (online_system.h), not the menu's.
  const OnlineSystem* online = OnlineSystem::of(engine);
  const bool inRoom = online && online->inRoom();
  const std::uint32_t seed = inRoom ? online->roomRaceSeed() : seed_;
  const replay::Start start = !inRoom                              ? replay::Start::Menu
                              : online->client().isMasterClient() ? replay::Start::RoomMaker
                                                                  : replay::Start::RoomJoiner;
  const std::vector<SettingsEntry> stored = Prefs::store().entries();
  const int carIndex = Prefs::getInt(keys::kSelectedPlayerCarIndex);
  race_ = replay::Replay{.buildId = std::string(buildId()),
                         .contentHash = thisContentHash(),
                         .seed = seed,
                         .scene = engine.sceneBuildIndex(),
                         .start = start,
                         .modeSetup = replay::modeSetupOf(Prefs::store()),
                         .carIndex = carIndex,
                         .car = replay::carSettingsOf(stored, car.name()),
                         .player = replay::playerSettingsOf(stored, car.name())};
  recorder_ = replay::recordDriver(controller, seed);
}

bool RaceKeeper::raceOver() const {
  const KB_PlayerHandler* player = racingPlayer();
  return race_ && recorder_ && player && player->gameOver;
}

void RaceKeeper::finish(const RaceOutcome& outcome) {
  if (!race_ || !recorder_) return;
  replay::Replay race = std::move(*race_);
  race_.reset();
  if (!outcome.finished) return;
  race.drive = recorder_->drive();
  race.result = replayResultOf(outcome);
  raceFinished(dataDir_, race, uploads_);
}

}  // namespace nm::app

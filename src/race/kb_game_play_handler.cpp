/*
 * Runs one race from scene load to game over. awake() resets time and audio and reads the stored
 * set-up, which start() needs to spawn the right car and begin the countdown. Each frame update()
 * fades the sound in, moves the finish line in the bomb mode and passes the car's money to the
 * results panel. The car's events come back through the subscriptions made in onEnable(): a spawn
 * locks the controls for a new countdown, and the first death starts the game-over routine. The
 * player handle links these steps and is looked up again at each use, since the car can disappear.
 */
#include "race/kb_game_play_handler.h"

#include <algorithm>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/framework/race_events.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_game_over_panel.h"

namespace nm {
namespace {

constexpr std::string_view kPausePlacement = "OpenPaus";
constexpr std::string_view kWinPlacement = "OpenWin";
constexpr float kSoundtrackVolume = 0.35f;
constexpr double kFadeInDelaySeconds = 0.5;
// Divides minimumSpeed to get the car's starting velocity: the default 20 gives about 11.4 along
// +z.
constexpr float kSpawnSpeedDivisor = 1.75f;

Handle<KB_GamePlayHandler>& cachedInstance() {
  static Handle<KB_GamePlayHandler> instance;
  return instance;
}

void setControllable(DV_CarController* controller, bool canControl) {
  if (controller) controller->canControl = canControl;
}

}  // namespace

KB_GamePlayHandler* KB_GamePlayHandler::Instance() {
  Handle<KB_GamePlayHandler>& cached = cachedInstance();
  if (KB_GamePlayHandler* live = cached.get()) return live;
  Engine* engine = Engine::currentOrNull();
  // The menu has no race controller, so the search is skipped there, as it is when no engine runs.
  if (!engine || engine->sceneName() == kMenuSceneName) return nullptr;
  cached = engine->findObjectOfType<KB_GamePlayHandler>();
  return cached.get();
}

// The events live in RaceEvents, not in this object, so subscribing to them needs no controller
// instance.
Event<>& KB_GamePlayHandler::OnPaused() { return RaceEvents::paused(); }
Event<>& KB_GamePlayHandler::OnResumed() { return RaceEvents::resumed(); }

void KB_GamePlayHandler::awake() {
  // The countdown waits on scaled time and would not end at a time scale of 0.
  engine().setTimeScale(1);
  AudioSystem& audio = AudioSystem::of(engine());
  // Starts silent; update() raises the volume once the scene has run for half a second.
  audio.setListenerVolume(0);
  audio.setListenerPaused(false);

  playRaceMusic();

  selectedCarIndex = Prefs::getInt(keys::kSelectedPlayerCarIndex);
  selectedModeIndex = Prefs::getInt(keys::kSelectedModeIndex);
  totalPlayedCount = Prefs::getInt(keys::kTotalPlayedCount);
  // A stored 0 means one-way; any other value means two-way.
  isOneWay = Prefs::getInt(keys::kIsOneWay) == 0;

  // Needs selectedModeIndex, so it has to come after the stored settings are read.
  placeFinishLine();
}

void KB_GamePlayHandler::playRaceMusic() {
  const auto& clips = GameSettings::instance().gameplayClips;
  // Leaves gameplaySoundtrack empty and also keeps the random index below from being drawn from an
  // empty list.
  if (clips.empty()) return;
  const auto& clip = clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))];
  gameplaySoundtrack = &createAudioSource(gameObject(), std::string(kSoundtrackName),
                                          musicSourceDef(clip, kSoundtrackVolume));
}

void KB_GamePlayHandler::placeFinishLine() {
  switch (selectedModeIndex) {
    case 0:
      mode = Mode::OneWay;
      if (GameObject* finish = Finish.get()) engine().destroy(*finish);
      break;
    case 1:
      mode = Mode::TwoWay;
      if (GameObject* finish = Finish.get()) engine().destroy(*finish);
      break;
    case 2:
      mode = Mode::TimeAttack;
      // Only a time attack with a stored combo limit of 0 ends at a line, placed at the stored
      // distance along z: 3000 puts it at z = 3000. With a combo limit the line is removed.
      if (Prefs::getInt(keys::kComboLimit) == 0) {
        const auto z = static_cast<float>(Prefs::getInt(keys::kTimeAttackDistance));
        Finish->transform().setPosition({0, kFinishHeight, z});
      } else if (GameObject* finish = Finish.get()) {
        engine().destroy(*finish);
      }
      break;
    case 3:
      // The line stays where the scene has it until moveEscapeFinishLine() puts it ahead of the
      // car.
      mode = Mode::Bomb;
      break;
    default:
      break;
  }
}

void KB_GamePlayHandler::onEnable() {
  KB_PlayerHandler::OnPlayerSpawned().add<&KB_GamePlayHandler::KB_PlayerHandler_OnPlayerSpawned>(this);
  KB_PlayerHandler::OnNearMiss().add<&KB_GamePlayHandler::KB_PlayerHandler_OnNearMiss>(this);
  KB_PlayerHandler::OnPlayerDied().add<&KB_GamePlayHandler::KB_PlayerHandler_OnPlayerDied>(this);
}

void KB_GamePlayHandler::onDisable() {
  KB_PlayerHandler::OnPlayerSpawned().remove<&KB_GamePlayHandler::KB_PlayerHandler_OnPlayerSpawned>(this);
  KB_PlayerHandler::OnNearMiss().remove<&KB_GamePlayHandler::KB_PlayerHandler_OnNearMiss>(this);
  KB_PlayerHandler::OnPlayerDied().remove<&KB_GamePlayHandler::KB_PlayerHandler_OnPlayerDied>(this);
}

void KB_GamePlayHandler::start() {
  gameplayCanvas->setEnabled(true);
  SpawnCar();
  startRoutine(WaitForGameStart());
}

void KB_GamePlayHandler::SpawnCar() {
  const auto& cars = KB_PlayerCars::instance().cars;
  // The index comes from stored settings and may not fit the catalogue. In that case player stays
  // as it was, and the later steps have to cope without a car.
  if (selectedCarIndex < 0 || selectedCarIndex >= static_cast<int>(cars.size())) {
    logError("KB_GamePlayHandler: car index " + std::to_string(selectedCarIndex) + " is outside the catalogue of " +
             std::to_string(cars.size()) + " cars; no car is spawned");
    return;
  }
  const GameObject* original = cars[static_cast<std::size_t>(selectedCarIndex)].playerCar.get();
  if (!original) {
    logError("KB_GamePlayHandler: car " + std::to_string(selectedCarIndex) + " of the catalogue has no model; no car is spawned");
    return;
  }
  GameObject& car = engine().instantiate(*original, spawnLocation->transform().position(), Quaternion::identity());
  player = car;
  if (auto* body = car.getComponent<Rigidbody>()) body->setVelocity({0, 0, minimumSpeed / kSpawnSpeedDivisor});
  // Day and snowy races start with the low beams left as the model has them.
  if (dayOrNight == DayOrNight::Night || dayOrNight == DayOrNight::Rainy) {
    if (auto* controller = car.getComponent<DV_CarController>()) controller->lowBeamHeadLightsOn = true;
  }
}

// Takes the controls away until the countdown started here has ended, 4 s of scaled time later.
void KB_GamePlayHandler::KB_PlayerHandler_OnPlayerSpawned(KB_PlayerHandler* spawned) {
  gameStarted = false;
  if (spawned) setControllable(spawned->carController.get(), false);
  startRoutine(WaitForGameStart());
}

void KB_GamePlayHandler::KB_PlayerHandler_OnNearMiss(KB_PlayerHandler*, int, Side) {}

void KB_GamePlayHandler::KB_PlayerHandler_OnPlayerDied(KB_PlayerHandler*) {
  // A traffic car running into the stopped car raises the event again; one race ends once.
  if (gameOverStarted_) return;
  gameOverStarted_ = true;
  startRoutine(OnGameOver(1.0f));
}

Routine KB_GamePlayHandler::WaitForGameStart() {
  co_await WaitSeconds{kCountdownSeconds};
  // The car is looked up after the wait, so one destroyed meanwhile is skipped; gameStarted is set
  // either way.
  if (GameObject* car = player.get()) setControllable(car->getComponent<DV_CarController>(), true);
  gameStarted = true;
}

void KB_GamePlayHandler::update() {
  AudioSystem& audio = AudioSystem::of(engine());
  // Adds the frame's scaled time, so the fade takes about one second: silent until 0.5 s after
  // loading, full at about 1.5 s. The cap stops the last step from passing 1, and a pause holds
  // the volume where it is.
  if (audio.listenerVolume() < 1 && !paused && engine().timeSinceLevelLoad() > kFadeInDelaySeconds) {
    audio.setListenerVolume(std::min(1.0f, audio.listenerVolume() + engine().deltaTime()));
  }
  if (mode == Mode::Bomb) moveEscapeFinishLine();
  handOverMoney();
}

void KB_GamePlayHandler::moveEscapeFinishLine() {
  if (!gameplayCanvas) return;
  auto* hud = gameplayCanvas->transform().root().gameObject().getComponent<DV_UIDashboardDisplay>();
  if (!hud) return;
  KB_PlayerHandler* handler = hud->handler.get();
  // polisFinish works as a one-time request: the line moves once, then the flag is cleared. With
  // the car at z = 1200 and a stored distance of 500 the line goes to z = 1700. A stored distance
  // of 0 returns early and leaves the request pending.
  if (!handler || !handler->polisFinish) return;
  const int ahead = Prefs::getInt(keys::kTimeAttackDistance);
  if (ahead == 0) return;
  const float z = handler->transform().position().z;
  Finish->transform().setPosition({0, kFinishHeight, z + static_cast<float>(ahead)});
  handler->polisFinish = false;
}

void KB_GamePlayHandler::handOverMoney() {
  KB_PlayerHandler* handler = playerHandler();
  // Runs every frame, so the panel has the amount before its delayed routine reads moneySon. While
  // money is 0 nothing is copied and the panel keeps its value.
  if (!handler || handler->money == 0 || !gameoverCanvas) return;
  auto* panel = gameoverCanvas->gameObject().getComponentInChildren<KB_GameOverPanel>(true);
  if (panel) panel->moneySon = handler->money;
}

void KB_GamePlayHandler::Paused() {
  // Flipped before the event is raised, so subscribers that read the flag see the new state. This
  // method does not touch the time scale itself.
  paused = !paused;
  if (paused) {
    AdBridgeSystem::of(engine()).showPlacement(kPausePlacement, true);
    OnPaused().raise();
  } else {
    OnResumed().raise();
  }
}

// Hides the HUD at once and does the rest after the delay, which runs on real time so that frozen
// game time can't hold it up. The paused event is raised here without setting the paused flag.
Routine KB_GamePlayHandler::OnGameOver(float delayTime) {
  if (Canvas* hud = gameplayCanvas.get()) hud->setEnabled(false);
  co_await WaitRealSeconds{delayTime};
  AdBridgeSystem::of(engine()).showPlacement(kWinPlacement, true);
  OnPaused().raise();
  writeResultCaption();
  ++totalPlayedCount;
  Prefs::setInt(keys::kTotalPlayedCount, totalPlayedCount);
}

void KB_GamePlayHandler::writeResultCaption() {
  // One-way and two-way races have nothing to win, so their caption stays as the scene has it.
  if (mode != Mode::TimeAttack && mode != Mode::Bomb) return;
  const auto show = [this](std::string caption) {
    if (Text* label = gameovertext.get()) {
      label->setText(std::move(caption));
    } else {
      logError("KB_GamePlayHandler: no results caption to show \"" + caption + "\"");
    }
  };
  // With a stored value of 0 the caption only announces the score; any other value makes the race
  // a mission that is won or lost.
  if (Prefs::getInt(keys::kEkCoin) == 0) {
    show(localized("ResultScoreCaption", "你的分数是"));
    return;
  }
  const KB_PlayerHandler* handler = playerHandler();
  if (!handler) {
    logError("KB_GamePlayHandler: the mission's result is unknown without a player car");
    return;
  }
  // Exactly 0 counts as lost in both modes: a time attack needs time left, a bomb race needs bomb
  // health left.
  const bool won = mode == Mode::TimeAttack ? handler->timeLeft > 0 : handler->bombHealth > 0;
  if (!won) {
    show(localized("ResultLostCaption", "你输了分数是"));
    return;
  }
  show(wonCaption());
}

std::string KB_GamePlayHandler::wonCaption() { return localized("ResultWonCaption", "你赢了分数是"); }

// Null before the car is spawned, after it is gone, or when it carries no KB_PlayerHandler;
// callers check for this.
KB_PlayerHandler* KB_GamePlayHandler::playerHandler() const {
  GameObject* car = player.get();
  return car ? car->getComponent<KB_PlayerHandler>() : nullptr;
}

void KB_GamePlayHandler::MainMenu() { engine().loadScene(0); }

// Reloads the current scene, so the new controller's awake() reads the stored settings again.
void KB_GamePlayHandler::RestartGame() { engine().loadScene(engine().sceneBuildIndex()); }

bool KB_GamePlayHandler::callOperation(std::string_view name, const OperationArg&) {
  if (name == "SpawnCar") {
    SpawnCar();
  } else if (name == "MainMenu") {
    MainMenu();
  } else if (name == "RestartGame") {
    RestartGame();
  } else if (name == "Paused") {
    Paused();
  } else {
    // Tells the caller that the name is not one of this component's operations.
    return false;
  }
  return true;
}

}  // namespace nm

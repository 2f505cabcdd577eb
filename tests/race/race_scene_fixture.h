#pragma once
// The smallest race scene: a controller with its HUD and results canvases, caption, spawn point and
// finish trigger, and a one-car catalogue whose car carries a player handler. The car's vehicle controller
// is switched off so that tests set its speed by hand, and its body is kinematic and weightless unless a
// test wants it simulated. Stored settings are fresh per fixture and the game settings' thresholds and
// money multipliers fixed; the race set-up is written before build().

#include <string>
#include <vector>

#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/framework/race_events.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_game_over_panel.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_road_pooling.h"

namespace nm::testing {

// Counts the race's paused and resumed events, as the pause panel would answer them.
struct PauseRecorder {
  int paused = 0;
  int resumed = 0;
  PauseRecorder() {
    RaceEvents::paused().add<&PauseRecorder::onPaused>(this);
    RaceEvents::resumed().add<&PauseRecorder::onResumed>(this);
  }
  ~PauseRecorder() {
    RaceEvents::paused().remove<&PauseRecorder::onPaused>(this);
    RaceEvents::resumed().remove<&PauseRecorder::onResumed>(this);
  }
  PauseRecorder(const PauseRecorder&) = delete;
  PauseRecorder& operator=(const PauseRecorder&) = delete;
  void onPaused() { ++paused; }
  void onResumed() { ++resumed; }
};

// Records the player handler's static events.
struct PlayerEventRecorder {
  struct NearMiss {
    int score;
    Side side;
  };
  int spawned = 0;
  int died = 0;
  std::vector<NearMiss> nearMisses;
  PlayerEventRecorder() {
    KB_PlayerHandler::OnPlayerSpawned().add<&PlayerEventRecorder::onSpawned>(this);
    KB_PlayerHandler::OnNearMiss().add<&PlayerEventRecorder::onNearMiss>(this);
    KB_PlayerHandler::OnPlayerDied().add<&PlayerEventRecorder::onDied>(this);
  }
  ~PlayerEventRecorder() {
    KB_PlayerHandler::OnPlayerSpawned().remove<&PlayerEventRecorder::onSpawned>(this);
    KB_PlayerHandler::OnNearMiss().remove<&PlayerEventRecorder::onNearMiss>(this);
    KB_PlayerHandler::OnPlayerDied().remove<&PlayerEventRecorder::onDied>(this);
  }
  PlayerEventRecorder(const PlayerEventRecorder&) = delete;
  PlayerEventRecorder& operator=(const PlayerEventRecorder&) = delete;
  void onSpawned(KB_PlayerHandler*) { ++spawned; }
  void onNearMiss(KB_PlayerHandler*, int score, Side side) { nearMisses.push_back({score, side}); }
  void onDied(KB_PlayerHandler*) { ++died; }
};

class RaceScene {
public:
  static constexpr float kFrame = 0.02f;

  RaceScene() {
    GameSettings& settings = GameSettings::instance();
    settings._minimumSpeedForGainScore = 60;
    settings._minimumSpeedForHighSpeed = 100;
    settings._minimumCollisionForGameOver = 15;
    settings._totalDistanceMoneyMP = 100;
    settings._totalNearMissMoneyMP = 20;
    settings._totalOverspeedMoneyMP = 3;
    settings._totalOppositeDirectionMP = 5;
    carAsset = &engine.createAsset("Racer");
    carAsset->setLayer(Layers::kPlayer);
    auto& body = carAsset->addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setKinematic(true);
    carAsset->addComponent<BoxCollider>().setSize({1.8f, 1.2f, 4.2f});
    carAsset->addComponent<DV_CarController>().setEnabled(false);
    carAsset->addComponent<KB_PlayerHandler>();
    LogCapture quiet;  // the shipped catalogue names models this test does not register
    KB_PlayerCars::instance().cars = {Cars{.playerCar = Handle<GameObject>(carAsset), .name = "Racer"}};
  }

  // Makes the scene; its components wake when this returns and start at the next frame.
  KB_GamePlayHandler& build(KB_GamePlayHandler::Mode sceneMode = KB_GamePlayHandler::Mode::OneWay) {
    carAsset->getComponent<Rigidbody>()->setKinematic(kinematicCar);
    Engine::SceneBuild scene(engine);
    GameObject& hudObject = engine.createObject("Gameplay Canvas");
    auto& hudCanvas = hudObject.addComponent<Canvas>();
    hudCanvas.setEnabled(false);
    hud = &hudObject.addComponent<DV_UIDashboardDisplay>();
    hud->setEnabled(false);  // its labels are not part of these tests

    GameObject& resultsObject = engine.createObject("Gameover Canvas");
    auto& resultsCanvas = resultsObject.addComponent<Canvas>();
    panel = &resultsObject.addComponent<KB_GameOverPanel>();
    panel->setEnabled(false);

    caption = &engine.createObject("Caption").addComponent<Text>("caption from the scene");
    GameObject& spawn = engine.create(ObjectDef{.name = "Spawn", .localPosition = {0, 1, 5}});
    finish = &engine.create(ObjectDef{.name = "Finish", .localPosition = {0, 5.5f, 800}});
    finish->addComponent<BoxCollider>().setTrigger(true);
    if (withRoad) engine.createObject("Roads").addComponent<KB_RoadPooling>();

    GameObject& controllerObject = engine.createObject("GamePlayHandler");
    controller = &controllerObject.addComponent<KB_GamePlayHandler>();
    controller->mode = sceneMode;
    controller->dayOrNight = dayOrNight;
    controller->gameplayCanvas = hudCanvas;
    controller->gameoverCanvas = resultsCanvas;
    controller->gameovertext = caption;
    controller->spawnLocation = spawn;
    controller->Finish = finish;
    return *controller;
  }

  // Builds, spawns the car and runs the countdown.
  KB_PlayerHandler& race(KB_GamePlayHandler::Mode sceneMode = KB_GamePlayHandler::Mode::OneWay) {
    build(sceneMode);
    runSeconds(KB_GamePlayHandler::kCountdownSeconds + 2 * kFrame);
    return handler();
  }

  void runSeconds(float seconds) {
    for (float t = 0; t < seconds - kFrame / 2; t += kFrame) engine.step(kFrame);
  }

  GameObject& car() const { return *controller->player; }
  KB_PlayerHandler& handler() const { return *car().getComponent<KB_PlayerHandler>(); }
  DV_CarController& vehicle() const { return *car().getComponent<DV_CarController>(); }
  AdBridge& ads() { return AdBridgeSystem::of(engine); }

  // A static traffic car box on the traffic layer.
  GameObject& trafficCar(const std::string& name, Vector3 position) {
    GameObject& traffic = engine.create(ObjectDef{.name = name, .layer = Layers::kTrafficCar, .localPosition = position});
    traffic.addComponent<BoxCollider>().setSize({1.8f, 1.4f, 4.0f});
    return traffic;
  }

  ScopedPrefs prefs;
  Engine engine;
  GameObject* carAsset = nullptr;
  bool withRoad = false;
  bool kinematicCar = true;
  KB_GamePlayHandler::DayOrNight dayOrNight = KB_GamePlayHandler::DayOrNight::Day;
  KB_GamePlayHandler* controller = nullptr;
  DV_UIDashboardDisplay* hud = nullptr;
  KB_GameOverPanel* panel = nullptr;
  Text* caption = nullptr;
  GameObject* finish = nullptr;
};

}  // namespace nm::testing

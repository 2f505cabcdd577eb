#pragma once
// The smallest race scene for the HUD: a gameplay canvas whose root carries the HUD with every widget,
// optionally a race controller in a given mode, and player cars spawned on demand. The car's vehicle
// controller is switched off so that tests set what it reports.

#include <map>
#include <memory>
#include <string>

#include "foundation/prefs_keys.h"
#include "garage/networked_view.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm::testing {

class RaceHudScene {
public:
  static constexpr int kNoController = -1;
  static constexpr int kOneWay = 0;
  static constexpr int kTwoWay = 1;
  static constexpr int kTimeAttack = 2;
  static constexpr int kBomb = 3;

  // A race scene whose controller (unless kNoController) reads `modeIndex` as the stored mode.
  explicit RaceHudScene(int modeIndex = kNoController) {
    Engine::SceneBuild build(engine);
    GameObject& canvas = engine.createObject("GameplayCanvas");
    canvas.addComponent<Canvas>();
    hud_ = &canvas.addComponent<DV_UIDashboardDisplay>();
    hud_->score = label("Score", canvas);
    hud_->speed = label("Speed", canvas);
    hud_->distance = label("Distance", canvas);
    hud_->combo = label("Combo", badge("ComboBadge", canvas, {-300, 200}));
    hud_->highSpeed = label("HighSpeed", badge("HighSpeedBadge", canvas, {0, 300}));
    hud_->oppositeDirection = label("OppositeDirection", badge("OppositeBadge", canvas, {0, 250}));
    hud_->timeLeft = label("TimeLeft", badge("TimeAttackClock", canvas, {0, 400}));
    hud_->devir = badge("Needle", canvas, {300, -300}).getComponent<Image>();
    GameObject& polis = badge("Polis", canvas, {15, 40});
    hud_->polis = polis.getComponent<Image>();
    polis.addComponent<AudioSource>(std::make_shared<const AudioClip>(AudioClip{"Siren", 2})).setLoop(true);
    GameObject& icon = badge("PolisIcon", canvas, {200, 40});
    hud_->polisIcon = icon.getComponent<Image>();
    label("PolisDistance", icon);
    GameObject& meter = engine.createObject("BombSlider", &canvas);
    hud_->bombSlider = &meter.addComponent<Slider>(0.0f, 1.0f);

    if (modeIndex != kNoController) {
      Prefs::setInt(keys::kSelectedModeIndex, modeIndex);
      GameObject& race = engine.createObject("GamePlayHandler");
      auto& controller = race.addComponent<KB_GamePlayHandler>();
      controller.gameplayCanvas = canvas.getComponent<Canvas>();
      controller.spawnLocation = engine.createObject("SpawnLocation");
      controller.Finish = engine.createObject("Finish");
    }
  }

  DV_UIDashboardDisplay& hud() { return *hud_; }
  // The label on the object of that name.
  Text& label(const std::string& name) { return *labels_.at(name); }

  // A player car whose handler announces itself as it is made; `owner` is its networked view's player.
  KB_PlayerHandler& spawnCar(const std::string& name = "Car(Clone)", int owner = 0) {
    Engine::SceneBuild build(engine);
    GameObject& car = engine.create(ObjectDef{.name = name, .tag = "Player"});
    car.addComponent<Rigidbody>().setUseGravity(false);
    car.addComponent<DV_CarController>().setEnabled(false);
    car.addComponent<NetworkedView>().ownerPlayer = owner;
    return car.addComponent<KB_PlayerHandler>();
  }

  void setRpm(KB_PlayerHandler& car, float rpm) { car.carController->engineRPM = rpm; }

  // The controller's spawn finds no catalogue car here; that error is expected.
  LogCapture log;
  ScopedPrefs prefs;
  Engine engine;

private:
  Handle<Text> label(const std::string& name, GameObject& parent) {
    Handle<Text> made = &engine.createObject(name, &parent).addComponent<Text>("-");
    labels_[name] = made;
    return made;
  }
  // An image badge at a layout position.
  GameObject& badge(const std::string& name, GameObject& parent, Vector2 at) {
    GameObject& o = engine.createObject(name, &parent);
    o.addComponent<RectTransform>().setAnchoredPosition(at);
    o.addComponent<Image>();
    return o;
  }

  DV_UIDashboardDisplay* hud_ = nullptr;
  std::map<std::string, Handle<Text>> labels_;
};

}  // namespace nm::testing

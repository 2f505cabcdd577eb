/*
 * Assembles a playable race scene from a RaceSceneContent. buildRaceScene makes the light, the
 * cameras and the controller first, because the later steps take references to them; road,
 * traffic, HUD, results, ads, pause menu and online part follow. The parts are joined mostly
 * through the controller's fields: each builder returns or stores a component that the controller
 * or another builder then uses. The ads must come after the results, since they look for their
 * place through the controller's results canvas.
 */
#include "scenes/race_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "garage/rot_sabitle.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/options_screen.h"
#include "platform/framework/pause_panel.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_barrier_collision_protector.h"
#include "race/kb_button_slide_animation.h"
#include "race/kb_car_camera.h"
#include "race/kb_count_animation.h"
#include "race/kb_dynamic_score_displayer.h"
#include "race/kb_game_over_panel.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_road_pooling.h"
#include "race/kb_traffic_pooling.h"
#include "race/road_models.h"
#include "race/tq_exp_system.h"
#include "race/traffic_models.h"
#include "scenes/button_names.h"
#include "scenes/race_ads.h"
#include "scenes/online_names.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {
namespace {

// Where a free bomb race ends; the controller moves or removes the line in the other modes.
constexpr float kFinishStartZ = 3000;
// X runs across the road and z along it, so the trigger is 30 wide and only 2 deep.
constexpr Vector3 kFinishSize{30, 12, 2};
constexpr float kGuardWidth = 1.2f;
constexpr float kGuardHeight = 2.5f;
constexpr float kSirenSeconds = 2;

// The button names are string views, while WidgetDef and ObjectDef hold std::string, which a view
// doesn't convert to implicitly.
std::string name(std::string_view s) { return std::string(s); }

// The road chain in the scene's model order, with a guard volume inside each barrier of every model.
void buildRoad(Engine& engine, const RaceSceneContent& scene) {
  // The pool gives the model objects and this content their measurements; the two are matched by
  // name further down.
  const RoadContent content = loadRoadContent();
  KB_RoadPooling& pool = buildRoadPool(engine, true);
  // The listed names set the order, not the pool. With models A, B and C in the pool and the list
  // C, X, A, the result is C, A: X matches nothing and is skipped, and B is destroyed below. An
  // empty list leaves the pool as it was built.
  if (!scene.roads.empty()) {
    std::vector<RoadObjects> ordered;
    for (const std::string& wanted : scene.roads) {
      for (const RoadObjects& model : pool.roadObjects) {
        if (model.roadObject && model.roadObject->name() == wanted) ordered.push_back(model);
      }
    }
    // Only a list without a single match gets here. The pool is then left whole, so the race still
    // has a road.
    if (ordered.empty()) {
      logError("scenes: " + scene.name + " names no road model of the road content; every model is used");
    } else {
      // The objects of unused models are destroyed while the pool still lists them; after the
      // assignment below nothing here could reach them.
      for (const RoadObjects& model : pool.roadObjects) {
        const bool kept = std::any_of(ordered.begin(), ordered.end(),
                                      [&](const RoadObjects& o) { return o.roadObject == model.roadObject; });
        if (!kept && model.roadObject) engine.destroy(*model.roadObject);
      }
      pool.roadObjects = std::move(ordered);
    }
  }
  for (const RoadObjects& model : pool.roadObjects) {
    GameObject* road = model.roadObject.get();
    if (!road) continue;
    // A model without a definition gets guards for a length of 100 and the content's general road
    // width.
    const auto def = std::find_if(content.models.begin(), content.models.end(),
                                  [&](const RoadModelDef& d) { return d.name == road->name(); });
    const float length = def != content.models.end() ? def->length : 100;
    const float width = def != content.models.end() ? def->width : content.roadWidth;
    // Moves the guard's centre in by half its own width, so its outer face lies on the road edge.
    // For a width of 10, x is 5 - 0.6 = 4.4 and the guard covers 3.8 to 5; the left one mirrors
    // this.
    const float x = width * 0.5f - kGuardWidth * 0.5f;
    for (const auto& [guardName, side, at] : {std::tuple{"Barrier Guard Left", CollisionSide::Left, -x},
                                              std::tuple{"Barrier Guard Right", CollisionSide::Right, x}}) {
      // The offsets are half the height and half the length, so the box rises from the model's
      // origin and runs forward from it: a length of 100 puts the centre at z 50 and covers 0 to
      // 100. As a child of the road object, the guard moves along with it.
      GameObject& guard = engine.create(ObjectDef{.name = guardName, .layer = Layers::kIgnoreRaycast, .parent = road,
                                                  .localPosition = {at, kGuardHeight * 0.5f, length * 0.5f}});
      auto& volume = guard.addComponent<BoxCollider>();
      volume.setSize({kGuardWidth, kGuardHeight, length});
      // A trigger reports the overlap without pushing the car back; the response is left to the
      // protector component.
      volume.setTrigger(true);
      guard.addComponent<KB_BarrierCollisionProtector>().collisionSide = side;
    }
  }
}

// Overrides the pool's copy counts by model name. A count of 0 in the scene content is a real
// override, unlike a name that is absent. The returned reference is the pool that the controller
// keeps.
KB_TrafficPooling& buildTraffic(Engine& engine, const RaceSceneContent& scene, GameObject& controller) {
  KB_TrafficPooling& pool = buildTrafficPool(engine, &controller);
  for (TrafficCars& model : pool.trafficCars) {
    if (!model.trafficCar) continue;
    if (const auto count = scene.traffic.find(model.trafficCar->name()); count != scene.traffic.end()) {
      model.frequence = count->second;
    }
  }
  return pool;
}

// Makes the directional light and at most one extra object for the weather or the night. That
// object is a child of the sun and is told apart by its name alone; Day adds none.
void buildLighting(Engine& engine, const RaceSceneContent& scene) {
  GameObject& sun = engine.create(ObjectDef{.name = kSunName, .localEulerAngles = scene.sunAngles});
  Light& light = sun.addComponent<Light>();
  light.setType(Light::Type::Directional);
  light.setColor(scene.sun);
  light.setIntensity(scene.intensity);
  using L = KB_GamePlayHandler::DayOrNight;
  if (scene.lighting == L::Rainy) engine.createObject("Rain", &sun);
  if (scene.lighting == L::Snowy) engine.createObject("Snow", &sun);
  if (scene.lighting == L::Night) engine.createObject("Street Lights", &sun);
  // The horizon backdrop stays ahead of the camera down the endless road.
  engine.createObject("Horizon").addComponent<rotSabitle>();
}

// Returns the object and not its image, so callers can hang a label under it or fetch the Image,
// which is certain to be there.
GameObject& badge(Engine& engine, const char* badgeName, GameObject& parent, Vector2 at) {
  GameObject& made = widget(engine, {.name = badgeName, .parent = &parent, .at = at});
  made.addComponent<Image>();
  return made;
}

// Creates each widget and stores it in the matching field of the dashboard display, which sits on
// the canvas root. Where a label sits on a badge, the badge is made inside the label's definition,
// so the parent exists before the label does. The controller and the camera are needed only as
// targets of the two buttons at the end.
Canvas& buildHud(Engine& engine, KB_GamePlayHandler& controller, KB_CarCamera& camera) {
  GameObject& root = canvas(engine, kGameplayCanvasName);
  auto& hud = root.addComponent<DV_UIDashboardDisplay>();
  hud.score = &label(engine, {.name = "ScoreLabel", .parent = &root, .at = {0, 480}}, "0");
  hud.speed = &label(engine, {.name = "SpeedLabel", .parent = &root, .at = {700, -450}}, "0");
  hud.distance = &label(engine, {.name = "DistanceLabel", .parent = &root, .at = {-700, 480}}, "0");
  hud.combo = &label(engine, {.name = "ComboLabel", .parent = &badge(engine, "ComboBadge", root, {-300, 200})}, "");
  hud.highSpeed = &label(engine, {.name = "HighSpeedLabel", .parent = &badge(engine, "HighSpeedBadge", root, {0, 300})}, "");
  hud.oppositeDirection =
      &label(engine, {.name = "OppositeDirectionLabel", .parent = &badge(engine, "OppositeDirectionBadge", root, {0, 250})}, "");
  hud.timeLeft = &label(engine, {.name = "TimeLeftLabel", .parent = &badge(engine, "TimeAttackClock", root, {0, 400})}, "");
  hud.devir = badge(engine, "TachometerNeedle", root, {700, -350}).getComponent<Image>();
  GameObject& polis = badge(engine, "PoliceMarker", root, {15, 40});
  hud.polis = polis.getComponent<Image>();
  // The clip lasts two seconds, so the loop is what keeps the siren sounding for longer.
  polis.addComponent<AudioSource>(makeAudioClip("Police Siren", kSirenSeconds)).setLoop(true);
  GameObject& icon = badge(engine, "PoliceDistanceBadge", root, {200, 40});
  hud.polisIcon = icon.getComponent<Image>();
  label(engine, {.name = "PoliceDistanceLabel", .parent = &icon}, "");
  // The range is 0 to 1 and the slider starts full.
  hud.bombSlider = &slider(engine, {.name = "BombSlider", .parent = &root, .at = {0, 350}}, 0, 1, 1);

  GameObject& popups = widget(engine, {.name = "NearMissPopups", .parent = &root, .at = {0, 100}});
  popups.addComponent<KB_DynamicScoreDisplayer>().scoreText =
      &label(engine, {.name = "NearMissPopup", .parent = &popups}, "+0");

  // Operations are bound by name, so renaming Paused or ChangeCamera on the target means changing
  // the string here too.
  button(engine, {.name = name(buttons::kPause), .parent = &root, .at = {-850, 480}}, controller, "Paused");
  button(engine, {.name = name(buttons::kChangeCamera), .parent = &root, .at = {850, 480}}, camera, "ChangeCamera");
  return *root.getComponent<Canvas>();
}

// One row of the results screen: it slides in after `after`; its number counts up when `counted`.
struct Row {
  // Both point to components on objects the engine created; a Row owns nothing and only carries
  // them back to the loop that builds the list.
  KB_ButtonSlideAnimation* slide;
  Text* number;
};

// Builds one caption and number pair and links its slide to the one before; a null `after` marks
// the first row. The row name is also the stem of the label names, so TotalScore gives
// TotalScoreCaption and TotalScoreValue. Those names decide whether label() adds localization, so
// renaming a row can change the text it shows.
Row resultRow(Engine& engine, GameObject& content, const char* rowName, std::string caption, float y,
              KB_ButtonSlideAnimation* after, SlideFrom from, bool counted) {
  GameObject& row = widget(engine, {.name = rowName, .parent = &content, .at = {0, y}});
  auto& slide = row.addComponent<KB_ButtonSlideAnimation>();
  slide.slideFrom = from;
  slide.playWhenThisEnds = after;
  label(engine, {.name = std::string(rowName) + "Caption", .parent = &row, .at = {-200, 0}}, std::move(caption));
  Text& number = label(engine, {.name = std::string(rowName) + "Value", .parent = &row, .at = {200, 0}}, "0");
  if (counted) number.gameObject().addComponent<KB_CountAnimation>();
  return {&slide, &number};
}

// Builds the results canvas with the panel component on an active object and everything visible in
// a hidden child. The component is therefore not switched off together with the content it holds.
// The rows form a chain in which each slide waits for the previous one, and the experience row
// closes it.
Canvas& buildResults(Engine& engine, KB_GamePlayHandler& controller) {
  GameObject& root = canvas(engine, kGameoverCanvasName);
  GameObject& results = widget(engine, {.name = kResultsPanelName, .parent = &root});
  auto& panel = results.addComponent<KB_GameOverPanel>();
  // The local reference panel hides the function, hence the qualified call.
  GameObject& content = scenes::panel(engine, {.name = "ResultsContent", .parent = &results, .active = false});
  panel.content = content;
  controller.gameovertext = &label(engine, {.name = "ResultCaption", .parent = &content, .at = {0, 450}}, "");

  struct Line {
    const char* rowName;
    const char* caption;
    // A pointer to member, so the table can say which field of the panel receives the row's number
    // and one loop can fill them all.
    Handle<Text> KB_GameOverPanel::*field;
    bool counted;
  };
  // A count ends showing a whole number, so labels with decimals (km, seconds) slide in without one.
  static constexpr Line kLines[] = {
      {"TotalScore", "分数", &KB_GameOverPanel::totalScore, true},
      {"TotalDistance", "距离", &KB_GameOverPanel::totalDistance, false},
      {"TotalDistanceMoney", "距离金币", &KB_GameOverPanel::totalDistanceMoney, true},
      {"TotalNearMiss", "擦肩而过", &KB_GameOverPanel::totalNearMiss, true},
      {"TotalNearMissMoney", "擦肩金币", &KB_GameOverPanel::totalNearMissMoney, true},
      {"TotalOverspeed", "高速", &KB_GameOverPanel::totalOverspeed, false},
      {"TotalOverspeedMoney", "高速金币", &KB_GameOverPanel::totalOverspeedMoney, true},
      {"TotalOppositeDirection", "逆行", &KB_GameOverPanel::totalOppositeDirection, false},
      {"TotalOppositeDirectionMoney", "逆行金币", &KB_GameOverPanel::totalOppositeDirectionMoney, true},
      {"TotalMoney", "金币", &KB_GameOverPanel::totalMoney, true},
      // Written after the reveal has taken the numbers, so it is shown as it is.
      {"TotalToken", "代币", &KB_GameOverPanel::totalToken, false},
  };
  // The eleven rows start at y 350 and step down by 60, so the last stands at 350 - 10 * 60 =
  // -250, above the experience row at -380. Sides alternate from the left, which brings the last
  // row in from the left too. An added row moves the end of the list closer to the experience row.
  KB_ButtonSlideAnimation* previous = nullptr;
  float y = 350;
  bool fromLeft = true;
  for (const Line& line : kLines) {
    const Row row = resultRow(engine, content, line.rowName, line.caption, y, previous,
                              fromLeft ? SlideFrom::Left : SlideFrom::Right, line.counted);
    // Member access binds tighter than the pointer-to-member operator, so this reads as
    // panel.*(line.field).
    panel.*line.field = row.number;
    previous = row.slide;
    y -= 60;
    fromLeft = !fromLeft;
  }

  auto& exp = results.addComponent<TQ_ExpSystem>();
  // Empty when the thresholds file is absent or its array is bad; the loader has logged that
  // already.
  exp.expLevelLimits = loadExperienceThresholds();
  GameObject& expRow = widget(engine, {.name = "ExpRow", .parent = &content, .at = {0, -380}});
  auto& expSlide = expRow.addComponent<KB_ButtonSlideAnimation>();
  expSlide.slideFrom = SlideFrom::Buttom;
  // Here previous is the slide of the last table row, so the experience row comes in after the
  // whole list.
  expSlide.playWhenThisEnds = previous;
  exp.expSlider = &slider(engine, {.name = "ExpSlider", .parent = &expRow}, 0, 1, 0);
  exp.expText = &label(engine, {.name = "ExpCaption", .parent = &expRow, .at = {0, 40}}, "");
  exp.expLvlText = &label(engine, {.name = "ExpLevel", .parent = &expRow, .at = {-300, 0}}, "0");
  return *root.getComponent<Canvas>();
}

// The PausePanel component sits on its own object beside the hidden menu, so it can be active
// while the menu is not. It receives the menu, the controller and three buttons that have no
// binding of their own yet. The option buttons differ: they are bound right here to the
// OptionsScreen.
void buildPause(Engine& engine, KB_GamePlayHandler& controller, GameObject& camera) {
  GameObject& root = canvas(engine, "PauseCanvas");
  GameObject& menu = panel(engine, {.name = "PauseMenu", .parent = &root, .active = false});
  auto& pause = engine.createObject("PausePanel", &root).addComponent<PausePanel>();
  pause.pauseMenu = menu;
  pause.raceController = &controller;
  // The panel binds these when it wakes. The game over shows this menu beside the results rows in the
  // middle, so its buttons stand to the left and the options to the right.
  pause.resumeButton = &button(engine, {.name = name(buttons::kResume), .parent = &menu, .at = {-600, 100}});
  pause.restartButton = &button(engine, {.name = name(buttons::kRestart), .parent = &menu, .at = {-600, 0}});
  pause.mainMenuButton = &button(engine, {.name = name(buttons::kMainMenu), .parent = &menu, .at = {-600, -100}});

  GameObject& options = widget(engine, {.name = "Options", .parent = &menu, .at = {600, 0}});
  auto& screen = options.addComponent<OptionsScreen>();
  screen.raceCamera = camera;
  button(engine, {.name = name(buttons::kNextControllerType), .parent = &options, .at = {0, 200}}, screen, "NextControllerType");
  button(engine, {.name = name(buttons::kToggleLensFlare), .parent = &options, .at = {0, 100}}, screen, "ToggleLensFlare");
  button(engine, {.name = name(buttons::kToggleBloom), .parent = &options, .at = {0, 0}}, screen, "ToggleBloom");
  button(engine, {.name = name(buttons::kToggleHqLights), .parent = &options, .at = {0, -100}}, screen, "ToggleHQLights");
}

// The settings are a shared instance, so the effect is loaded only while none is set and later
// races reuse it. After a failed load the field stays empty and the next race scene tries again.
void ensureExplosionEffect() {
  GameSettings& settings = GameSettings::instance();
  if (settings.explosionEffect) return;
  settings.explosionEffect = Resources::load("effects/Explosion").object;
  if (!settings.explosionEffect) logError("scenes: the game settings have no explosion effect");
}

}  // namespace

// Expects an engine ready to take new objects, and content whose fields are already checked or
// defaulted. The order of the steps matters where one reads what another stored.
void buildRaceScene(Engine& engine, const RaceSceneContent& scene) {
  ensureExplosionEffect();
  buildLighting(engine, scene);

  GameObject& cameraObject = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera", .localPosition = {0, 3, -10}});
  cameraObject.addComponent<Camera>();
  KB_CarCamera& carCamera = cameraObject.addComponent<KB_CarCamera>();
  engine.create(ObjectDef{.name = name(KB_CarCamera::kMirrorsName)}).addComponent<Camera>();

  GameObject& controllerObject = engine.createObject(kRaceControllerName);
  auto& controller = controllerObject.addComponent<KB_GamePlayHandler>();
  controller.dayOrNight = scene.lighting;
  // Half a unit above the ground plane, at the lane position that the header defines.
  controller.spawnLocation = engine.create(ObjectDef{.name = kSpawnLocationName, .localPosition = {kSpawnX, 0.5f, kSpawnZ}});
  GameObject& finish = engine.create(ObjectDef{.name = name(KB_PlayerHandler::kFinishName),
                                               .localPosition = {0, KB_GamePlayHandler::kFinishHeight, kFinishStartZ}});
  auto& finishVolume = finish.addComponent<BoxCollider>();
  finishVolume.setSize(kFinishSize);
  // As a trigger, the line can be driven through.
  finishVolume.setTrigger(true);
  controller.Finish = finish;

  buildRoad(engine, scene);
  controller.trafficPooling = &buildTraffic(engine, scene, controllerObject);
  controller.gameplayCanvas = &buildHud(engine, controller, carCamera);
  // Must be stored before buildRaceAds, which finds the results content through this field and
  // otherwise adds no ads.
  controller.gameoverCanvas = &buildResults(engine, controller);
  buildRaceAds(engine, controller);
  buildPause(engine, controller, cameraObject);
  buildOnlineRace(engine, controller);
}

}  // namespace nm::scenes

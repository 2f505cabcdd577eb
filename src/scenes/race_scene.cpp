/*
 * Assembles a whole race scene in code: lighting, cameras, controller, finish line, road, traffic,
 * HUD, results, ads, pause menu and online part. buildRaceScene is the entry and calls a helper
 * for most of these. The KB_GamePlayHandler is the hub: it is created before the road and the
 * screens, and its fields are filled with what the helpers make. Order matters, since the ads read
 * the results canvas from the controller and the pause menu looks up the results panel by name.
 * The running race is left to the components that are added and connected here.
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
#include "foundation/localization.h"
#include "scenes/button_names.h"
#include "scenes/race_ads.h"
#include "scenes/online_names.h"
#include "scenes/nitrous_gauge.h"
#include "scenes/options_rows.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {
namespace {

// Where a free bomb race ends; the controller moves or removes the line in the other modes.
constexpr float kFinishStartZ = 3000;
constexpr Vector3 kFinishSize{30, 12, 2};
constexpr float kGuardWidth = 1.2f;
constexpr float kGuardHeight = 2.5f;
constexpr float kSirenSeconds = 2;

// The road chain in the scene's model order, with a guard volume inside each barrier of every model.
void buildRoad(Engine& engine, const RaceSceneContent& scene) {
  const RoadContent content = loadRoadContent();
  KB_RoadPooling& pool = buildRoadPool(engine, true);
  // With no names the pool stays as buildRoadPool left it. Otherwise the list is both a filter and
  // an order.
  if (!scene.roads.empty()) {
    std::vector<RoadObjects> ordered;
    // The scene's names drive the outer loop, so names C, A over a pool of A, B, C give C, A. A
    // name without a model adds nothing, and a repeated name adds the same model again.
    for (const std::string& wanted : scene.roads) {
      for (const RoadObjects& model : pool.roadObjects) {
        if (model.roadObject && model.roadObject->name() == wanted) ordered.push_back(model);
      }
    }
    if (ordered.empty()) {
      logError("scenes: " + scene.name + " names no road model of the road content; every model is used");
    } else {
      // Models left out were already created, so their objects are destroyed here. This has to
      // come before the list is replaced, because pool.roadObjects holds the handles to them.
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
    // Sizes are looked up in the content by the object's name; a road with no entry falls back to
    // a length of 100 and the content's common road width.
    const auto def = std::find_if(content.models.begin(), content.models.end(),
                                  [&](const RoadModelDef& d) { return d.name == road->name(); });
    const float length = def != content.models.end() ? def->length : 100;
    const float width = def != content.models.end() ? def->width : content.roadWidth;
    // Puts the guard's outer face on the road's edge: for a width of 20, x is 10 - 0.6 = 9.4 and
    // the guard fills 8.8 to 10. The left guard uses the same offset negated.
    const float x = width * 0.5f - kGuardWidth * 0.5f;
    for (const auto& [guardName, side, at] : {std::tuple{"Barrier Guard Left", CollisionSide::Left, -x},
                                              std::tuple{"Barrier Guard Right", CollisionSide::Right, x}}) {
      // Parented to the road model, so the guards move with the piece. The centre is half a length
      // forward and half a height up, so the box starts at the model's origin: a length of 100
      // covers z 0 to 100, and y runs from 0 to 2.5.
      GameObject& guard = engine.create(ObjectDef{.name = guardName, .layer = Layers::kIgnoreRaycast, .parent = road,
                                                  .localPosition = {at, kGuardHeight * 0.5f, length * 0.5f}});
      auto& volume = guard.addComponent<BoxCollider>();
      volume.setSize({kGuardWidth, kGuardHeight, length});
      // As a trigger it reports contact without stopping the car; the protector beside it is told
      // which side it stands on.
      volume.setTrigger(true);
      guard.addComponent<KB_BarrierCollisionProtector>().collisionSide = side;
    }
  }
}

// The pool is built first; the scene then overrides the frequencies of the models it lists by
// name. A model the scene does not list keeps its own frequency, and a listed name with no model
// is ignored without a message.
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

// One directional light serves as the sun, and the weather or night object hangs under it as a
// child. At most one of the three is created, as the conditions test the same value; any other
// lighting gets none.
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

// Makes a widget with an Image for the HUD's markers. Without an icon the image has no sprite, so
// a caller can colour it as a plain plate; with one, the sprite carries the icon name and no
// texture.
GameObject& badge(Engine& engine, const char* badgeName, GameObject& parent, Vector2 at, Vector2 size = {100, 100},
                  std::string icon = {}, Pin pin = Pin::Centre) {
  GameObject& made = widget(engine, {.name = badgeName, .parent = &parent, .at = at, .pin = pin, .size = size});
  made.addComponent<Image>(icon.empty() ? nullptr : std::make_shared<const Sprite>(Sprite{.name = std::move(icon), .texture = nullptr}));
  return made;
}

// A small caption over a figure of the HUD.
void hudCaption(Engine& engine, GameObject& parent, const char* textName, Vector2 at, Pin pin = Pin::Centre) {
  // The text name does two jobs: it is the caption passed on and the stem of the object's name, so
  // ScoreText makes ScoreTextCaption.
  caption(engine, {.name = std::string(textName) + "Caption", .parent = &parent, .at = at, .pin = pin, .size = {260, 44}}, textName,
          kCaptionSize)
      .setColor({0.85f, 0.9f, 1, 0.9f});
}

// Builds the HUD on one canvas and stores the figures' labels and images in DV_UIDashboardDisplay,
// which sits on the canvas root. The controller and the camera are passed in just as targets for
// the two buttons at the end.
Canvas& buildHud(Engine& engine, KB_GamePlayHandler& controller, KB_CarCamera& camera) {
  GameObject& root = canvas(engine, kGameplayCanvasName);
  auto& hud = root.addComponent<DV_UIDashboardDisplay>();
  hudCaption(engine, root, "ScoreText", {0, 505}, Pin::Top);
  hud.score = &label(engine, {.name = "ScoreLabel", .parent = &root, .at = {0, 455}, .pin = Pin::Top, .size = {400, 70}}, "0",
                     kTitleSize);
  // Speed and its unit in the bottom right corner.
  hud.speed = &label(engine, {.name = "SpeedLabel", .parent = &root, .at = {760, -440}, .pin = Pin::BottomRight, .size = {240, 100}},
                     "0", 84);
  caption(engine, {.name = "SpeedUnit", .parent = &root, .at = {760, -500}, .pin = Pin::BottomRight, .size = {200, 40}},
          "SpeedUnitText", kSmallSize);
  hudCaption(engine, root, "DistanceText", {-760, 505}, Pin::TopLeft);
  hud.distance = &label(engine, {.name = "DistanceLabel", .parent = &root, .at = {-760, 460}, .pin = Pin::TopLeft, .size = {300, 60}},
                        "0", kFigureSize);
  // The badges slide out sideways when idle (the HUD moves them by their own widths and more), so each is
  // pinned to the edge it leaves by.
  GameObject& combo = badge(engine, "ComboBadge", root, {-660, 180}, {220, 90}, {}, Pin::Left);
  combo.getComponent<Image>()->setColor({0.96f, 0.47f, 0.12f, 0.85f});
  // The label and icon are children of the badge, so they travel with it when it slides.
  hud.combo = &label(engine, {.name = "ComboLabel", .parent = &combo, .at = {20, 0}, .size = {150, 70}}, "", kFigureSize);
  image(engine, {.name = "ComboIcon", .parent = &combo, .at = {-75, 0}, .size = {56, 56}, .icon = "combo"});
  GameObject& highSpeed = badge(engine, "HighSpeedBadge", root, {660, 300}, {300, 90}, {}, Pin::Right);
  highSpeed.getComponent<Image>()->setColor({0.12f, 0.2f, 0.38f, 0.85f});
  caption(engine, {.name = "HighSpeedCaption", .parent = &highSpeed, .at = {-60, 0}, .size = {170, 50}}, "HighSpeedText", kSmallSize);
  hud.highSpeed = &label(engine, {.name = "HighSpeedLabel", .parent = &highSpeed, .at = {85, 0}, .size = {110, 60}}, "", kFigureSize);
  GameObject& opposite = badge(engine, "OppositeDirectionBadge", root, {-660, 300}, {300, 90}, {}, Pin::Left);
  opposite.getComponent<Image>()->setColor({0.5f, 0.12f, 0.12f, 0.85f});
  caption(engine, {.name = "OppositeDirectionCaption", .parent = &opposite, .at = {-60, 0}, .size = {170, 50}}, "OncomingText",
          kSmallSize);
  hud.oppositeDirection =
      &label(engine, {.name = "OppositeDirectionLabel", .parent = &opposite, .at = {85, 0}, .size = {110, 60}}, "", kFigureSize);
  GameObject& clock = badge(engine, "TimeAttackClock", root, {0, 380}, {220, 80}, "timer");
  hud.timeLeft = &label(engine, {.name = "TimeLeftLabel", .parent = &clock, .at = {0, 0}, .size = {120, 70}}, "", kFigureSize);
  hud.devir = badge(engine, "TachometerNeedle", root, {700, -350}, {8, 8}).getComponent<Image>();
  GameObject& polis = badge(engine, "PoliceMarker", root, {15, 40}, {72, 72}, "police");
  hud.polis = polis.getComponent<Image>();
  // The clip lasts kSirenSeconds and loops, so the siren has no end of its own once it plays.
  polis.addComponent<AudioSource>(makeAudioClip("Police Siren", kSirenSeconds)).setLoop(true);
  GameObject& icon = badge(engine, "PoliceDistanceBadge", root, {200, 40}, {72, 72}, "police");
  hud.polisIcon = icon.getComponent<Image>();
  label(engine, {.name = "PoliceDistanceLabel", .parent = &icon, .at = {0, -56}, .size = {180, 44}}, "", kSmallSize);
  hud.bombSlider = &slider(engine, {.name = "BombSlider", .parent = &root, .at = {0, 380}, .pin = Pin::Top, .size = {600, 30}}, 0, 1, 1);

  // The component sits on the canvas, not on the gauge it hides, so hiding the gauge cannot stop
  // the update that shows it again.
  auto& nitrous = root.addComponent<NitrousGauge>();
  Slider& gauge = slider(engine, {.name = "NitrousGauge", .parent = &root, .at = {-720, -480}, .active = false,
                                  .pin = Pin::BottomLeft, .size = {300, 26}},
                         0, 100, 100);
  image(engine, {.name = "NitrousIcon", .parent = &gauge.gameObject(), .at = {-185, 0}, .size = {48, 48}, .icon = "nitrous"})
      .setColor({0.4f, 0.8f, 1, 1});
  nitrous.gauge = gauge;
  nitrous.note = caption(engine, {.name = "NitrousNote", .parent = &root, .at = {0, -300}, .active = false, .size = {900, 60}},
                         "NitrousNeedsUpgradeText", kCaptionSize);

  GameObject& popups = widget(engine, {.name = "NearMissPopups", .parent = &root, .at = {0, 100}, .size = {400, 100}});
  popups.addComponent<KB_DynamicScoreDisplayer>().scoreText =
      &label(engine, {.name = "NearMissPopup", .parent = &popups, .size = {400, 110}}, "+0", 96);

  // A press is wired by target and operation name, so these strings have to stay in step with the
  // names the controller and the camera answer to.
  button(engine, {.name = std::string(buttons::kPause), .parent = &root, .at = {-860, 380}, .pin = Pin::TopLeft, .size = {150, 72},
                  .caption = "PauseButtonText", .icon = "pause"},
         controller, "Paused");
  button(engine, {.name = std::string(buttons::kChangeCamera), .parent = &root, .at = {830, 480}, .pin = Pin::TopRight, .size = {200, 72},
                  .caption = "CameraText", .icon = "camera"},
         camera, "ChangeCamera");
  return *root.getComponent<Canvas>();
}

// One row of the results screen: it slides in after `after`; its number counts up when `counted`.
struct Row {
  KB_ButtonSlideAnimation* slide;
  Text* number;
};

// Builds caption and number under one row object, so the slide moves both. The after argument is
// the slide this one waits for, null for the first row. The returned slide is handed to the next
// call, and the number goes into the panel.
Row resultRow(Engine& engine, GameObject& content, const char* rowName, std::string caption, float y,
              KB_ButtonSlideAnimation* after, SlideFrom from, bool counted) {
  GameObject& row = widget(engine, {.name = rowName, .parent = &content, .at = {0, y}});
  auto& slide = row.addComponent<KB_ButtonSlideAnimation>();
  slide.slideFrom = from;
  slide.playWhenThisEnds = after;
  label(engine, {.name = std::string(rowName) + "Caption", .parent = &row, .at = {-170, 0}, .size = {400, 50}}, std::move(caption),
        kSmallSize)
      .setAlignment(TextAlignment::Left);
  Text& number = label(engine, {.name = std::string(rowName) + "Value", .parent = &row, .at = {200, 0}, .size = {260, 50}}, "0",
                       kCaptionSize);
  number.setAlignment(TextAlignment::Right);
  if (counted) number.gameObject().addComponent<KB_CountAnimation>();
  return {&slide, &number};
}

// The results have three levels: the canvas, the panel object with its game over and experience
// components, and the content that holds what the player sees. Of these the content alone starts
// inactive, so the components above it are not switched off with it.
Canvas& buildResults(Engine& engine, KB_GamePlayHandler& controller) {
  GameObject& root = canvas(engine, kGameoverCanvasName);
  GameObject& results = scenes::panel(engine, {.name = kResultsPanelName, .parent = &root});
  auto& panel = results.addComponent<KB_GameOverPanel>();
  GameObject& content = scenes::panel(engine, {.name = "ResultsContent", .parent = &results, .active = false});
  // The results stand on a card over the dimmed road.
  content.getComponent<Image>()->setColor({0.02f, 0.03f, 0.07f, 0.55f});
  image(engine, {.name = "ResultsCard", .parent = &content, .at = {0, -10}, .size = {760, 1000}}).setColor({0.07f, 0.1f, 0.18f, 0.92f});
  panel.content = content;
  controller.gameovertext = &label(engine, {.name = "ResultCaption", .parent = &content, .at = {0, 440}, .size = {720, 80}}, "",
                                   kTitleSize);

  struct Line {
    const char* rowName;
    const char* caption;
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
  // Chains the rows: each waits for the slide of the one before, and the sides alternate. With 11
  // rows 60 apart the first stands at 350 and the last at 350 - 600 = -250, which leaves room for
  // the experience row at -380.
  KB_ButtonSlideAnimation* previous = nullptr;
  float y = 350;
  bool fromLeft = true;
  for (const Line& line : kLines) {
    const Row row = resultRow(engine, content, line.rowName, line.caption, y, previous,
                              fromLeft ? SlideFrom::Left : SlideFrom::Right, line.counted);
    panel.*line.field = row.number;
    previous = row.slide;
    y -= 60;
    fromLeft = !fromLeft;
  }

  auto& exp = results.addComponent<TQ_ExpSystem>();
  exp.expLevelLimits = loadExperienceThresholds();
  GameObject& expRow = widget(engine, {.name = "ExpRow", .parent = &content, .at = {0, -380}});
  auto& expSlide = expRow.addComponent<KB_ButtonSlideAnimation>();
  expSlide.slideFrom = SlideFrom::Buttom;
  // By now previous is the last row's slide, so the experience bar comes in after the number rows.
  expSlide.playWhenThisEnds = previous;
  exp.expSlider = &slider(engine, {.name = "ExpSlider", .parent = &expRow, .at = {40, 0}, .size = {480, 26}}, 0, 1, 0);
  exp.expText = &label(engine, {.name = "ExpCaption", .parent = &expRow, .at = {0, 44}, .size = {700, 44}}, "", kSmallSize);
  exp.expLvlText = &label(engine, {.name = "ExpLevel", .parent = &expRow, .at = {-280, 0}, .size = {100, 50}}, "0", kCaptionSize);
  return *root.getComponent<Canvas>();
}

// Builds the pause menu on its own canvas. PausePanel is on an object beside the menu, not inside
// it, since the menu starts inactive and the panel must not be switched off with it. Needs
// buildResults to have run, because it looks up the results panel by name.
void buildPause(Engine& engine, KB_GamePlayHandler& controller, GameObject& camera) {
  GameObject& root = canvas(engine, "PauseCanvas");
  GameObject& menu = panel(engine, {.name = "PauseMenu", .parent = &root, .active = false});
  // While paused only: the dimming of the frozen race and the title; the results have their own.
  GameObject& pausedOnly = panel(engine, {.name = "PauseDim", .parent = &menu});
  pausedOnly.getComponent<Image>()->setColor({0.02f, 0.03f, 0.07f, 0.4f});
  auto& pause = engine.createObject("PausePanel", &root).addComponent<PausePanel>();
  pause.pausedOnly = pausedOnly;
  pause.pauseMenu = menu;
  pause.raceController = &controller;
  // Without a results panel the field stays empty and the menu is still built. The content is
  // handed over rather than the panel, as the content is the part that starts hidden.
  if (GameObject* results = engine.find(kResultsPanelName)) {
    if (auto* over = results->getComponent<KB_GameOverPanel>()) pause.resultsScreen = over->content;
  }
  // The panel binds these when it wakes. The game over shows this menu beside the results card in the
  // middle, so its buttons stand at the left edge and the options at the right.
  caption(engine, {.name = "PauseTitle", .parent = &pausedOnly, .at = {-700, 200}, .pin = Pin::Left, .size = {300, 80}}, "PauseText",
          kTitleSize);
  constexpr Vector2 kSize{300, 84};
  pause.resumeButton = &button(engine, {.name = std::string(buttons::kResume), .parent = &menu, .at = {-700, 90}, .pin = Pin::Left,
                                        .size = kSize, .caption = "ResumeText", .icon = "current"});
  pause.restartButton = &button(engine, {.name = std::string(buttons::kRestart), .parent = &menu, .at = {-700, -20}, .pin = Pin::Left,
                                         .size = kSize, .caption = "RestartText", .icon = "next"});
  pause.mainMenuButton = &button(engine, {.name = std::string(buttons::kMainMenu), .parent = &menu, .at = {-700, -130}, .pin = Pin::Left,
                                          .size = kSize, .caption = "MainMenuText", .icon = "back"});

  GameObject& options = panel(engine, {.name = "Options", .parent = &menu});
  auto& screen = options.addComponent<OptionsScreen>();
  screen.raceCamera = camera;
  // withLanguage stays false, so five rows are built. A step of 130 holds a button and its label:
  // in the first row the button fills y 238 to 162 and the state label 162 to 126, and the next
  // button begins at 108.
  buildOptionRows(engine, screen, {.parent = &options, .firstButton = {740, 200}, .step = 130, .pin = Pin::Right,
                                   .buttonSize = {300, 76}, .stateOffset = {0, -56}, .stateSize = {300, 36}});
}

// The settings object is shared, so an effect set earlier is kept and nothing is loaded again. A
// failed load is logged and leaves the field empty; the scene is still built.
void ensureExplosionEffect() {
  GameSettings& settings = GameSettings::instance();
  if (settings.explosionEffect) return;
  settings.explosionEffect = Resources::load("effects/Explosion").object;
  if (!settings.explosionEffect) logError("scenes: the game settings have no explosion effect");
}

}  // namespace

void buildRaceScene(Engine& engine, const RaceSceneContent& scene) {
  ensureExplosionEffect();
  buildLighting(engine, scene);

  GameObject& cameraObject = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera", .localPosition = {0, 3, -10}});
  cameraObject.addComponent<Camera>();
  KB_CarCamera& carCamera = cameraObject.addComponent<KB_CarCamera>();
  engine.create(ObjectDef{.name = std::string(KB_CarCamera::kMirrorsName)}).addComponent<Camera>();

  GameObject& controllerObject = engine.createObject(kRaceControllerName);
  auto& controller = controllerObject.addComponent<KB_GamePlayHandler>();
  // The same value that chose the weather objects in buildLighting, so the controller and the look
  // of the scene agree.
  controller.dayOrNight = scene.lighting;
  controller.spawnLocation = engine.create(ObjectDef{.name = kSpawnLocationName, .localPosition = {kSpawnX, 0.5f, kSpawnZ}});
  // The finish takes its name from KB_PlayerHandler's constant, so the name is kept in one place.
  // Its volume is a trigger, so a car drives through it rather than into it.
  GameObject& finish = engine.create(ObjectDef{.name = std::string(KB_PlayerHandler::kFinishName),
                                               .localPosition = {0, KB_GamePlayHandler::kFinishHeight, kFinishStartZ}});
  auto& finishVolume = finish.addComponent<BoxCollider>();
  finishVolume.setSize(kFinishSize);
  finishVolume.setTrigger(true);
  controller.Finish = finish;

  buildRoad(engine, scene);
  // The pool takes the controller's object, so the controller is created before it; the link back
  // is set here.
  controller.trafficPooling = &buildTraffic(engine, scene, controllerObject);
  controller.gameplayCanvas = &buildHud(engine, controller, carCamera);
  controller.gameoverCanvas = &buildResults(engine, controller);
  // Both this and the pause menu depend on the results built just above: the ads reach them
  // through gameoverCanvas, the pause menu through the panel's name. Moved earlier, the ads would
  // log an error and add nothing, and the pause menu would have no resultsScreen.
  buildRaceAds(engine, controller);
  buildPause(engine, controller, cameraObject);
  buildOnlineRace(engine, controller);
}

}  // namespace nm::scenes

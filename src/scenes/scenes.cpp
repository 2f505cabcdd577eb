#include "scenes/scenes.h"

#include <algorithm>

#include "garage/car_models.h"
#include "platform/adbridge/ad_kit.h"
#include "platform/core/engine.h"
#include "platform/render/light.h"
#include "race/kb_bomb.h"
#include "race/kb_player_handler.h"
#include "race/road_models.h"
#include "race/traffic_models.h"
#include "scenes/menu_scene.h"
#include "scenes/race_scene.h"
#include "scenes/scene_content.h"

namespace nm {
namespace {

constexpr float kBombLightRange = 6;

// The bomb signal of every car: a dark red roof lamp that carries the signal, so the signal drives this
// lamp and not the car's head or brake lights.
void addBombLight(GameObject& car) {
  GameObject& lamp =
      car.engine().create(ObjectDef{.name = "Bomb Light", .parent = &car, .localPosition = {0, 1.8f, 0}});
  Light& light = lamp.addComponent<Light>();
  light.setColor(Color::red());
  light.setIntensity(0);
  light.setRange(kBombLightRange);
  lamp.addComponent<KB_Bomb>();
}

// The steps every car asset gets are process-wide; add them once.
void addCarSteps() {
  static bool added = false;
  if (added) return;
  added = true;
  addPlayerHandlerToCars();
  addCarBehaviours(addBombLight);
}

}  // namespace

void registerScenes(Engine& engine) {
  addCarSteps();
  registerCarModels();
  registerTrafficModels();
  registerRoadModels();
  registerAdKit();

  SceneRegistry& registry = engine.scenes();
  registry.add(kMenuSceneBuildIndex, std::string(kMenuSceneName), scenes::buildMenuScene);
  const std::vector<scenes::RaceSceneContent> races = scenes::loadRaceScenes();
  for (int build = kFirstRaceSceneBuildIndex; build <= kLastRaceSceneBuildIndex; ++build) {
    const auto found = std::find_if(races.begin(), races.end(), [build](const auto& r) { return r.build == build; });
    // A scene the content leaves out is still there, lit as a plain day.
    scenes::RaceSceneContent scene;
    if (found != races.end()) {
      scene = *found;
    } else {
      scene.build = build;
      scene.name = "Race " + std::to_string(build);
    }
    registry.add(build, scene.name, [scene](Engine& e) { scenes::buildRaceScene(e, scene); });
  }
}

}  // namespace nm

#pragma once
// A race scene, build numbers 1..9: the race controller with the player's spawn point and the finish
// trigger, the endless road with its barrier guards, the traffic pool, the HUD and results canvases, the
// pause panel with the options, the race camera with the mirrors, and the scene's light.

#include "scenes/scene_content.h"

namespace nm {
class Engine;
}

namespace nm::scenes {

// Object names that the scene reader and tests look up.
inline constexpr const char* kRaceControllerName = "GamePlayHandler";
inline constexpr const char* kSpawnLocationName = "SpawnLocation";
inline constexpr const char* kGameplayCanvasName = "GameplayCanvas";
inline constexpr const char* kGameoverCanvasName = "GameoverCanvas";
inline constexpr const char* kResultsPanelName = "ResultsPanel";
inline constexpr const char* kSunName = "Directional Light";

// Where the player car starts: the right-hand inner lane, at the road's start.
inline constexpr float kSpawnX = 1.75f;
inline constexpr float kSpawnZ = 0;

void buildRaceScene(Engine& engine, const RaceSceneContent& scene);

}  // namespace nm::scenes

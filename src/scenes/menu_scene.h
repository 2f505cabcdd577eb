#pragma once
// The menu scene, build number 0: the showroom with its camera, the eleven panels and their buttons, the
// offers, the loading panel and the small menu behaviours.

namespace nm {
class Engine;
}

namespace nm::scenes {

// Object names that the scene reader and tests look up.
inline constexpr const char* kMenuHandlerName = "MenuHandler";
inline constexpr const char* kCarSpawnLocationName = "CarSpawnLocation";

void buildMenuScene(Engine& engine);

}  // namespace nm::scenes

#pragma once
// The game's scenes by build number: 0 the menu scene "MainMenu", 1..9 the race scenes named in
// data/scenes/race_scenes.json. Registering also registers the content assets (cars, wheels, effects,
// traffic and road models) and the steps that every car asset gets, so call it before the catalogues are
// first read.

#include <string_view>

namespace nm {

class Engine;

inline constexpr int kMenuSceneBuildIndex = 0;
inline constexpr std::string_view kMenuSceneName = "MainMenu";
inline constexpr int kFirstRaceSceneBuildIndex = 1;
inline constexpr int kLastRaceSceneBuildIndex = 9;

void registerScenes(Engine& engine);

}  // namespace nm

#pragma once
// What the scene builders read from data/scenes/: the menu's price list and choices, the experience
// thresholds and the look of each race scene. A missing or bad member is logged and keeps the default.

#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "race/kb_game_play_handler.h"

namespace nm::scenes {

struct MenuContent {
  // The "元" price of each car by showroom index.
  std::vector<int> moneys;
  // Metres; one time-attack button per entry.
  std::vector<int> timeAttackDistances{1000, 3000, 5000};
  // Sprite names of the loading panel's random picture.
  std::vector<std::string> loadingPictures;
};

struct RaceSceneContent {
  int build = 0;
  std::string name;
  KB_GamePlayHandler::DayOrNight lighting = KB_GamePlayHandler::DayOrNight::Day;
  Color sun = Color::white();
  float intensity = 1;
  Vector3 sunAngles{50, -30, 0};
  // Road models in chain order, by name; empty: every model of the road content.
  std::vector<std::string> roads;
  // Copies per traffic model name, 0..kMaxTrafficCopies; a model not named keeps its content count.
  std::map<std::string, int> traffic;
};

// A scene's pool is simulated every step: far more copies than any road holds would stall the race.
inline constexpr int kMaxTrafficCopies = 50;

inline constexpr const char* kMenuContentPath = "scenes/menu";
inline constexpr const char* kExperienceContentPath = "scenes/experience";
inline constexpr const char* kRaceScenesContentPath = "scenes/race_scenes";

MenuContent loadMenuContent();
std::vector<int> loadExperienceThresholds();
// Sorted by build number; entries outside 1..9 or repeated are logged and left out.
std::vector<RaceSceneContent> loadRaceScenes();

}  // namespace nm::scenes

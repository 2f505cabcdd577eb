/*
 * Turns JSON content into the values the scene builders use. Each loader parses its document
 * through loadJson, then takes members out with readArray or, for one race entry, readRaceScene.
 * Trouble is kept as small as possible: a bad array leaves its default in place, a bad race entry
 * costs that one scene, and an unreadable document gives the defaults or an empty list.
 */
#include "scenes/scene_content.h"

#include <algorithm>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "scenes/scenes.h"

namespace nm::scenes {
namespace {

using Json = nlohmann::json;

// Gives a document only when its root is an object, so callers can look up members without testing
// the type again. The path comes without an extension.
std::optional<Json> loadJson(std::string_view path) {
  const Asset asset = Resources::load(path);
  if (!asset.text) {
    logError("scenes: no content file " + std::string(path) + ".json");
    return std::nullopt;
  }
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // either, so the one test below catches bad syntax and a wrong root alike.
  Json json = Json::parse(asset.text->text, nullptr, false);
  if (!json.is_object()) {
    logError("scenes: " + std::string(path) + ".json is not a JSON object");
    return std::nullopt;
  }
  return json;
}

// Fills out entirely or not at all. With a default of {1000, 3000, 5000}, the member [500, "x"]
// leaves all three, while [] replaces them with an empty list. A missing member returns without a
// log line.
template <class T>
void readArray(const Json& object, const char* member, std::vector<T>& out, std::string_view source) {
  const auto found = object.find(member);
  if (found == object.end()) return;
  std::vector<T> values;
  if (!found->is_array()) {
    logError("scenes: " + std::string(source) + ": " + member + " is not an array");
    return;
  }
  for (const Json& value : *found) {
    try {
      values.push_back(value.get<T>());
    } catch (const Json::exception&) {
      logError("scenes: " + std::string(source) + ": " + member + " holds a bad entry");
      return;
    }
  }
  // Reached only when each entry has converted, so a half-read list never gets out.
  out = std::move(values);
}

// Reads red, green and blue and fixes alpha at 1. [1, 0.5] gives the fallback, and so does a
// fourth part that is not a number; a numeric fourth part is ignored.
Color colorOf(const Json& value, Color fallback) {
  if (!value.is_array() || value.size() < 3) return fallback;
  for (const Json& part : value) {
    if (!part.is_number()) return fallback;
  }
  return Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
}

// The match is exact, so "day" gives nullopt and the caller can log it.
std::optional<KB_GamePlayHandler::DayOrNight> lightingOf(std::string_view name) {
  using L = KB_GamePlayHandler::DayOrNight;
  if (name == "Day") return L::Day;
  if (name == "Night") return L::Night;
  if (name == "Rainy") return L::Rainy;
  if (name == "Snowy") return L::Snowy;
  return std::nullopt;
}

// Starts from the struct's defaults and overwrites what the entry gives. A wrongly typed build,
// name, lighting or intensity throws, and loadRaceScenes then drops the whole scene. A missing
// build becomes 0, which the range check there refuses.
RaceSceneContent readRaceScene(const Json& entry, const std::string& where) {
  RaceSceneContent scene;
  scene.build = entry.value("build", 0);
  scene.name = entry.value("name", std::string());
  if (const auto lighting = lightingOf(entry.value("lighting", std::string("Day")))) {
    scene.lighting = *lighting;
  } else {
    logError(where + ": unknown lighting; the scene is lit as Day");
  }
  if (const auto sun = entry.find("sun"); sun != entry.end()) scene.sun = colorOf(*sun, scene.sun);
  scene.intensity = entry.value("intensity", scene.intensity);
  // An array of another length is passed over, but three entries that are not all numbers throw
  // and cost the scene.
  if (const auto angles = entry.find("sunAngles"); angles != entry.end() && angles->is_array() && angles->size() == 3) {
    scene.sunAngles = {(*angles)[0].get<float>(), (*angles)[1].get<float>(), (*angles)[2].get<float>()};
  }
  readArray(entry, "roads", scene.roads, where);
  if (const auto traffic = entry.find("traffic"); traffic != entry.end() && traffic->is_object()) {
    for (const auto& [model, count] : traffic->items()) {
      // Read as a wide integer first, so that a huge count is refused rather than wrapped.
      if (count.is_number_integer() && count.get<long long>() >= 0 && count.get<long long>() <= kMaxTrafficCopies) {
        scene.traffic[model] = count.get<int>();
      } else {
        logError(where + ": traffic." + model + " must be a whole number in 0.." + std::to_string(kMaxTrafficCopies) +
                 "; the model keeps its content count");
      }
    }
  }
  return scene;
}

}  // namespace

MenuContent loadMenuContent() {
  MenuContent content;
  const auto json = loadJson(kMenuContentPath);
  if (!json) return content;
  readArray(*json, "moneys", content.moneys, kMenuContentPath);
  readArray(*json, "timeAttackDistances", content.timeAttackDistances, kMenuContentPath);
  readArray(*json, "loadingPictures", content.loadingPictures, kMenuContentPath);
  return content;
}

std::vector<int> loadExperienceThresholds() {
  std::vector<int> limits;
  if (const auto json = loadJson(kExperienceContentPath)) readArray(*json, "expLevelLimits", limits, kExperienceContentPath);
  return limits;
}

std::vector<RaceSceneContent> loadRaceScenes() {
  std::vector<RaceSceneContent> scenes;
  const auto json = loadJson(kRaceScenesContentPath);
  if (!json) return scenes;
  const auto list = json->find("scenes");
  if (list == json->end() || !list->is_array()) {
    logError(std::string("scenes: ") + kRaceScenesContentPath + ".json has no scenes array");
    return scenes;
  }
  std::set<int> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string where = std::string(kRaceScenesContentPath) + ".json: scenes[" + std::to_string(i) + "]";
    const Json& entry = (*list)[i];
    if (!entry.is_object()) {
      logError(where + ": expected an object");
      continue;
    }
    RaceSceneContent scene;
    try {
      scene = readRaceScene(entry, where);
    } catch (const Json::exception& e) {
      logError(where + ": " + e.what());
      continue;
    }
    // The insert runs last, so only a number within range is claimed, and the first readable entry
    // with it wins. An entry that threw above has claimed nothing.
    if (scene.build < kFirstRaceSceneBuildIndex || scene.build > kLastRaceSceneBuildIndex || !seen.insert(scene.build).second) {
      logError(where + ": build number " + std::to_string(scene.build) + " is outside 1..9 or repeated");
      continue;
    }
    if (scene.name.empty()) scene.name = "Race " + std::to_string(scene.build);
    scenes.push_back(std::move(scene));
  }
  // Build numbers are unique by now, so the order does not depend on the file's.
  std::sort(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a.build < b.build; });
  return scenes;
}

}  // namespace nm::scenes

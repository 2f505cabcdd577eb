/*
 * Loads the scene, menu and experience content and checks it twice over: as shipped, and from a
 * temporary folder holding deliberately bad entries. The folder fixture swaps the content root
 * held by Resources, which every loader reads through, so it must outlive the loads made against
 * it. The last test then plays the shipped races with an autopilot, averages the traffic ahead of
 * the camera, and compares those averages with fixed ranges and between scenes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "foundation/prefs_keys.h"
#include "game_fixture.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/settings/prefs.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_traffic_pooling.h"
#include "scenes/scene_content.h"
#include "scenes/scenes.h"

namespace nm::scenes {
namespace {

// A content folder of its own for one test; the shipped one comes back afterwards.
class ContentFolder {
public:
  // The old root is read before it is replaced. The object's address goes into the folder name, so
  // two fixtures alive together in one process get different folders.
  ContentFolder() : previous_(Resources::contentRoot()) {
    root_ = std::filesystem::temp_directory_path() /
            ("nearmiss_scenes_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(root_ / "scenes");
    Resources::setContentRoot(root_);
  }
  // The root is put back before the folder is deleted, so Resources never points at a missing
  // directory.
  ~ContentFolder() {
    Resources::setContentRoot(previous_);
    std::filesystem::remove_all(root_);
  }
  // A copy would delete the folder and reset the root a second time.
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  // The path is relative to the root and has no extension. The temporary stream closes at the end
  // of the statement, so the text is on disk before the next load.
  void write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }

private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

TEST(SceneContent, ShippedContentDescribesNineScenesAndTheThresholds) {
  const auto scenes = loadRaceScenes();
  ASSERT_EQ(scenes.size(), 9u);
  for (std::size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(scenes[i].build, static_cast<int>(i) + 1);
  EXPECT_EQ(loadExperienceThresholds().size(), 23u);
  const MenuContent menu = loadMenuContent();
  EXPECT_GE(menu.moneys.size(), 13u);
  EXPECT_FALSE(menu.timeAttackDistances.empty());
}

TEST(SceneContent, BadEntriesAreLoggedAndLeftOut) {
  ContentFolder folder;
  // Only the first entry survives. A bad traffic count drops just that car type and keeps the
  // scene, while a repeated or outside build, a build that is no number, or an unknown lighting
  // costs the whole entry.
  folder.write("scenes/race_scenes", R"({"scenes": [
      {"build": 2, "name": "Good", "lighting": "Night", "traffic": {"Sedan": 3, "Van": -1, "Bus": 100000, "Truck": 1e6}},
      {"build": 2, "name": "Repeated"},
      {"build": 10, "name": "Outside"},
      {"build": "three"},
      {"build": 1, "lighting": "Foggy", "sunAngles": [1, "x", 3]},
      7]})");
  folder.write("scenes/menu", R"({"moneys": [1, "two", 3]})");
  LogCapture log;
  const auto scenes = loadRaceScenes();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].name, "Good");
  EXPECT_EQ(scenes[0].lighting, KB_GamePlayHandler::DayOrNight::Night);
  EXPECT_EQ(scenes[0].traffic.count("Sedan"), 1u);
  EXPECT_EQ(scenes[0].traffic.count("Van"), 0u);
  EXPECT_EQ(scenes[0].traffic.count("Bus"), 0u);
  EXPECT_EQ(scenes[0].traffic.count("Truck"), 0u);
  // The index is the entry's position in the file's array, 0 here, not its build number, 2.
  EXPECT_TRUE(log.containsError("scenes/race_scenes.json: scenes[0]: traffic.Bus must be a whole number in 0..50"));
  EXPECT_TRUE(log.containsError("traffic.Truck must be a whole number in 0..50"));
  EXPECT_TRUE(log.containsError("repeated"));
  EXPECT_TRUE(log.containsError("unknown lighting"));

  // One bad element empties the whole list: the result is not 1 and 3.
  EXPECT_TRUE(loadMenuContent().moneys.empty());
  EXPECT_TRUE(log.containsError("moneys"));
  // The folder has no experience file, so this covers the missing file.
  EXPECT_TRUE(loadExperienceThresholds().empty());
  EXPECT_TRUE(log.containsError("scenes/experience"));
}

// Mean number of traffic cars on the 300 m of road ahead of the camera in an expert's race in the scene,
// one sample every half second from the release on, for a minute or until the race ends.
float meanTrafficAhead(int build, KB_GamePlayHandler::Mode mode) {
  testing::Game game(build, [mode] { Prefs::setInt(keys::kSelectedModeIndex, static_cast<int>(mode)); });
  auto* race = game.engine.findObjectOfType<KB_GamePlayHandler>();
  if (!race || !race->player || !race->trafficPooling) return -1;
  const auto* handler = race->player->getComponent<KB_PlayerHandler>();
  auto& pilot = race->player->addComponent<Autopilot>();
  pilot.lanes.clear();
  for (const auto& lane : race->trafficPooling->lines) pilot.lanes.push_back(lane->transform().position().x);
  if (!handler || !game.runUntil([&] { return race->gameStarted; }, 10)) return -1;
  int total = 0, samples = 0;
  // 120 samples of 25 frames make 3000 frames, the full minute at 50 frames a second.
  for (; samples < 120 && !handler->gameOver; ++samples) {
    game.runFrames(25);
    total += race->trafficPooling->carsAhead(0, 300);
  }
  // Too short a race measures only the first placement.
  return samples >= 20 ? static_cast<float>(total) / static_cast<float>(samples) : -1;
}

TEST(SceneContent, ShippedTrafficIsDenseInEveryScene) {
  using Mode = KB_GamePlayHandler::Mode;
  struct Range {
    Mode mode;
    float low, high;
  };
  for (const Range range : {Range{Mode::OneWay, 16, 24}, Range{Mode::TwoWay, 12, 20}}) {
    // Filled anew for each mode, so one-way and two-way averages are never compared with each
    // other.
    std::map<int, float> byScene;
    for (int build = kFirstRaceSceneBuildIndex; build <= kLastRaceSceneBuildIndex; ++build) {
      SCOPED_TRACE("scene " + std::to_string(build) + (range.mode == Mode::OneWay ? " one way" : " two way"));
      const float cars = meanTrafficAhead(build, range.mode);
      EXPECT_GE(cars, range.low);
      EXPECT_LE(cars, range.high);
      byScene[build] = cars;
    }
    // The city is the densest scene, a night one lighter than any by day.
    const std::vector<RaceSceneContent> scenes = loadRaceScenes();
    for (const RaceSceneContent& scene : scenes) {
      for (const RaceSceneContent& other : scenes) {
        // Both references point into the same vector, so comparing addresses skips the scene
        // itself. As the test is strict, two scenes named City... could never both pass.
        if (scene.name.starts_with("City") && &other != &scene) {
          EXPECT_GT(byScene[scene.build], byScene[other.build]) << other.name;
        }
        if (scene.lighting == KB_GamePlayHandler::DayOrNight::Night && other.lighting == KB_GamePlayHandler::DayOrNight::Day) {
          EXPECT_LT(byScene[scene.build], byScene[other.build]) << scene.name << " beside " << other.name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nm::scenes

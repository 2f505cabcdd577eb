#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "scenes/scene_content.h"

namespace nm::scenes {
namespace {

// A content folder of its own for one test; the shipped one comes back afterwards.
class ContentFolder {
public:
  ContentFolder() : previous_(Resources::contentRoot()) {
    root_ = std::filesystem::temp_directory_path() /
            ("nearmiss_scenes_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(root_ / "scenes");
    Resources::setContentRoot(root_);
  }
  ~ContentFolder() {
    Resources::setContentRoot(previous_);
    std::filesystem::remove_all(root_);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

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
  EXPECT_TRUE(log.containsError("scenes/race_scenes.json: scenes[0]: traffic.Bus must be a whole number in 0..50"));
  EXPECT_TRUE(log.containsError("traffic.Truck must be a whole number in 0..50"));
  EXPECT_TRUE(log.containsError("repeated"));
  EXPECT_TRUE(log.containsError("unknown lighting"));

  EXPECT_TRUE(loadMenuContent().moneys.empty());
  EXPECT_TRUE(log.containsError("moneys"));
  EXPECT_TRUE(loadExperienceThresholds().empty());
  EXPECT_TRUE(log.containsError("scenes/experience"));
}

}  // namespace
}  // namespace nm::scenes

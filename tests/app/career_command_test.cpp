// The career subcommand end to end: the real menu and race scenes, driven through their buttons.

#include <gtest/gtest.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "command_runner.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Each run is a command of its own, but all runs of a test share one data folder, so progress made
// by one is what the next one finds. Each test starts with a new, empty folder.
class CareerCommandTest : public ::testing::Test {
protected:
  // Seed 1 drives races that win the first mission, as most seeds do: these tests are about what a win
  // records, not about how often the autopilot wins.
  test::CommandOutcome run(std::vector<std::string> args, std::string lang = "", std::uint32_t seed = 1) {
    return test::runCommand(app::addCareerCommand,
                            app::AppOptions{.seed = seed, .dataDir = dir_.path().string(), .lang = std::move(lang)},
                            std::move(args));
  }
  // For runs that must succeed: it checks the exit code and gives back the printed JSON. Runs that
  // are expected to fail go through run() instead.
  nlohmann::json play(std::vector<std::string> args) {
    const auto outcome = run(std::move(args));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return nlohmann::json::parse(outcome.out);
  }
  // Opens the store anew for each read, so it sees what the last command left. The default of -1
  // tells a missing key from a stored 0.
  int stored(const char* key) { return openInstallationSettings(dir_.path())->getInt(key, -1); }
  testing::TempDir dir_;
};

TEST_F(CareerCommandTest, TheFirstMissionIsWonOnceAndThenReplayedForAnEighth) {
  // Without a number the command plays the current mission, which is mission 0 in an empty folder.
  const auto first = play({"career", "play", "--json"});
  EXPECT_EQ(first.at("mission").get<int>(), 0);
  EXPECT_EQ(first.at("caption").get<std::string>(), "你赢了分数是");
  EXPECT_EQ(first.at("bonus").get<int>(), 500);
  EXPECT_EQ(first.at("CarrierLevel").at("before").get<int>(), 0);
  EXPECT_EQ(first.at("CarrierLevel").at("after").get<int>(), 1);

  const auto replay = play({"career", "play", "0", "--json"});
  EXPECT_TRUE(replay.at("won").get<bool>());
  // Integer division: 500 / 8 is 62. The replay also leaves CarrierLevel at 1, because the mission
  // was already won.
  EXPECT_EQ(replay.at("bonus").get<int>(), 500 / 8);
  EXPECT_EQ(replay.at("CarrierLevel").at("after").get<int>(), 1);
  // The coins gained must equal the reported money, and that money already includes the bonus, as
  // the lower bound of 62 shows.
  EXPECT_EQ(replay.at("coins").at("after").get<int>() - replay.at("coins").at("before").get<int>(),
            replay.at("money").get<int>());
  EXPECT_GE(replay.at("money").get<int>(), 500 / 8);
}

TEST_F(CareerCommandTest, ATimeAttackPutBackOnTheRoadPastItsFinishLineIsWonThere) {
  // On seed 8 the put-back step carries the car over the line of the first mission's 1 km.
  const auto outcome = run({"career", "play", "0", "--json"}, "", 8);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto result = nlohmann::json::parse(outcome.out);
  EXPECT_TRUE(result.at("won").get<bool>());
  // The race must end just past the line at 1 km. A finish noticed only later would show a longer
  // distance.
  EXPECT_LT(result.at("km").get<double>(), 1.1);
}

TEST_F(CareerCommandTest, ALockedOrUnknownMissionExitsOneAndChangesNothing) {
  play({"career", "play", "0", "--json"});
  // Opening the career screen selects the current mission.
  ASSERT_EQ(run({"career"}).exitCode, 0);
  // Read after the career screen was opened, since opening it writes the selection. Otherwise that
  // change would look like one made by a refused mission.
  const int lastLevel = stored("CarrierLastLevel");
  const int coins = stored("Currency");
  // After one win mission 5 is still locked, while 25 and -1 lie just outside the valid range of 0
  // to 24.
  for (const char* mission : {"5", "25", "-1"}) {
    const auto refused = run({"career", "play", mission});
    EXPECT_EQ(refused.exitCode, 1) << mission;
    EXPECT_FALSE(refused.err.empty()) << mission;
  }
  EXPECT_NE(run({"career", "play", "5"}, "en").err.find("mission 5 is locked"), std::string::npos);
  EXPECT_EQ(stored("CarrierLevel"), 1);
  EXPECT_EQ(stored("CarrierLastLevel"), lastLevel);
  EXPECT_EQ(stored("Currency"), coins);
}

TEST_F(CareerCommandTest, TheListShowsEveryMissionWithItsStateInTheChosenLanguage) {
  play({"career", "play", "0", "--json"});
  const auto listed = nlohmann::json::parse(run({"career", "--json"}).out);
  const auto& missions = listed.at("missions");
  ASSERT_EQ(missions.size(), 25u);
  EXPECT_EQ(missions[0].at("state"), "completed");
  // A completed mission lists what a replay would pay, 62, not the 500 of its first win.
  EXPECT_EQ(missions[0].at("bonus").get<int>(), 62);
  EXPECT_EQ(missions[0].at("title"), "计时挑战");
  EXPECT_EQ(missions[1].at("state"), "current");
  EXPECT_EQ(missions[24].at("state"), "locked");
  EXPECT_EQ(missions[0].at("description").size(), 4u);

  const auto english = run({"career"}, "en");
  // The bracketed number is the index that career play takes and counts from 0. The number after
  // it is for reading and counts from 1.
  EXPECT_NE(english.out.find("[0] 1. Time attack [completed] bonus 62"), std::string::npos) << english.out;
  EXPECT_NE(english.out.find("KM/H MIN"), std::string::npos);
  const auto chinese = run({"career"}, "zh");
  EXPECT_NE(chinese.out.find("[1] 2. 连续超车 [当前]"), std::string::npos) << chinese.out;
  EXPECT_NE(chinese.out.find("最低时速 40 公里"), std::string::npos);
  // Listing in English and in Chinese leaves the stored language at 0. A missing key would read as
  // -1 here.
  EXPECT_EQ(stored("Language"), 0);
}

}  // namespace
}  // namespace nm

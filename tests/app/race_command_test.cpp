// The race and autoplay subcommands end to end: the real scenes, driven through the menu.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "command_runner.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Runs the race, showroom and autoplay commands against temporary data directories and checks the
// JSON they print. A command leaves its state in the directory, so a later command in the same
// test starts from the coins and cars the earlier one left. Tests that depend on a first launch
// therefore use a directory nothing has run in. The race totals arrive as text under their
// on-screen labels, so they are converted to integers here, and a missing label throws instead of
// counting as zero.
int number(const nlohmann::json& totals, const char* label) { return std::stoi(totals.at(label).get<std::string>()); }

class RaceCommandTest : public ::testing::Test {
protected:
  test::CommandOutcome run(std::vector<std::string> args) {
    return test::runCommand(app::addRaceCommand, app::AppOptions{.seed = 7, .dataDir = dir_.path().string(), .lang = "en"},
                            std::move(args));
  }
  testing::TempDir dir_;
};

TEST_F(RaceCommandTest, EveryModeFinishesWithCoinsThatAreTheSumOfTheirCategories) {
  // The four races share one data directory, so each starts with the coins the previous ones
  // earned. That is why the payout below is checked as the difference between before and after,
  // not as a balance.
  for (const char* mode : {"one-way", "two-way", "time-attack", "bomb"}) {
    const auto outcome = run({"race", "--mode", mode, "--distance", "1000", "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << mode << ": " << outcome.err;
    const auto result = nlohmann::json::parse(outcome.out);
    EXPECT_TRUE(result.at("finished").get<bool>()) << mode;
    const auto& totals = result.at("screen").at("totals");
    // The total must be exactly the sum of the four categories, so a payout credited without a
    // category, or counted in two of them, shows up here.
    const int categories = number(totals, "distance coins") + number(totals, "near-miss coins") +
                           number(totals, "high-speed coins") + number(totals, "oncoming coins");
    EXPECT_EQ(number(totals, "coins"), categories) << mode;
    EXPECT_EQ(result.at("after").at("coins").get<int>() - result.at("before").at("coins").get<int>(),
              number(totals, "coins"))
        << mode;
  }
}

// One way, a race ends only in a crash: past its distance the command steers into the traffic ahead. Seed 9
// once drove 5 km past it, swinging across the car it aimed at.
TEST(RaceCommand, AOneWayRacePastItsDistanceEndsWithinAKilometre) {
  // Each seed gets a new directory, so no race is affected by coins or settings from the one
  // before.
  for (std::uint32_t seed : {9u, 1u, 13u}) {
    testing::TempDir dir;
    const auto outcome = test::runCommand(app::addRaceCommand,
                                          app::AppOptions{.seed = seed, .dataDir = dir.path().string(), .lang = "en"},
                                          {"race", "--mode", "one-way", "--distance", "300", "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << seed << ": " << outcome.err;
    // The race asks for 300 m, so 1.3 km is that distance plus the kilometre allowed for the
    // crash.
    EXPECT_LT(nlohmann::json::parse(outcome.out).at("km").get<float>(), 1.3f) << seed;
  }
}

TEST_F(RaceCommandTest, BadArgumentsAreRefusedClearly) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Car 99 does not exist while car 5 exists but has not been bought, and the two must give
  // different messages. Time attack accepts only certain distances, so 1234 is refused rather than
  // rounded to a near one.
  const std::vector<Case> cases = {
      {{"race", "--mode", "sideways"}, "unknown mode \"sideways\""},
      {{"race", "--mode", "bomb", "--skill", "godlike"}, "unknown skill"},
      {{"race", "--mode", "one-way", "--car", "99"}, "there is no car 99"},
      {{"race", "--mode", "one-way", "--car", "5"}, "is not owned"},
      {{"race", "--mode", "time-attack", "--distance", "1234"}, "no time-attack race over 1234 m"},
  };
  for (const Case& c : cases) {
    const auto outcome = run(c.args);
    EXPECT_NE(outcome.exitCode, 0) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

TEST_F(RaceCommandTest, OnlyACarTheShowroomWouldRaceIsRacedAndUnderItsOwnName) {
  const app::AppOptions options{.seed = 7, .dataDir = dir_.path().string(), .lang = "en"};
  // Opening the showroom first means the first launch is already over when the flag is
  // overwritten. The commands that follow read the same directory.
  ASSERT_EQ(test::runCommand(app::addShowroomCommand, options, {"showroom"}).exitCode, 0);
  // A stored "Owned" other than 1 is not owned to the showroom.
  ASSERT_EQ(test::runCommand(app::addPrefsCommand, options, {"prefs", "set", "BTW N5(Clone)Owned", "--int", "2"}).exitCode, 0);
  const auto shown = nlohmann::json::parse(test::runCommand(app::addShowroomCommand, options, {"showroom", "--car", "1", "--json"}).out);
  EXPECT_FALSE(shown.at("owned").get<bool>());
  // Car 1 is refused for its stored flag and car 99 because there is no such car. Standard output
  // must stay empty even with --json, so a script reading it never gets a result for a race that
  // did not run.
  for (const char* car : {"1", "99"}) {
    const auto refused = run({"race", "--mode", "one-way", "--car", car, "--json"});
    EXPECT_EQ(refused.exitCode, 1) << car;
    EXPECT_TRUE(refused.out.empty()) << car;
  }
  // Car 0 is the counterpart to the refusals: the same directory still races an owned car, and the
  // result must name the car that was asked for.
  const auto raced = run({"race", "--mode", "one-way", "--car", "0", "--distance", "300", "--json"});
  ASSERT_EQ(raced.exitCode, 0) << raced.err;
  EXPECT_EQ(nlohmann::json::parse(raced.out).at("car").at("index").get<int>(), 0);
}

TEST(ShowroomCommand, PrintsTheCarOnShowItsPriceAndTheBalances) {
  testing::TempDir dir;
  const app::AppOptions options{.seed = 1, .dataDir = dir.path().string(), .lang = "en"};
  const auto first = test::runCommand(app::addShowroomCommand, options, {"showroom", "--json"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto shown = nlohmann::json::parse(first.out);
  EXPECT_EQ(shown.at("car").get<int>(), 0);
  EXPECT_TRUE(shown.at("owned").get<bool>());
  EXPECT_EQ(shown.at("coins").get<int>(), 3500);  // the first launch's grant
  // This second launch uses the same directory. Browsing to car 3 shows it with its price and as
  // not owned, so looking at a car does not grant it.
  const auto browsed = nlohmann::json::parse(test::runCommand(app::addShowroomCommand, options, {"showroom", "--car", "3", "--json"}).out);
  EXPECT_EQ(browsed.at("car").get<int>(), 3);
  EXPECT_FALSE(browsed.at("owned").get<bool>());
  EXPECT_FALSE(browsed.at("price").get<std::string>().empty());
}

TEST(AutoplayCommand, ANewPlayerBuysACarAndRacesEveryMode) {
  testing::TempDir dir;
  const auto outcome = test::runCommand(app::addAutoplayCommand, app::AppOptions{.seed = 3, .dataDir = dir.path().string(), .lang = "en"},
                                        {"autoplay", "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto steps = nlohmann::json::parse(outcome.out);
  std::vector<std::string> names;
  for (const auto& s : steps) names.push_back(s.at("step").get<std::string>());
  // Only presence is checked here, not order, so other steps may come between these.
  for (const char* expected : {"first launch", "showroom", "one-way race", "two-way race", "time-attack race", "bomb race", "end"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  // The first two steps are read by position: the session must open with the 3500 coins of a new
  // player, and its second step must report a purchase.
  EXPECT_EQ(steps.front().at("coins").get<int>(), 3500);
  EXPECT_TRUE(steps.at(1).at("bought").get<bool>());

  // Every placement gets a line; the session watches one coin video and doubles one race.
  std::vector<std::string> ads;
  for (const auto& s : steps) {
    // Steps of other kinds need not carry a placement or an event, so the step name is tested
    // before those fields are read; at() would throw on a missing one.
    if (s.at("step") == "ad") ads.push_back(s.at("placement").get<std::string>() + " " + s.at("event").get<std::string>());
  }
  for (const char* expected : {"HomePage shown", "WatchVideoCoin reward-granted", "OpenWin shown",
                               "WatchVideoX2Rewarded reward-granted", "ReturnHomePage shown"}) {
    EXPECT_NE(std::find(ads.begin(), ads.end(), expected), ads.end()) << expected;
  }
  // OpenWin is shown once for each of the four races, one per mode. Counting it catches a
  // placement that is skipped or shown twice, which the presence check above would let through.
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "OpenWin shown"), 4);
  EXPECT_EQ(std::count(names.begin(), names.end(), "coin video"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "double"), 1);
}

}  // namespace
}  // namespace nm

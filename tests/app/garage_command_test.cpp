// The garage and wheel subcommands end to end on a scratch data folder: the real menu scene, its buttons,
// and the stored settings a later command reads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "command_runner.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Each helper call runs a separate command on the same folder, so one call sees another's effect
// through what was stored there. GoogleTest builds a new fixture for each test, which gives each
// its own folder.
class GarageCommandTest : public ::testing::Test {
protected:
  test::CommandOutcome garage(std::vector<std::string> args) { return run(app::addGarageCommand, "garage", std::move(args)); }
  test::CommandOutcome wheel(std::vector<std::string> args) { return run(app::addWheelCommand, "wheel", std::move(args)); }
  test::CommandOutcome prefs(std::vector<std::string> args) { return run(app::addPrefsCommand, "prefs", std::move(args)); }
  // The garage as listed: the label of one item.
  std::string labelOf(const std::string& category, const std::string& item) {
    // Lists the garage afresh on every call, so the label reflects the settings as stored now. An
    // absent item comes back as "(not listed)", which fails a comparison with a readable value.
    const auto listed = nlohmann::json::parse(garage({"--json"}).out);
    for (const auto& entry : listed.at("items")) {
      if (entry.at("category") == category && entry.at("item") == item) return entry.at("label").get<std::string>();
    }
    return "(not listed)";
  }
  int coins() { return nlohmann::json::parse(garage({"--json"}).out).at("car").at("coins").get<int>(); }

  testing::TempDir dir_;

private:
  test::CommandOutcome run(const test::AddCommand& add, const char* name, std::vector<std::string> args) {
    // Callers pass the arguments after the subcommand, and its name is put in front here: {"spin"}
    // becomes {"wheel", "spin"}.
    args.insert(args.begin(), name);
    return test::runCommand(add, app::AppOptions{.seed = 3, .dataDir = dir_.path().string(), .lang = "en"}, std::move(args));
  }
};

TEST_F(GarageCommandTest, ListsTheCarItsBarsAndEveryItemAsTheGarageShowsThem) {
  const auto outcome = garage({"--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto listed = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(listed.at("car").at("index").get<int>(), 0);
  // The starting balance; the later tests subtract their purchases from this figure.
  EXPECT_EQ(listed.at("car").at("coins").get<int>(), 3500);
  ASSERT_EQ(listed.at("bars").size(), 6u);
  for (const auto& bar : listed.at("bars")) {
    EXPECT_NEAR(bar.at("value").get<float>(), bar.at("target").get<float>(), 0.01f) << bar.at("bar");
  }
  std::map<std::string, int> perCategory;
  // The map starts a category at zero on first use, so one missing from the listing fails the
  // counts below as 0.
  for (const auto& entry : listed.at("items")) ++perCategory[entry.at("category").get<std::string>()];
  EXPECT_EQ(perCategory["paint"], 11);
  EXPECT_EQ(perCategory["wheel"], 11);
  EXPECT_EQ(perCategory["upgrade"], 6);
  // From here on the counts are minimums, while the three above are exact.
  EXPECT_GE(perCategory["caliper"], 4);
  EXPECT_GE(perCategory["sticker"], 9);
  EXPECT_GE(perCategory["camber"], 3);
  EXPECT_GE(perCategory["suspension"], 3);
  EXPECT_EQ(labelOf("paint", "White"), "Unlocked");
  EXPECT_EQ(labelOf("camber", "0"), "Unlocked");
  EXPECT_EQ(labelOf("upgrade", "speed"), "1500 coins");
}

TEST_F(GarageCommandTest, BuyThenFitLandsInTheStoredSettings) {
  auto bought = garage({"--car", "0", "buy", "paint", "Red", "--json"});
  ASSERT_EQ(bought.exitCode, 0) << bought.err;
  auto result = nlohmann::json::parse(bought.out);
  EXPECT_EQ(result.at("panel"), "success");
  EXPECT_EQ(result.at("label"), "Unlocked");
  // The paint's price is taken from the balances around the purchase, so the test does not fix it.
  // It is used again in the final sum.
  const int price = result.at("before").at("coins").get<int>() - result.at("after").at("coins").get<int>();
  EXPECT_GT(price, 0);
  EXPECT_NE(prefs({"get", "BTW N1(Clone)OwnedColorRed"}).out.find("int\t1"), std::string::npos);
  // Status 1 from get means the key is not stored. Buying records ownership only, and the body
  // colour is written by the fit step below.
  EXPECT_EQ(prefs({"get", "BTW N1(Clone)BodyColor"}).exitCode, 1);  // bought, not yet fitted

  ASSERT_EQ(garage({"fit", "paint", "Red"}).exitCode, 0);
  // Red is stored as four components, with full red and full alpha.
  EXPECT_NE(prefs({"get", "BTW N1(Clone)BodyColor"}).out.find("colour 1, 0, 0, 1"), std::string::npos);

  const auto upgraded = garage({"buy", "upgrade", "speed"});
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err;
  EXPECT_NE(upgraded.out.find("Level 1"), std::string::npos);
  EXPECT_NE(prefs({"get", "BTW N1(Clone)SpeedLevel"}).out.find("int\t1"), std::string::npos);
  // The sum takes off the paint and the 1500 coin upgrade and nothing else, so it would fail if
  // fitting cost coins. If the paint cost 500, for example, 1500 coins would remain.
  EXPECT_EQ(coins(), 3500 - price - 1500);
}

// The cases share one folder and run in order, which works because each must leave the state
// alone. The balance and the label are checked once at the end for all of them.
TEST_F(GarageCommandTest, RefusedPressesSayWhyAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Wheel 10 costs 6000 against a balance of 3500. "010" must be refused as unknown, not read as
  // item 10, and the --car 5 case is refused for the car before any paint is sold.
  const std::vector<Case> cases = {
      {{"buy", "wheel", "10"}, "not enough coins"},
      {{"--car", "5", "buy", "paint", "Red"}, "is not owned"},
      {{"buy", "wheel", "99"}, "unknown wheel item \"99\""},
      {{"buy", "wheel", "010"}, "unknown wheel item \"010\""},
      {{"buy", "sticker", "-1"}, "unknown sticker item"},
      {{"buy", "paint", "Mauve"}, "unknown paint item"},
      {{"buy", "spoiler", "1"}, "unknown category"},
      {{"fit", "caliper", "3"}, "is not owned"},
      {{"buy", "paint", "White"}, "owned already"},
  };
  for (const Case& c : cases) {
    const auto outcome = garage(c.args);
    EXPECT_EQ(outcome.exitCode, 1) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(coins(), 3500);
  EXPECT_EQ(labelOf("wheel", "10"), "6000");
}

TEST_F(GarageCommandTest, WheelSpinsItsTokensThenRefusesAndSellsATokenForCoins) {
  // A new folder holds two tokens, so two spins use them up unless one of them wins more.
  for (int spin = 0; spin < 2; ++spin) {
    const auto outcome = wheel({"spin", "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto result = nlohmann::json::parse(outcome.out);
    EXPECT_GE(result.at("result").get<int>(), 0);
    EXPECT_FALSE(result.at("text").get<std::string>().empty());
    // A token prize leaves an unknown number of spins, so the refusal below could no longer be
    // expected. The test ends here as passed, without reaching the purchase checks.
    if (result.at("prize") == "tokens") return;  // more spins than this test counts on
  }
  const auto refused = wheel({"spin"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("no token"), std::string::npos);
  const auto bought = wheel({"buy-token", "--json"});
  ASSERT_EQ(bought.exitCode, 0) << bought.err;
  const auto result = nlohmann::json::parse(bought.out);
  // The refused spin showed that no token was left, so one purchase brings the count to exactly 1.
  EXPECT_EQ(result.at("after").at("tokens").get<int>(), 1);
  // The price is the difference between the two balances, because an earlier spin may have paid
  // out coins and the starting 3500 no longer holds.
  EXPECT_EQ(result.at("before").at("coins").get<int>() - result.at("after").at("coins").get<int>(), 2500);
}

TEST_F(GarageCommandTest, TheWheelRefusesACarThatIsNotOwnedAndChangesNothing) {
  ASSERT_EQ(garage({}).exitCode, 0);  // the first launch's grants and the cars' stored defaults
  // With three tokens in hand, the refusal can only be about the car and not about a lack of
  // tokens.
  ASSERT_EQ(prefs({"set", "Token", "--int", "3"}).exitCode, 0);
  // Taken after the setup commands, whose own writes would otherwise show up as a difference.
  // Comparing the whole list catches a change to any stored key, the token count included.
  const std::string before = prefs({"list"}).out;
  const auto refused = wheel({"spin", "--car", "1"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("is not owned"), std::string::npos) << refused.err;
  EXPECT_EQ(prefs({"list"}).out, before);
}

}  // namespace
}  // namespace nm

namespace nm {
namespace {

TEST(AutoplayGarageVisit, ANewPlayerSpinsTheWheelUpgradesAndPaintsWithConfirmation) {
  testing::TempDir dir;
  const auto outcome = test::runCommand(app::addAutoplayCommand, app::AppOptions{.seed = 3, .dataDir = dir.path().string(), .lang = "en"},
                                        {"autoplay", "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  std::map<std::string, int> done;
  for (const auto& step : nlohmann::json::parse(outcome.out)) {
    // A step counts if it is marked done or carries a prize. One with neither adds nothing, and a
    // missing "done" reads as false.
    if (step.value("done", false) || step.contains("prize")) ++done[step.at("step").get<std::string>()];
  }
  EXPECT_GE(done["lucky wheel"], 2);  // the first launch's two tokens at least
  EXPECT_EQ(done["garage upgrade"], 1);
  // Buying and fitting are separate steps under one name, so a paint that was bought but never
  // fitted would give 1.
  EXPECT_EQ(done["garage paint"], 2);  // bought, then fitted
}

}  // namespace
}  // namespace nm

// The rewards subcommand and the race's double end to end: the real menu and race, the simulated native
// side answering as --ads says.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "command_runner.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Claims rewards through the command line and compares balances and ownership flags before and
// after. The second argument of run chooses how the simulated native side answers: it grants by
// default, declines with \"fail\" and leaves the request open with \"hold\". Each run is a new
// launch on the same directory, so grants add up within a test and the order of the claims
// matters. The last test applies the same idea to doubling a race's winnings.
class RewardsCommandTest : public ::testing::Test {
protected:
  test::CommandOutcome run(std::vector<std::string> args, std::string ads = "succeed") {
    const app::AppOptions options{.seed = 5, .dataDir = dir_.path().string(), .ads = std::move(ads), .lang = "en"};
    return test::runCommand(app::addRewardsCommand, options, std::move(args));
  }
  testing::TempDir dir_;
};

TEST_F(RewardsCommandTest, EachRewardIsGrantedAndStored) {
  struct Case {
    const char* reward;
    int coins;
    int tokens;
    bool adFree;
    bool carPack;
  };
  // The rows run in order on one player. Coins appear twice because that reward can be repeated.
  // Coins and tokens are changes made by the row, while the two flags are the state after it, so
  // the order puts the rows that expect no ad-free flag first.
  const Case cases[] = {
      {"coins", 3000, 0, false, false},
      {"coins", 3000, 0, false, false},
      {"token", 0, 1, false, false},
      {"ad-free", 0, 0, true, false},
      {"car-pack", 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    const auto outcome = run({"rewards", c.reward, "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto result = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(result.at("after").at("coins").get<int>() - result.at("before").at("coins").get<int>(), c.coins);
    EXPECT_EQ(result.at("after").at("tokens").get<int>() - result.at("before").at("tokens").get<int>(), c.tokens);
    EXPECT_EQ(result.at("adFree").get<bool>(), c.adFree);
    EXPECT_EQ(result.at("carPack").get<bool>(), c.carPack);
  }
  // Both offers are gone once bought; the coin video is not.
  for (const char* bought : {"ad-free", "car-pack"}) {
    const auto again = run({"rewards", bought});
    EXPECT_EQ(again.exitCode, 1) << bought;
    EXPECT_NE(again.err.find("already"), std::string::npos) << again.err;
  }
  const auto text = run({"rewards", "coins"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("granted 3000 coins"), std::string::npos) << text.out;
  // The first launch gives 3500 and the two coin rows add 3000 each, making 9500. This third claim
  // brings it to 12500, so the refused offers in between changed nothing.
  EXPECT_NE(text.out.find("coins 9500 -> 12500"), std::string::npos) << text.out;
}

TEST_F(RewardsCommandTest, ANativeSideThatDeclinesOrHoldsGrantsNothingAndFails) {
  struct Case {
    const char* ads;
    const char* reward;
    const char* message;
  };
  // A refusal and a missing answer both exit with 1, but the messages differ, so the player can
  // tell a declined request from one still waiting.
  const Case cases[] = {
      {"fail", "coins", "declined \"WatchVideoCoin\""},
      {"fail", "ad-free", "declined \"BuyAdFree\""},
      {"hold", "token", "has not answered \"WatchVideoTokenVer\""},
  };
  for (const Case& c : cases) {
    const auto outcome = run({"rewards", c.reward}, c.ads);
    EXPECT_EQ(outcome.exitCode, 1) << c.reward;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  // This run succeeds and grants a token itself, so the balances left by the failed runs are read
  // from its \"before\" part.
  const auto after = nlohmann::json::parse(run({"rewards", "token", "--json"}).out);
  EXPECT_EQ(after.at("before").at("coins").get<int>(), 3500);  // the first launch's grant only
  EXPECT_EQ(after.at("before").at("tokens").get<int>(), 2);
  EXPECT_FALSE(after.at("adFree").get<bool>());
}

TEST(RaceDouble, TheDoubleAddsTheRacesCoinsAndTokensOnceMoreAndTheJsonListsThePlacements) {
  testing::TempDir dir;
  const app::AppOptions options{.seed = 7, .dataDir = dir.path().string(), .lang = "en"};
  const auto outcome = test::runCommand(app::addRaceCommand, options,
                                        {"race", "--mode", "one-way", "--distance", "1000", "--double", "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto result = nlohmann::json::parse(outcome.out);
  EXPECT_TRUE(result.at("doubled").get<bool>());
  const int money = result.at("money").get<int>();
  // With nothing earned, twice the money would still be zero and the next check would pass without
  // any doubling.
  ASSERT_GT(money, 0);
  // The race pays its coins once and the double pays them again: from 3500, a race worth 200 would
  // end at 3900.
  EXPECT_EQ(result.at("after").at("coins").get<int>(), result.at("before").at("coins").get<int>() + 2 * money);
  EXPECT_EQ(result.at("after").at("tokens").get<int>(),
            result.at("before").at("tokens").get<int>() + 2 * result.at("tokens").get<int>());
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"placement": "OpenWin", "event": "shown", "banner": true},
    {"placement": "WatchVideoX2Rewarded", "event": "reward-requested", "banner": false},
    {"placement": "WatchVideoX2Rewarded", "event": "reward-granted", "banner": false}
  ])");
  // Comparing the whole array fixes the order of the events and also fails on an extra one.
  EXPECT_EQ(result.at("placements"), expected);

  const app::AppOptions declining{.seed = 7, .dataDir = dir.path().string(), .ads = "fail", .lang = "en"};
  // The race itself is run, but a double that was asked for and declined makes the command fail,
  // and no \"Doubled:\" line may be printed.
  const auto declined = test::runCommand(app::addRaceCommand, declining,
                                         {"race", "--mode", "one-way", "--distance", "500", "--double"});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.err.find("was not doubled"), std::string::npos) << declined.err;
  EXPECT_EQ(declined.out.find("Doubled:"), std::string::npos);
}

}  // namespace
}  // namespace nm

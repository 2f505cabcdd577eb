// The policy's decisions as pure functions of what the player sees, and the policy file's checks.

#include "app/sim/sim_policy.h"

#include <gtest/gtest.h>

#include <map>

namespace nm::app::sim {
namespace {

// Checks the simulated player's decisions one by one: which car, tokens, paid offers, upgrade and
// race it picks, and which policy files are refused. The decision tests start from the policy
// built here, change the few fields they are about and pass it with a hand-written PlayerState to
// the function under test. Only the offer and race choices also take Draws, which are seeded so
// that a run repeats. The expected numbers follow from the values set here: tokens at 2500 each
// from 10000 coins up, three a visit at most, and upgrades from 5000 coins.
Policy shopper() {
  Policy p;
  p.modes = {{"one-way", 1}, {"career", 1}};
  p.timeAttackDistances = {{1000, 1}};
  p.skills = {{"average", 1}};
  p.upgrades = {"Speed", "Handling", "Brake"};
  p.upgradeWhenCoins = 5000;
  p.tokenPrice = 2500;
  p.buyTokensWhenCoins = 10000;
  p.maxTokensBought = 3;
  return p;
}

// Car 0 free and owned, cars 1 and 2 for coins, car 3 a paid offer that coins never buy.
std::vector<CarOffer> showroom() { return {{0, true, true}, {2500, true, false}, {3500, true, false}, {100, false, false}}; }

// A car must be sold for coins, fit into the balance less the reserve and cost more than the cars
// already owned; the dearest such car is chosen. With 3000 coins and a reserve of 1000, only 2000
// can be spent, which is short of the 2500 for car 1.
TEST(SimPolicy, BuysTheDearestAffordableCoinCarThatBeatsTheOwnedOnes) {
  struct Case {
    const char* what;
    int coins;
    int reserve;
    std::vector<bool> owned;
    std::optional<int> expected;
  };
  const std::vector<Case> cases = {
      {"nothing affordable", 2499, 0, {true, false, false, false}, std::nullopt},
      {"exactly the price", 2500, 0, {true, false, false, false}, 1},
      {"the dearer of two", 9000, 0, {true, false, false, false}, 2},
      {"the reserve is kept back", 3000, 1000, {true, false, false, false}, std::nullopt},
      {"a cheaper car than one owned", 9000, 0, {true, false, true, false}, std::nullopt},
      {"the paid offer is never bought with coins", 1000000, 0, {true, true, true, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    Policy p = shopper();
    p.carReserve = c.reserve;
    PlayerState s{.coins = c.coins, .cars = showroom()};
    // Replaces the showroom's own owned flags, so a case may not list more flags than the showroom
    // has cars.
    for (std::size_t i = 0; i < c.owned.size(); ++i) s.cars[i].owned = c.owned[i];
    EXPECT_EQ(carToBuy(p, s), c.expected) << c.what;
  }
  // The same 9000 coins bought car 2 above, so the empty answer comes from the flag alone.
  Policy noCars = shopper();
  noCars.buyCars = false;
  EXPECT_EQ(carToBuy(noCars, PlayerState{.coins = 9000, .cars = showroom()}), std::nullopt);
}

// Buying repeats while the balance is at or above the threshold. From 10000 one token leaves 7500
// and ends it; from 30000 three tokens leave 22500, still above the threshold, so the limit of
// three ends it. The spins are the tokens held plus those just bought.
TEST(SimPolicy, BuysTokensOnlyWhileTheBalanceCoversThemAndSpinsEveryToken) {
  struct Case {
    int coins;
    int tokens;
    int bought;
    int spins;
  };
  const std::vector<Case> cases = {
      {9999, 0, 0, 0},    // below the threshold: no purchase, nothing to spin
      {9999, 2, 0, 2},    // spins the tokens it holds
      {10000, 1, 1, 2},   // one purchase brings the balance under the threshold
      {30000, 0, 3, 3},   // at most three a visit
  };
  for (const Case& c : cases) {
    const PlayerState s{.coins = c.coins, .tokens = c.tokens};
    const int bought = tokensToBuy(shopper(), s);
    EXPECT_EQ(bought, c.bought) << c.coins;
    EXPECT_GE(c.coins - bought * shopper().tokenPrice, 0) << c.coins;
    EXPECT_EQ(spinsToMake(shopper(), s, bought), c.spins) << c.coins;
  }
  // A threshold below the price never spends below zero.
  Policy cheap = shopper();
  // With a threshold of 1 the price is the real limit: 5000 pays for two tokens and leaves 0, and
  // 2499 pays for none.
  cheap.buyTokensWhenCoins = 1;
  EXPECT_EQ(tokensToBuy(cheap, PlayerState{.coins = 2499}), 0);
  EXPECT_EQ(tokensToBuy(cheap, PlayerState{.coins = 5000}), 2);
  // With these 30000 coins or these 4 tokens the policy would otherwise buy or spin, so both zeros
  // come from the flag.
  Policy noWheel = shopper();
  noWheel.spinTokens = false;
  EXPECT_EQ(tokensToBuy(noWheel, PlayerState{.coins = 30000}), 0);
  EXPECT_EQ(spinsToMake(noWheel, PlayerState{.tokens = 4}, 0), 0);
}

TEST(SimPolicy, PaidOffersAreTakenByTheirChanceWhileOnOffer) {
  Policy always = shopper();
  // A chance of 1 makes an offer certain. The last case uses the plain policy, whose chances are
  // not set here, and so relies on their defaults being zero.
  always.carOfferChance = always.carPackChance = always.adFreeChance = 1;
  Policy carsOnly = always;
  carsOnly.carPackChance = 0;
  std::vector<CarOffer> twoOffers = showroom();
  twoOffers.push_back({200, false, false});
  struct Case {
    const char* what;
    Policy policy;
    PlayerState state;
    OfferChoice expected;
  };
  // In the second case cars 3 and 4 are both paid offers, and the lower index wins. Ad-free play
  // is already owned there, so it is not chosen again even at a chance of 1.
  const std::vector<Case> cases = {
      {"the pack first: it holds every car", always, {.cars = twoOffers}, {std::nullopt, true, true}},
      {"the next paid car in showroom order", carsOnly, {.cars = twoOffers, .adFree = true}, {3, false, false}},
      {"nothing owned twice", always, {.cars = {{0, true, true}, {100, false, true}}, .adFree = true, .carPack = true},
       {std::nullopt, false, false}},
      {"never without its chance", shopper(), {.cars = twoOffers}, {std::nullopt, false, false}},
  };
  for (const Case& c : cases) {
    // Fresh draws for each case keep its result independent of the cases before it.
    Draws draws(3);
    const OfferChoice choice = chooseOffers(c.policy, c.state, draws);
    EXPECT_EQ(choice.car, c.expected.car) << c.what;
    EXPECT_EQ(choice.carPack, c.expected.carPack) << c.what;
    EXPECT_EQ(choice.adFree, c.expected.adFree) << c.what;
  }
}

// The balance must reach 5000, and equal levels are settled by the policy's order, which puts
// Speed first. A lower level outweighs that order, so Brake at 0 comes before Speed at 1.
TEST(SimPolicy, UpgradesTheLowestLevelFirstOnceTheBalanceAllows) {
  const Policy p = shopper();
  EXPECT_EQ(upgradeToBuy(p, PlayerState{.coins = 4999}), std::nullopt);
  EXPECT_EQ(upgradeToBuy(p, PlayerState{.coins = 5000}), "Speed");
  EXPECT_EQ(upgradeToBuy(p, PlayerState{.coins = 5000, .upgradeLevels = {{"Speed", 1}, {"Handling", 1}, {"Brake", 0}}}),
            "Brake");
  const PlayerState topped{.coins = 5000, .upgradeLevels = {{"Speed", 5}, {"Handling", 5}, {"Brake", 5}}};
  EXPECT_EQ(upgradeToBuy(p, topped), std::nullopt);

  // Nothing left to buy: every upgrade at the top and no better coin car; a cheaper one never counts.
  PlayerState best = topped;
  best.cars = showroom();
  EXPECT_FALSE(nothingLeftToBuy(p, best)) << "cars 1 and 2 beat the free car";
  // Owning the 3500 car leaves only car 1, which is cheaper, and car 3, which coins do not buy.
  best.cars[2].owned = true;
  EXPECT_TRUE(nothingLeftToBuy(p, best));
  // Entry 1 is Handling. One level below the top is enough to give the player something to buy
  // again.
  best.upgradeLevels[1].second = 4;
  EXPECT_FALSE(nothingLeftToBuy(p, best));
}

// Weights 1 and 3 give the career a quarter of the picks, and a weight of 0 rules a mode out. Over
// 4000 picks the standard deviation of that share is about 0.007, so the tolerance of 0.03 is more
// than four of them.
TEST(SimPolicy, RacesFollowTheWeightsAndLeaveTheCareerOnceItIsDone) {
  Policy p = shopper();
  p.modes = {{"bomb", 0}, {"career", 1}, {"one-way", 3}};
  Draws draws(42);
  std::map<std::string, int> picks;
  for (int i = 0; i < 4000; ++i) {
    const RaceChoice c = chooseRace(p, PlayerState{.careerLevel = 3}, AutopilotSkill::Expert, draws);
    ++picks[c.career ? "career" : std::string(raceModeName(c.run.mode))];
    EXPECT_GE(c.run.distance, p.runMetresMin);
    EXPECT_LE(c.run.distance, p.runMetresMax);
  }
  EXPECT_EQ(picks.count("bomb"), 0u);
  EXPECT_NEAR(picks["career"] / 4000.0, 0.25, 0.03);
  // A level equal to the number of missions already counts as done. At the old share of one in
  // four, 200 picks without a career race would be practically impossible.
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(chooseRace(p, PlayerState{.careerLevel = p.careerMissions}, AutopilotSkill::Expert, draws).career);
  }
}

TEST(SimPolicy, TheShippedPolicyLoadsAndBadFilesNameTheirFault) {
  EXPECT_NO_THROW(loadPolicy(std::filesystem::path(NEARMISS_CONTENT_DIR) / "sim" / "policy.json"));
  // Each bad file below is this text with one piece replaced, so it has to parse first; otherwise
  // a refusal could have another cause.
  const std::string good = R"({"modes": {"one-way": 1}, "timeAttackDistances": {"1000": 1},
    "runMetres": {"min": 1000, "max": 2000}, "giveUpRaceAfterMinutes": 10, "skills": {"average": 1}, "careerMissions": 25,
    "cars": {"buy": true, "reserve": 0}, "offers": {"carChance": 0, "carPackChance": 0, "adFreeChance": 0}, "upgrades": {"order": ["Speed"], "maxLevel": 5, "whenCoinsAtLeast": 0},
    "paint": {"colours": [], "chance": 0, "whenCoinsAtLeast": 0},
    "wheel": {"spinTokens": true, "tokenPrice": 2500, "buyTokensWhenCoinsAtLeast": 0, "maxTokensPerVisit": 1},
    "videos": {"coinChance": 0.1, "tokenChance": 0, "doubleChance": 0.5}})";
  EXPECT_NO_THROW(parsePolicy(good, "p.json"));
  struct Case {
    std::string from, to, message;
  };
  // Each replacement leaves valid JSON, which is why the careerMissions case takes its comma away
  // too. The smaller maximum of 500 is a number like any other, and is refused because it lies
  // below the minimum of 1000.
  const std::vector<Case> cases = {
      {R"("one-way": 1)", R"("sideways": 1)", "modes.sideways is not known"},
      {R"("one-way": 1)", R"("one-way": 0)", "modes must have a weight above zero"},
      {R"("doubleChance": 0.5)", R"("doubleChance": 1.5)", "videos.doubleChance must lie between 0 and 1"},
      {R"("max": 2000)", R"("max": 500)", "runMetres.max must lie between"},
      {R"("tokenPrice": 2500)", R"("tokenPrice": 0)", "wheel.tokenPrice must lie between"},
      {R"("careerMissions": 25,)", "", "careerMissions is missing"},
      {R"("1000": 1)", R"("far": 1)", "timeAttackDistances.far must be a distance"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    // The text to replace must occur in the good file. If it does not, replace throws
    // std::out_of_range outside the try block and the test fails.
    text.replace(text.find(c.from), c.from.size(), c.to);
    try {
      parsePolicy(text, "p.json");
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      // The file name passed to parsePolicy has to stand directly before the message.
      EXPECT_NE(std::string(e.what()).find("p.json: " + c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nm::app::sim

// The report's figures from hand-made player records, and how partial results merge.

#include "app/sim/sim_charts.h"
#include "app/sim/sim_report.h"

#include <gtest/gtest.h>

namespace nm::app::sim {
namespace {

using Json = nlohmann::json;

// Feeds hand-made player records to the report, the Markdown, the merge and the chart data, and
// compares the results with figures counted by hand. The configuration built here is shared:
// handMadeRun adds two players whose ledgers balance, and the tests for refusals copy that run and
// spoil one thing in it. Times in the records are seconds, while the report gives minutes and
// hourly rates. An empty time means that the event never happened, and the percentiles have to
// rank it after every real time.
RunConfig twoCars(int players) {
  RunConfig c;
  c.players = players;
  c.sessions = 1;
  c.sessionMinutes = 30;
  c.seed = 9;
  c.policy = Json::object();
  c.carNames = {"Free", "Dear"};
  c.carPrices = {0, 5000};
  c.coinCars = {true, true};
  c.contentHash = "00000000000000aa";
  c.build = "abc";
  return c;
}

// Player 0 affords the dear car after 10 minutes and buys it at 12; player 1 never affords it.
PartialResult handMadeRun() {
  PartialResult run;
  run.config = twoCars(2);
  PlayerResult a;
  a.index = 0;
  a.skill = "expert";
  a.playSeconds = 1800;
  a.races = 4;
  a.startBalance = 3500;
  // The ledger must balance or no report is built: 3500 + 3000 + 1500 + 900 - 5000 = 3900.
  a.income = {{"distance", 3000}, {"near misses", 1500}, {"mission bonuses", 900}};
  a.spending = {{"cars", 5000}};
  a.finalBalance = 3900;
  a.carAffordable = {0.0, 600.0};
  a.carBought = {0.0, 720.0};
  // Each mission holds its attempts, its wins and the time of the first win, which stays empty
  // while there is none.
  a.missions = {{2, 1, 300.0}, {1, 0, std::nullopt}};
  // The columns start with the time, the coins earned so far, the balance and the level. At 600
  // seconds 3500 + 1500 makes the 5000 for the dear car, and at 720 buying it leaves 0.
  a.samples = {{0, 0, 3500, 0, 0}, {600, 1500, 5000, 1, 1}, {720, 1500, 0, 1, 1}, {1800, 5400, 3900, 3, 1}};
  PlayerResult b;
  b.index = 1;
  b.skill = "cautious";
  b.playSeconds = 1800;
  b.races = 2;
  b.failedRaces = 1;
  b.startBalance = 3500;
  // Nothing is spent, so 3500 + 600 gives the final 4100.
  b.income = {{"distance", 600}};
  b.finalBalance = 4100;
  b.carAffordable = {0.0, std::nullopt};
  b.carBought = {0.0, std::nullopt};
  b.missions = {{3, 1, 900.0}, {0, 0, std::nullopt}};
  b.samples = {{0, 0, 3500, 0, 0}, {900, 600, 4100, 1, 1}};
  b.unavailable = {{"spin (SpinWheelButton)", 3}};
  run.players = {a, b};
  return run;
}

TEST(SimReport, FiguresOfATwoPlayerRunMatchTheHandCount) {
  const Json r = buildReport(handMadeRun());
  // Two players of 1800 seconds make exactly one hour, so the hourly rates further down equal the
  // plain totals.
  EXPECT_EQ(r["run"]["playHours"], 1.0);
  EXPECT_EQ(r["run"]["races"], 6);
  EXPECT_EQ(r["run"]["failedRaces"], 1);

  const Json& dear = r["cars"][1];
  EXPECT_EQ(dear["affordable"]["share"], 0.5);
  // Between 10 minutes and "never" every percentile is never.
  EXPECT_TRUE(dear["affordable"]["p10"].is_null());
  EXPECT_TRUE(dear["affordable"]["median"].is_null());
  EXPECT_EQ(dear["bought"]["share"], 0.5);
  EXPECT_EQ(r["cars"][0]["bought"]["median"], 0.0);

  EXPECT_EQ(r["career"][0]["attempts"], 5);
  // Attempts are 2 + 3 and wins 1 + 1, so the rate is 2 / 5.
  EXPECT_EQ(r["career"][0]["winRate"], 0.4);
  EXPECT_EQ(r["stall"]["mission"], 1) << "player 0 tried mission 2 and never won it";
  const Json& first = r["career"][0]["won"];
  EXPECT_EQ(first["share"], 1.0);
  EXPECT_EQ(first["median"], 10.0);  // 5 and 15 minutes
  // Percentiles between two values are interpolated: 5 + 0.1 * (15 - 5) = 6, and in the same way
  // 14 for the 90th.
  EXPECT_EQ(first["p10"], 6.0);
  EXPECT_EQ(first["p90"], 14.0);
  EXPECT_EQ(r["career"][1]["won"]["share"], 0.0);

  // One hour of play in all.
  EXPECT_EQ(r["incomePerHour"]["distance"], 3600.0);
  EXPECT_EQ(r["incomePerHour"]["mission bonuses"], 900.0);
  // A source that paid nothing must still be listed, because reading a missing key of a const Json
  // is not allowed.
  EXPECT_EQ(r["incomePerHour"]["wheel"], 0.0);
  EXPECT_EQ(r["spendingPerHour"]["cars"], 5000.0);
  EXPECT_EQ(r["actionsUnavailable"]["spin (SpinWheelButton)"], 3);

  // At 15 minutes player 0 has earned 1500 (sample at 12 minutes), player 1 600 (sample at 15).
  const Json& earned = r["coinsEarned"];
  // Forty steps over the 30 minutes are 0.75 minutes each, so entry 20 is minute 15 and entry 40
  // the end.
  ASSERT_EQ(earned.size(), 41u);
  EXPECT_EQ(earned[20]["minutes"], 15.0);
  // A player's value holds from one sample to the next without interpolation, so the median is
  // (1500 + 600) / 2.
  EXPECT_EQ(earned[20]["median"], 1050.0);
  EXPECT_EQ(earned[40]["p90"], 4920.0);  // 600 + 0.9 * (5400 - 600)
  // The last levels are 3 and 1.
  EXPECT_EQ(r["level"][40]["median"], 2.0);
}

// The values are sorted with the empty ones last. For 1, 3 and never, the middle position is 3,
// while 0.9 falls between 3 and never and therefore gives never.
TEST(SimReport, QuantilesTreatNeverAsLaterThanAnyTime) {
  EXPECT_EQ(quantile({}, 0.5), std::nullopt);
  EXPECT_EQ(quantile({4.0}, 0.9), 4.0);
  EXPECT_EQ(quantile({3.0, 1.0, 2.0}, 0.5), 2.0);
  EXPECT_EQ(quantile({std::nullopt, 1.0, 3.0}, 0.5), 3.0);
  EXPECT_EQ(quantile({std::nullopt, 1.0, 3.0}, 0.9), std::nullopt);
}

TEST(SimReport, TheMarkdownNamesEveryCarMissionSourceAndChart) {
  const Json r = buildReport(handMadeRun());
  const std::string md = renderMarkdown(r, {"coins.png"}, "Cost: 1 CPU second.");
  // Cars are numbered from 0 here and missions from 1, so "1" is the second car and "2" the second
  // mission. A dash stands for a figure that is never.
  for (const char* text : {"| 1 | Dear | 5000 | — | — [", "![coins.png](coins.png)", "| mission bonuses | 900.0 |",
                           "| spin (SpinWheelButton) | 3 |", "Cost: 1 CPU second.", "| 2 |  | 1 | 0 % | — | — [—, —] | — | 0 % |",
                           "Players stall at mission 2"}) {
    EXPECT_NE(md.find(text), std::string::npos) << text << "\n" << md;
  }
}

TEST(SimReport, MergingShardsRestoresTheRunAndRefusesMismatches) {
  const PartialResult whole = handMadeRun();
  PartialResult first{.config = whole.config, .players = {whole.players[0]}};
  PartialResult second{.config = whole.config, .players = {whole.players[1]}};
  // The parts are given in reverse, so the merge must order the players by their own index for the
  // reports to match.
  EXPECT_EQ(buildReport(mergePartials({second, first})), buildReport(whole));

  struct Case {
    const char* what;
    std::vector<PartialResult> parts;
    const char* message;
  };
  // Each of these copies differs from a good shard in one configuration field, so that field alone
  // causes the refusal.
  PartialResult otherSeed = second;
  otherSeed.config.seed = 10;
  PartialResult otherContent = second;
  otherContent.config.contentHash = "00000000000000bb";
  PartialResult otherBuild = second;
  otherBuild.config.build = "def";
  const std::vector<Case> cases = {
      {"a shard missing", {first}, "a shard is missing"},
      {"a shard twice", {first, first, second}, "more than one partial result"},
      {"another run", {first, otherSeed}, "different players, sessions, seed"},
      {"other content", {first, otherContent}, "different games: content 00000000000000aa build abc against content 00000000000000bb"},
      {"another build", {first, otherBuild}, "different games"},
  };
  for (const Case& c : cases) {
    try {
      mergePartials(c.parts);
      ADD_FAILURE() << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(SimReport, ALedgerThatDoesNotBalanceIsAnError) {
  PartialResult run = handMadeRun();
  // Distance was this player's only income, so the ledger comes to 3500 against a recorded 4100.
  run.players[1].income.erase("distance");
  try {
    buildReport(run);
    ADD_FAILURE() << "the report was built";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("player 1: the ledger does not balance: start 3500 + income 0 - spending 0 is not "
                                         "the final balance 4100"),
              std::string::npos)
        << e.what();
  }
}

TEST(SimCharts, CarsDrawWhatExistsAndMarkWhatIsCensored) {
  // Car 0 complete; car 1 with no 90th percentile (fewer than 90 % of the players got it); car 2 never.
  const Json spreadFull = {{"p10", 1.0}, {"median", 2.0}, {"p90", 3.0}};
  const Json spreadCut = {{"p10", 10.0}, {"median", 20.0}, {"p90", nullptr}};
  const Json spreadNone = {{"p10", nullptr}, {"median", nullptr}, {"p90", nullptr}};
  // Two sessions of 30 minutes end at minute 60, which is where a bar without a 90th percentile is
  // cut off.
  const Json report = {{"run", {{"sessions", 2}, {"sessionMinutes", 30}}},
                       {"cars", {{{"index", 0}, {"affordable", spreadFull}, {"bought", spreadFull}},
                                 {{"index", 1}, {"affordable", spreadFull}, {"bought", spreadCut}},
                                 {{"index", 2}, {"affordable", nullptr}, {"bought", spreadNone}}}}};
  const CarChart chart = carChart(report);
  EXPECT_EQ(chart.ownedBars, "0.12 1 3\n1.12 10 60\n") << "the censored bar reaches the end of the run";
  // Ownership is drawn 0.12 to the right of the car's index and affordability 0.12 to the left, so
  // car 1 has its bars at 1.12 and 0.88 and they stay apart.
  EXPECT_EQ(chart.ownedMedians, "0.12 2\n1.12 20\n");
  EXPECT_EQ(chart.affordableBars, "-0.12 1 3\n0.88 1 3\n") << "a paid offer has no affordability";
  EXPECT_EQ(chart.censored, "1.12 60\n2.12 60\n") << "a car nobody got is marked, a paid offer's affordability not";
  // Half a place is added on either side of the indices 0 to 2.
  EXPECT_EQ(chart.range, "set xrange [-0.5:2.5]\n");
}

TEST(SimReport, PlayerRecordsSurviveTheirJsonForm) {
  // The records include empty times and an unavailable action, so these have to survive the trip
  // as well.
  for (const PlayerResult& p : handMadeRun().players) EXPECT_EQ(toJson(playerFromJson(toJson(p))), toJson(p));
}

}  // namespace
}  // namespace nm::app::sim

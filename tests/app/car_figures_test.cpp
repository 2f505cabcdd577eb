// The catalogue cars as measured on the flat test track: each drives as its price says.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/car_figures.h"
#include "command_runner.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/prefs.h"
#include "platform/settings/temp_dir.h"
#include "scenes/game_fixture.h"

namespace nm {
namespace {

// Measuring the catalogue is done once for the suite, and the tests share the result read-only. It
// hangs on a static pointer, so it exists only between SetUpTestSuite and TearDownTestSuite.
class CarFiguresTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { figures_ = new std::vector<app::CarFigures>(app::measureCatalogue()); }
  static void TearDownTestSuite() {
    delete figures_;
    figures_ = nullptr;
  }
  static const std::vector<app::CarFigures>& figures() { return *figures_; }
  static std::vector<app::CarFigures>* figures_;
};
std::vector<app::CarFigures>* CarFiguresTest::figures_ = nullptr;

TEST_F(CarFiguresTest, EveryCarReachesItsRatingAndBrakesWithinTheTyres) {
  // 26 rows are 13 cars with two each, stock and then fully upgraded. The next test relies on that
  // order.
  ASSERT_EQ(figures().size(), 26u);
  for (const auto& f : figures()) {
    SCOPED_TRACE(f.name + (f.upgraded ? " full" : " stock"));
    // The tolerance is 2 percent of the rating: a car rated 200 may measure from 196 to 204.
    EXPECT_NEAR(f.topSpeed, f.ratedSpeed, 0.02f * f.ratedSpeed);
    EXPECT_LE(f.peakDeceleration, 1.3f);
    EXPECT_GT(f.peakDeceleration, 0.7f) << "brakes that bite";
    EXPECT_GT(f.lateralGrip, 0.5f);
    EXPECT_LE(f.lateralGrip, 1.3f);
  }
}

TEST_F(CarFiguresTest, FullUpgradesRaiseTopSpeedAndShortenSprintAndStop) {
  // Steps from one stock and full pair to the next. Writing the bound as i + 1 < size keeps the
  // second index in range and, unlike size - 1, cannot wrap when the list is empty.
  for (std::size_t i = 0; i + 1 < figures().size(); i += 2) {
    const auto& stock = figures()[i];
    const auto& full = figures()[i + 1];
    SCOPED_TRACE(stock.name);
    ASSERT_FALSE(stock.upgraded);
    ASSERT_TRUE(full.upgraded);
    EXPECT_GT(full.ratedSpeed, stock.ratedSpeed);
    // At least half of the rated gain must be real: a rating raised from 200 to 220 needs more
    // than 10 of measured top speed.
    EXPECT_GT(full.topSpeed, stock.topSpeed + 0.5f * (full.ratedSpeed - stock.ratedSpeed));
    // The sprint may come out equal, while the stop below must be shorter by more than 0.5.
    EXPECT_LE(full.zeroTo100, stock.zeroTo100);
    EXPECT_LT(full.stop100, stock.stop100 - 0.5f) << "a higher braking helper stops measurably shorter";
  }
}

TEST_F(CarFiguresTest, SprintFollowsThePriceWithinEachCurrency) {
  // Pointers into the suite's shared vector, which stays unchanged while the tests run. They keep
  // catalogue order, so front is the cheapest car and back the dearest.
  std::vector<const app::CarFigures*> stock;
  for (const auto& f : figures()) {
    if (!f.upgraded) stock.push_back(&f);
  }
  ASSERT_EQ(stock.size(), 13u);
  EXPECT_GE(stock.front()->zeroTo100, 8.0f) << "the cheapest";
  EXPECT_LE(stock.front()->zeroTo100, 10.0f) << "the cheapest";
  // A time of 0 would slip through the upper bound below, so it is ruled out first.
  EXPECT_GT(stock.back()->zeroTo100, 0);
  EXPECT_LT(stock.back()->zeroTo100, 3.5f) << "the dearest";
  for (std::size_t i = 1; i < stock.size(); ++i) {
    const auto& cheaper = *stock[i - 1];
    const auto& dearer = *stock[i];
    // Prices in coins and in the other currency cannot be compared, so a neighbouring pair that
    // crosses from one to the other is skipped.
    if (cheaper.coinPrice != dearer.coinPrice) continue;
    ASSERT_LE(cheaper.price, dearer.price) << "the catalogue is in price order";
    EXPECT_GT(dearer.zeroTo100, 0) << dearer.name;
    // Each dearer car must be quicker by more than 0.1, so two cars with practically the same
    // sprint fail as well.
    EXPECT_LT(dearer.zeroTo100, cheaper.zeroTo100 - 0.1f) << cheaper.name << " then " << dearer.name;
  }
}

TEST(CarsCommand, PrintsOneCarAsJsonAndRefusesAnUnknownOne) {
  const app::AppOptions english{.seed = {}, .dataDir = {}, .lang = "en"};
  const auto outcome = test::runCommand(app::addCarsCommand, english, {"cars", "--car", "0", "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto all = nlohmann::json::parse(outcome.out);
  // One car gives two rows, stock first and full second.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].at("name"), "BTW N1");
  EXPECT_FALSE(all[0].at("upgraded").get<bool>());
  // A speed that is never reached is given as null, so it cannot be mistaken for a time.
  EXPECT_TRUE(all[0].at("zeroTo200").is_null()) << "a 200 km/h car never reaches 200";
  EXPECT_TRUE(all[1].at("upgraded").get<bool>());

  const auto unknown = test::runCommand(app::addCarsCommand, english, {"cars", "--car", "99"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("no car 99"), std::string::npos) << unknown.err;
}

TEST(CarsCommand, MineMeasuresTheCarAsTheDataFolderHasItFittedBetweenStockAndFull) {
  testing::TempDir dir;
  const app::AppOptions mine{.seed = {}, .dataDir = dir.path().string(), .lang = "en"};
  {
    // The store is opened in a block of its own and committed, so it is closed again before the
    // command opens the same folder.
    auto store = openInstallationSettings(dir.path());
    // The keys are the car's name with "(Clone)" and the part's name appended, so upgrades are
    // stored separately for each car.
    store->setInt("BTW N1(Clone)SpeedLevel", 2);
    store->setInt("BTW N1(Clone)NOS", 1);
    store->setInt("BTW N5(Clone)SpeedLevel", 5);  // another car's keys stay out
    store->commit();
  }
  const auto outcome = test::runCommand(app::addCarsCommand, mine, {"cars", "--car", "0", "--mine", "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto rows = nlohmann::json::parse(outcome.out);
  // --mine puts a third row between the usual two: the car as fitted in the data folder.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("setup"), "stock");
  EXPECT_EQ(rows[1].at("setup"), "fitted");
  EXPECT_EQ(rows[2].at("setup"), "full");
  const auto& fitted = rows[1].at("parts");
  EXPECT_EQ(fitted.at("speedLevel").get<int>(), 2);
  EXPECT_TRUE(fitted.at("nitrous").get<bool>());
  EXPECT_EQ(rows[0].at("parts").at("speedLevel").get<int>(), 0);
  const auto rated = [&](int row) { return rows[row].at("ratedSpeed").get<float>(); };
  // Speed level 2 must rate strictly between stock and full, which shows that the stored level
  // went into the measurement. Had the other car's level 5 been taken, the speedLevel check above
  // would fail.
  EXPECT_GT(rated(1), rated(0));
  EXPECT_LT(rated(1), rated(2));

  // Nothing stored: the fitted car is the stock one. --mine alone names no car.
  testing::TempDir empty;
  const auto fresh = test::runCommand(app::addCarsCommand, app::AppOptions{.seed = {}, .dataDir = empty.path().string(), .lang = "en"},
                                      {"cars", "--car", "0", "--mine", "--json"});
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  const auto freshRows = nlohmann::json::parse(fresh.out);
  // With no stored upgrades both rows come from the same setup, so the ratings are compared for
  // equality without a tolerance.
  EXPECT_EQ(freshRows[1].at("ratedSpeed"), freshRows[0].at("ratedSpeed"));
  EXPECT_FALSE(std::filesystem::exists(empty.path() / "settings.db")) << "measuring writes no store";
  EXPECT_NE(test::runCommand(app::addCarsCommand, mine, {"cars", "--mine"}).exitCode, 0);
}

TEST(RaceCarFigures, TheRacingCarsUpgradesAndLimitsAsItRaces) {
  EXPECT_TRUE(app::raceCarFiguresJson(testing::Game().engine).is_null()) << "no race in the menu";
  // The level is handed over with the start of the game, so that it is stored by the time the race
  // car is built from it.
  testing::Game game(kFirstRaceSceneBuildIndex, [] { Prefs::setInt("BTW N1(Clone)SpeedLevel", 3); });
  // The figures stay null until the race has its car, so this waits for them for up to 10 seconds
  // of play.
  ASSERT_TRUE(game.runUntil([&] { return !app::raceCarFiguresJson(game.engine).is_null(); }, 10));
  const auto figures = app::raceCarFiguresJson(game.engine);
  EXPECT_EQ(figures.at("speedLevel").get<int>(), 3);
  EXPECT_FALSE(figures.at("nitrous").get<bool>());
  // Above the 200 km/h of this car in stock form, so the stored speed level counts in the race as
  // well.
  EXPECT_GT(figures.at("maxSpeed").get<float>(), 200);
}

}  // namespace
}  // namespace nm

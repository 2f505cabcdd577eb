/*
 * Checks that the timed placement fires only once its threshold is passed, and that its component
 * is found in the menu but in none of the race scenes.
 */
#include "ads/add_30_ad.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace nm {
namespace {

TEST(Add30AD, ShowsOnlyOnceMoreThanShowTimeHasPassedAndStopsWhilePaused) {
  LogCapture log;
  Engine engine;
  auto& timer = engine.createObject("Timer").addComponent<Add30AD>();
  const AdBridge& bridge = AdBridgeSystem::of(engine);
  for (int i = 0; i < 120; ++i) engine.step(0.25f);  // exactly 30.0 s in binary
  EXPECT_EQ(timer.addAD, 30.0f);
  EXPECT_TRUE(bridge.events().empty());
  // The threshold is strict: 30.0 does not fire, the next step reaches 30.25 and does, and the
  // count restarts from 0.
  engine.step(0.25f);
  ASSERT_EQ(bridge.events().size(), 1u);
  EXPECT_EQ(bridge.events()[0], testing::placementAd(AdEventKind::Shown, "Show30s", false));
  EXPECT_EQ(timer.addAD, 0.0f);

  engine.setTimeScale(0);
  // These steps add up to 50 s of unscaled time, enough for another ad, so an unchanged record
  // shows that the timer follows scaled time.
  for (int i = 0; i < 200; ++i) engine.step(0.25f);
  EXPECT_EQ(bridge.events().size(), 1u);
}

TEST(Add30AD, RunsInTheMenuAndInNoRace) {
  testing::Game menu;
  EXPECT_NE(menu.engine.findObjectOfType<Add30AD>(), nullptr);
  for (int build = kFirstRaceSceneBuildIndex; build <= kLastRaceSceneBuildIndex; ++build) {
    testing::Game race(build);
    EXPECT_EQ(race.engine.findObjectOfType<Add30AD>(), nullptr) << build;
  }
}

}  // namespace
}  // namespace nm

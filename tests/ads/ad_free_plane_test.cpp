/*
 * Checks that the ad-free unlock turns placement ads from Shown to Skipped in the bridge's record,
 * both in the run that buys it and in a run that starts with it stored. One shared walk through
 * the menu, a race and the menu again drives each check, so the expected lists differ only in what
 * the record held before the walk.
 */
#include "ads/ad_free_plane.h"

#include <gtest/gtest.h>

#include "ads/add_30_ad.h"
#include "ads_fixture.h"
#include "foundation/prefs_keys.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

using testing::Game;

// A menu, its timed placement, a race paused and resumed and ended, and the menu again.
void visitEveryPlacementAd(Game& game) {
  auto* timer = game.engine.findObjectOfType<Add30AD>();
  ASSERT_NE(timer, nullptr);
  // Puts the timer at its threshold, so the time of the next frame carries it past and the
  // placement fires without simulating the whole wait.
  timer->addAD = timer->showTime;
  game.runFrames(1);
  ASSERT_TRUE(testing::startRace(game));
  ASSERT_TRUE(game.press(std::string(buttons::kPause)));
  ASSERT_TRUE(game.press(std::string(buttons::kResume)));
  ASSERT_TRUE(testing::endRace(game));
  game.engine.loadScene(kMenuSceneBuildIndex);
  game.runFrames(2);
}

TEST(AdFreePlane, TheUnlockSuppressesEveryPlacementAdNowAndInLaterRuns) {
  {
    Game game;
    ASSERT_TRUE(game.press(std::string(buttons::kAdFree)));
    ASSERT_TRUE(game.press(std::string(buttons::kBuyAdFree)));
    EXPECT_FALSE(Prefs::hasKey(keys::kUnlockAdFree));  // not before the answer
    game.runFrames(1);
    EXPECT_EQ(Prefs::getInt(keys::kUnlockAdFree), 1);
    EXPECT_TRUE(game.log.contains("去广告成功"));
    EXPECT_FALSE(game.pressable(buttons::kBuyAdFree));
    EXPECT_FALSE(game.pressable(buttons::kAdFree));  // the showroom heard the event

    AdBridge& bridge = testing::bridgeOf(game);
    // Drops what the opening menu and the purchase recorded, HomePage included, so the lists below
    // hold the walk's events alone.
    bridge.clearEvents();
    visitEveryPlacementAd(game);
    EXPECT_TRUE(testing::placements(bridge, AdEventKind::Shown).empty());
    EXPECT_EQ(testing::placements(bridge, AdEventKind::Skipped),
              (std::vector<std::string>{"Show30s", "OpenPaus", "OpenWin", "ReturnHomePage"}));
    EXPECT_TRUE(game.log.contains("ad bridge: skipped \"OpenWin\" banner"));  // a tester sees what was kept back
  }
  // The setup function stores the unlock before the menu opens, as a purchase in an earlier run
  // would leave it. Nothing clears the record here, so the skipped HomePage comes first in the
  // list.
  Game restarted(kMenuSceneBuildIndex, [] { Prefs::setInt(keys::kUnlockAdFree, 1); });
  visitEveryPlacementAd(restarted);
  const AdBridge& bridge = testing::bridgeOf(restarted);
  EXPECT_TRUE(testing::placements(bridge, AdEventKind::Shown).empty());
  EXPECT_EQ(testing::placements(bridge, AdEventKind::Skipped),
            (std::vector<std::string>{"HomePage", "Show30s", "OpenPaus", "OpenWin", "ReturnHomePage"}));
  EXPECT_FALSE(restarted.pressable(buttons::kAdFree));
}

TEST(AdFreePlane, WithoutTheUnlockEveryPlacementAdIsShownWithItsBanner) {
  Game game;
  visitEveryPlacementAd(game);
  std::vector<std::pair<std::string, bool>> shown;
  for (const AdEvent& e : testing::bridgeOf(game).events()) {
    // Every recorded event must be of kind Shown, so a skipped ad fails here even if its placement
    // name is the expected one.
    EXPECT_EQ(e.kind, AdEventKind::Shown) << e.placement;
    shown.emplace_back(e.placement, e.banner);
  }
  const std::vector<std::pair<std::string, bool>> expected = {
      {"HomePage", false}, {"Show30s", false}, {"OpenPaus", true}, {"OpenWin", true}, {"ReturnHomePage", false}};
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace nm

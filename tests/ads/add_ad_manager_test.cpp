/*
 * Checks which placement is shown when the menu opens, that one manager object serves a whole run,
 * and how the two stored flags set the bridge's suppression. The first three tests boot the whole
 * game and read the bridge's record. The last builds a bare engine, because it has to set the
 * suppression before the manager wakes.
 */
#include "ads/add_ad_manager.h"

#include <gtest/gtest.h>

#include "ads/placements.h"
#include "ads_fixture.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_kit.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

using testing::Game;

TEST(AddADManager, HomePageOnTheRunsFirstMenuThenReturnHomePage) {
  Game game;
  // Two trips to a race and back follow the opening menu, so the menu opens three times: HomePage
  // once, then ReturnHomePage twice.
  for (int visit = 0; visit < 2; ++visit) {
    game.engine.loadScene(kFirstRaceSceneBuildIndex);
    game.runFrames(2);
    game.engine.loadScene(kMenuSceneBuildIndex);
    game.runFrames(2);
  }
  const std::vector<std::string> expected = {"HomePage", "ReturnHomePage", "ReturnHomePage"};
  EXPECT_EQ(testing::placements(testing::bridgeOf(game), AdEventKind::Shown), expected);
  int managers = 0;
  // Counts over all objects by name, because a single find could not reveal a duplicate made when
  // the menu loads again.
  for (const GameObject* object : game.engine.allObjects()) managers += object->name() == kAdManagerAssetPath;
  EXPECT_EQ(managers, 1);
  for (const AdEvent& e : testing::bridgeOf(game).events()) EXPECT_FALSE(e.banner) << e.placement;
}

TEST(AddADManager, EachRunInOneProcessMakesItsOwnManager) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // This game is destroyed at the end of each pass, so a second HomePage shows that the
    // first-menu state does not carry over within the process.
    Game game;
    EXPECT_NE(game.engine.find(kAdManagerAssetPath), nullptr);
    EXPECT_EQ(testing::placements(testing::bridgeOf(game), AdEventKind::Shown), std::vector<std::string>{"HomePage"});
  }
}

TEST(AddADManager, StoredFlagsSuppressAndTheUnlockWinsOverAZeroIsNoAd) {
  struct Case {
    int isNoAd;
    int unlockAdFree;
    bool suppressed;
  };
  // A non-zero IsNoAD suppresses, negative values included, while UnlockAdFree counts only at
  // exactly 1: {-3, 0} suppresses and {0, 2} does not. In {0, 1} the unlock decides although
  // IsNoAD is zero.
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {-3, 0, true}, {0, 1, true}, {1, 1, true}, {0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("IsNoAD " + std::to_string(c.isNoAd) + ", UnlockAdFree " + std::to_string(c.unlockAdFree));
    Game game(kMenuSceneBuildIndex, [&] {
      // Writes IsNoAD only when it is non-zero, so the zero cases do not store a 0 for it.
      if (c.isNoAd != 0) Prefs::setInt(keys::kIsNoAd, c.isNoAd);
      Prefs::setInt(keys::kUnlockAdFree, c.unlockAdFree);
    });
    EXPECT_EQ(testing::bridgeOf(game).suppressed(), c.suppressed);
    const auto first = testing::bridgeOf(game).events().front();
    EXPECT_EQ(first.placement, placements::kHomePage);
    EXPECT_EQ(first.kind, c.suppressed ? AdEventKind::Skipped : AdEventKind::Shown);
  }
}

// The showroom may set the flag from the unlock before the bootstrap wakes; the bootstrap keeps it.
TEST(AddADManager, WakingAfterTheShowroomKeepsTheUnlocksSuppression) {
  LogCapture log;
  ScopedPrefs prefs;
  Engine engine;
  // registerScenes also makes this call, but this bare engine registers no scenes.
  registerAdKit();
  Prefs::setInt(keys::kUnlockAdFree, 1);
  AdBridgeSystem::of(engine).setSuppressed(true);
  engine.createObject("Ads").addComponent<AddADManager>();
  engine.step(0.02f);
  EXPECT_TRUE(AdBridgeSystem::of(engine).suppressed());
  EXPECT_EQ(AdBridgeSystem::of(engine).events().front().kind, AdEventKind::Skipped);
}

}  // namespace
}  // namespace nm

/*
 * Checks the menu's rewarded videos for coins, tokens and the ad-free offer, and the ad object
 * that outlives scene changes. A press on a video's button opens a request at the ad bridge, and
 * the balance changes only once the answer has come and a frame has run, so the tests read the
 * store before and after that frame. Cases shared by the coin and token videos run over one table,
 * with a fresh game for each row. The last test moves between menu and race and checks that the
 * surviving object and the current scene's support point at each other.
 */
#include "ads/tq_reklam_destek_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ads/placements.h"
#include "ads/tq_reklam_heyzap.h"
#include "ads_fixture.h"
#include "foundation/prefs_keys.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

using testing::Game;

// One rewarded video: the button that starts it, the placement it requests, the stored balance it
// pays into, the amount, and the button that closes its confirmation.
struct Video {
  std::string_view button;
  std::string_view placement;
  std::string_view balance;
  int reward;
  std::string_view closeOk;
};

const Video kVideos[] = {
    {buttons::kWatchVideoCoin, placements::kWatchVideoCoin, keys::kCurrency, 3000, buttons::kCloseCoinOk},
    {buttons::kWatchVideoToken, placements::kWatchVideoToken, keys::kToken, 1, buttons::kCloseTokenOk},
};

TEST(TQ_ReklamDestekMenu, EachAnsweredVideoGrantsOnceAndShowsItsConfirmation) {
  for (const Video& video : kVideos) {
    SCOPED_TRACE(std::string(video.button));
    Game game;
    const int before = Prefs::getInt(video.balance);
    ASSERT_TRUE(game.press(std::string(buttons::kGetCoins)));
    // Two rounds show that a video can be watched again. With coins the balance goes from before
    // to before + 3000, then to before + 6000.
    for (int watched = 1; watched <= 2; ++watched) {
      ASSERT_TRUE(game.press(std::string(video.button)));
      EXPECT_EQ(Prefs::getInt(video.balance), before + (watched - 1) * video.reward);  // granted on the answer
      game.runFrames(1);
      EXPECT_EQ(Prefs::getInt(video.balance), before + watched * video.reward);
      ASSERT_TRUE(game.pressable(video.closeOk));
      game.press(std::string(video.closeOk));
      // The confirmation must be gone here, or the next round's check would pass on the old one.
      EXPECT_FALSE(game.pressable(video.closeOk));
    }
  }
}

TEST(TQ_ReklamDestekMenu, AVideoAtTheTopOfABalanceHoldsItThere) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  for (const Video& video : kVideos) {
    // For coins the first start is the limit less 2999, so 3000 more would land one past it. For
    // the token video, with a reward of 1, both starts are the limit itself.
    for (const int start : {kMax - video.reward + 1, kMax}) {
      SCOPED_TRACE(std::string(video.button) + " from " + std::to_string(start));
      Game game;
      Prefs::setInt(video.balance, start);
      ASSERT_TRUE(game.press(std::string(buttons::kGetCoins)));
      ASSERT_TRUE(game.press(std::string(video.button)));
      game.runFrames(1);
      EXPECT_EQ(Prefs::getInt(video.balance), kMax);
    }
  }
}

TEST(TQ_ReklamDestekMenu, APressWhileItsVideoIsOpenStartsNoSecondRequest) {
  for (const Video& video : kVideos) {
    SCOPED_TRACE(std::string(video.button));
    Game game;
    AdBridge& bridge = testing::bridgeOf(game);
    bridge.setPolicy(RewardPolicy::Held);
    const int before = Prefs::getInt(video.balance);
    game.press(std::string(buttons::kGetCoins));
    game.press(std::string(video.button));
    // Under Held the frames bring no answer, so the second press meets a request that is still
    // open.
    game.runFrames(3);
    game.press(std::string(video.button));
    ASSERT_EQ(bridge.openRequests().size(), 1u);
    EXPECT_TRUE(game.log.contains("still open"));

    bridge.answer(bridge.openRequests().front(), true);
    game.runFrames(3);
    EXPECT_EQ(Prefs::getInt(video.balance), before + video.reward);

    game.press(std::string(video.button));  // answered: the next press is a new video
    // The press made while the video was open left no event, so the two entries are the first
    // press and the one after the answer.
    EXPECT_EQ(testing::placements(bridge, AdEventKind::RewardRequested),
              (std::vector<std::string>{std::string(video.placement), std::string(video.placement)}));
  }
}

TEST(TQ_ReklamDestekMenu, ADeclinedVideoGrantsAndShowsNothing) {
  Game game;
  testing::bridgeOf(game).setPolicy(RewardPolicy::AlwaysFail);
  const int coins = Prefs::getInt(keys::kCurrency);
  const int tokens = Prefs::getInt(keys::kToken);
  game.press(std::string(buttons::kGetCoins));
  game.press(std::string(buttons::kWatchVideoCoin));
  game.press(std::string(buttons::kWatchVideoToken));
  // Leaves the coins panel first, because the ad-free offer is reached through a button of its
  // own.
  game.press(std::string(buttons::kGetCoinsBack));
  game.press(std::string(buttons::kAdFree));
  game.press(std::string(buttons::kBuyAdFree));
  game.runFrames(3);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), coins);
  EXPECT_EQ(Prefs::getInt(keys::kToken), tokens);
  // The key must be absent altogether: a stored 0 would fail here too.
  EXPECT_FALSE(Prefs::hasKey(keys::kUnlockAdFree));
  EXPECT_FALSE(game.pressable(buttons::kCloseCoinOk));
  EXPECT_FALSE(game.pressable(buttons::kCloseTokenOk));
  EXPECT_TRUE(game.pressable(buttons::kBuyAdFree));  // the offer stays
  // One failure for each of the three videos pressed: coins, tokens and ad-free.
  EXPECT_EQ(testing::placements(testing::bridgeOf(game), AdEventKind::RewardFailed).size(), 3u);
}

int persistentAdObjects(const Engine& engine) {
  int count = 0;
  // The comparison yields 0 or 1, which is added to the count. It goes through all objects because
  // find() gives back one object and would not reveal a duplicate.
  for (const GameObject* object : engine.allObjects()) count += object->name() == TQ_ReklamDestekMenu::kPersistentName;
  return count;
}

TEST(TQ_ReklamDestekMenu, OnePersistentAdObjectPerRunLinkedToEachScenesSupport) {
  Game game;
  // Three round trips load the menu again each time, so an object created anew on each visit would
  // show up in the count below.
  for (int visit = 0; visit < 3; ++visit) {
    game.engine.loadScene(kFirstRaceSceneBuildIndex);
    game.runFrames(3);
    const GameObject* live = game.engine.find(TQ_ReklamDestekMenu::kPersistentName);
    ASSERT_NE(live, nullptr);
    // In the race the surviving object must point at that scene's own support, not at the menu's,
    // which went away with its scene.
    EXPECT_EQ(live->getComponent<TQ_ReklamHeyzap>()->ReklamDestek.get(), game.engine.find("RaceAds"));
    game.engine.loadScene(kMenuSceneBuildIndex);
    game.runFrames(3);
  }
  EXPECT_EQ(persistentAdObjects(game.engine), 1);
  const GameObject* live = game.engine.find(TQ_ReklamDestekMenu::kPersistentName);
  const auto* support = game.engine.findObjectOfType<TQ_ReklamDestekMenu>();
  // Back in the menu the link is checked in both directions, against the support of the scene
  // loaded last.
  EXPECT_EQ(live->getComponent<TQ_ReklamHeyzap>()->ReklamDestek.get(), &support->gameObject());
  EXPECT_EQ(support->Reklam.get(), live);
  EXPECT_FALSE(game.log.containsError(""));
}

}  // namespace
}  // namespace nm

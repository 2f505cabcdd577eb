/*
 * Checks two ad controllers: how a pending reward kind is paid through the linked support object,
 * and how ad events move the izin flag. The first test boots the whole game because the grant
 * needs the menu's support. The other two put a controller on an object in a bare engine and call
 * it directly.
 */
#include "ads/tq_reklam.h"

#include <gtest/gtest.h>

#include "ads/placements.h"
#include "ads/tq_reklam_destek_menu.h"
#include "ads/tq_reklam_heyzap.h"
#include "ads_fixture.h"
#include "foundation/prefs_keys.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

using testing::Game;

TEST(TQ_Reklam, OdulVerGrantsThePendingKindThroughTheMenuSupport) {
  Game game;
  auto* older = game.engine.findObjectOfType<TQ_Reklam>();
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->gameObject().name(), TQ_ReklamDestekMenu::kPersistentName);
  // The grant goes through the object set here, so the test links the menu's support by hand.
  older->ReklamDestek = game.engine.findObjectOfType<TQ_ReklamDestekMenu>()->gameObject();
  const int coins = Prefs::getInt(keys::kCurrency);
  const int tokens = Prefs::getInt(keys::kToken);
  // CR() makes the coin reward pending and TR() the token reward, and OdulVer() pays whichever is
  // pending. Each is paid before the next is set.
  older->CR();
  older->OdulVer();
  older->TR();
  older->OdulVer();
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), coins + 3000);
  EXPECT_EQ(Prefs::getInt(keys::kToken), tokens + 1);
  // The double needs a race support, which the menu's object lacks, so this grant ends in a logged
  // error and the coins stay at 3000 above the start.
  older->XR();
  older->OdulVer();  // the menu has no race support
  EXPECT_TRUE(game.log.containsError("no race ad support"));
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), coins + 3000);
}

TEST(TQ_Reklam, AdKitEventsAreLoggedAndRewardedVideoEventsMovePermission) {
  struct Case {
    const char* handler;
    bool before;
    bool after;
  };
  // Where a handler moves izin, its row starts from the opposite value, so a handler that did
  // nothing would fail. Rows with equal values expect the flag to stay as it was.
  const Case cases[] = {
      {"HandleAdLoaded", true, true},
      {"HandleAdClosed", false, false},
      {"HandleRewardBasedVideoLoaded", true, false},
      {"HandleRewardBasedVideoOpened", false, true},
      {"HandleRewardBasedVideoStarted", false, true},
      {"HandleRewardBasedVideoClosed", false, true},
      {"HandleRewardBasedVideoLeftApplication", false, true},
      {"HandleRewardBasedVideoRewarded", false, false},
  };
  LogCapture log;
  Engine engine;
  auto& older = engine.createObject("Reklam").addComponent<TQ_Reklam>();
  EXPECT_TRUE(older.izin);
  for (const Case& c : cases) {
    older.izin = c.before;
    // Handlers are reached by name; the call returns true for a known name and false for an
    // unknown one, as HandleNothing shows below.
    EXPECT_TRUE(older.callOperation(c.handler, {})) << c.handler;
    EXPECT_EQ(older.izin, c.after) << c.handler;
    EXPECT_TRUE(log.contains(std::string(c.handler) + " event received")) << c.handler;
  }
  older.RewardedGoster();
  EXPECT_FALSE(older.izin);
  older.izinVer();
  EXPECT_TRUE(older.izin);
  EXPECT_FALSE(older.callOperation("HandleNothing", {}));
}

TEST(TQ_ReklamHeyzap, KeepsTheFirstPendingKind) {
  LogCapture log;
  Engine engine;
  auto& heyzap = engine.createObject("Reklam").addComponent<TQ_ReklamHeyzap>();
  // XR() comes first, so its kind must remain pending after CR() and TR().
  heyzap.XR();
  heyzap.CR();
  heyzap.TR();
  EXPECT_TRUE(heyzap.istek);
  EXPECT_EQ(heyzap.odul, rewards::kDouble);
}

}  // namespace
}  // namespace nm

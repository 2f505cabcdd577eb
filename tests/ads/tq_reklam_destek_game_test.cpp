/*
 * Plays whole races from the scenes to the results screen and checks the button there that pays a
 * race's earnings a second time for a rewarded video. A press sends a request to the ad bridge,
 * the bridge's policy decides the answer, and the grant shows up in the stored balances once
 * frames have run. So the tests set the policy before the press, take a snapshot of the balances
 * after the race has ended, and compare it with the store after a few frames. The last test reads
 * the bridge's event record instead of the balances.
 */
#include "ads/tq_reklam_destek_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ads/placements.h"
#include "ads/tq_reklam.h"
#include "ads_fixture.h"
#include "foundation/prefs_keys.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

using testing::Game;

// The member initialisers read the store when an object is constructed, so declaring one takes a
// snapshot. Where it is declared matters: after the race has ended, so that whatever the ending
// itself stored is not counted as part of the double.
struct Balances {
  int coins = Prefs::getInt(keys::kCurrency);
  int tokens = Prefs::getInt(keys::kToken);
  int exp = Prefs::getInt(keys::kExp);
};

// A race from the menu, ended, whose car reports that it paid 1500 coins and 2 tokens.
void raceThatPaid1500And2(Game& game) {
  // ASSERT_ macros return without a value, so this helper has to return void and works on the
  // caller's game.
  ASSERT_TRUE(testing::startRace(game));
  ASSERT_TRUE(testing::endRace(game));
  KB_PlayerHandler* car = testing::carOf(game);
  // Written after the race has ended, these replace whatever the short run earned, so the expected
  // grants are fixed numbers.
  car->money = 1500;
  car->tokenForGame = 2;
}

// Dereferences the result unchecked, so the loaded scene must hold the support object, as the race
// scenes here do.
TQ_ReklamDestekGame& supportOf(const Game& game) { return *game.engine.findObjectOfType<TQ_ReklamDestekGame>(); }

TEST(TQ_ReklamDestekGame, TheDoubleAddsTheRacesCoinsAndTokensOnceMoreButNoExperience) {
  Game game;
  raceThatPaid1500And2(game);
  const Balances before;
  ASSERT_TRUE(game.pressable(buttons::kDouble));
  game.press(std::string(buttons::kDouble));
  game.runFrames(1);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), before.coins + 1500);
  EXPECT_EQ(Prefs::getInt(keys::kToken), before.tokens + 2);
  EXPECT_EQ(Prefs::getInt(keys::kExp), before.exp);
  EXPECT_FALSE(game.pressable(buttons::kDouble));
  EXPECT_TRUE(game.pressable(buttons::kCloseDoubleOk));
  EXPECT_EQ(supportOf(game).player.get(), &testing::carOf(game)->gameObject());
}

TEST(TQ_ReklamDestekGame, TheDoubleHoldsFullBalancesAtTheirLimit) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  Game game;
  raceThatPaid1500And2(game);
  // 1500 more would pass the limit by 500, so the sum must stop at the limit instead of wrapping
  // to a negative balance. The tokens start at the limit and must stay there.
  Prefs::setInt(keys::kCurrency, kMax - 1000);
  Prefs::setInt(keys::kToken, kMax);
  game.press(std::string(buttons::kDouble));
  game.runFrames(1);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), kMax);
  EXPECT_EQ(Prefs::getInt(keys::kToken), kMax);
}

TEST(TQ_ReklamDestekGame, TwoPressesBeforeTheAnswerDoubleOnce) {
  Game game;
  AdBridge& bridge = testing::bridgeOf(game);
  // Held keeps a request open until answer() is called, which leaves time for a second press in
  // between.
  bridge.setPolicy(RewardPolicy::Held);
  raceThatPaid1500And2(game);
  const Balances before;
  game.press(std::string(buttons::kDouble));
  game.runFrames(2);
  game.press(std::string(buttons::kDouble));
  ASSERT_EQ(bridge.openRequests().size(), 1u);
  bridge.answer(bridge.openRequests().front(), true);
  game.runFrames(2);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), before.coins + 1500);

  // Neither the support's operation nor the older controller's grant doubles the race again.
  supportOf(game).x2Rewarded();
  auto* older = game.engine.findObjectOfType<TQ_Reklam>();
  ASSERT_NE(older, nullptr);
  // Links the older controller to this support by hand, so that its grant calls act on the race
  // that was already doubled.
  older->ReklamDestek = supportOf(game).gameObject();
  older->XR();
  older->OdulVer();
  game.runFrames(2);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), before.coins + 1500);
  EXPECT_EQ(Prefs::getInt(keys::kToken), before.tokens + 2);
  EXPECT_EQ(testing::placements(bridge, AdEventKind::RewardRequested),
            std::vector<std::string>{std::string(placements::kWatchVideoX2)});
}

TEST(TQ_ReklamDestekGame, ADeclinedDoubleGrantsNothingAndMayBeTriedAgain) {
  Game game;
  AdBridge& bridge = testing::bridgeOf(game);
  bridge.setPolicy(RewardPolicy::AlwaysFail);
  raceThatPaid1500And2(game);
  const Balances before;
  game.press(std::string(buttons::kDouble));
  game.runFrames(2);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), before.coins);
  EXPECT_EQ(Prefs::getInt(keys::kToken), before.tokens);
  EXPECT_FALSE(game.pressable(buttons::kCloseDoubleOk));
  // A failed video must not use up the race's one double, so the button has to stay pressable.
  ASSERT_TRUE(game.pressable(buttons::kDouble));

  bridge.setPolicy(RewardPolicy::AlwaysSucceed);
  game.press(std::string(buttons::kDouble));
  game.runFrames(2);
  // The snapshot from before the failure still serves, since the failed attempt changed nothing:
  // one grant of 1500 in total.
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), before.coins + 1500);
}

TEST(TQ_ReklamDestekGame, ARaceStartedWithoutTheMenuRunsWithoutTheDouble) {
  // Starting straight in a race scene skips the menu, so there is no persistent ad object for the
  // support to find.
  Game game(kFirstRaceSceneBuildIndex);
  ASSERT_TRUE(game.runUntil([&] { return testing::carOf(game) != nullptr; }, 10));
  EXPECT_TRUE(game.log.contains("no persistent ad object"));
  ASSERT_TRUE(testing::endRace(game));
  EXPECT_FALSE(game.pressable(buttons::kDouble));
  // Calls the operation directly, since the button cannot be pressed: it must neither request a
  // video nor log an error.
  supportOf(game).x2Rewarded();
  game.runFrames(2);
  EXPECT_TRUE(testing::placements(testing::bridgeOf(game), AdEventKind::RewardRequested).empty());
  EXPECT_FALSE(game.log.containsError(""));
}

TEST(TQ_ReklamDestekGame, ARaceRequestsOnlyItsPauseAndEndPlacements) {
  Game game;
  AdBridge& bridge = testing::bridgeOf(game);
  ASSERT_TRUE(testing::startRace(game));
  // Drops what the menu and the start of the race recorded, because the list is compared whole
  // below and an extra or reordered event fails the test.
  bridge.clearEvents();
  ASSERT_TRUE(game.press(std::string(buttons::kPause)));
  ASSERT_TRUE(game.press(std::string(buttons::kPause)));  // the second toggle resumes and shows nothing
  ASSERT_TRUE(testing::endRace(game));
  game.runFrames(300);  // the reveal, with the interstitial hook enabled under the results
  const std::vector<AdEvent> expected = {
      testing::placementAd(AdEventKind::Shown, "OpenPaus", true),
      testing::placementAd(AdEventKind::Shown, "OpenWin", true),
  };
  EXPECT_EQ(bridge.events(), expected);
  EXPECT_FALSE(game.log.containsError(""));
}

}  // namespace
}  // namespace nm

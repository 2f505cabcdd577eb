// The lucky wheel in the menu scene, pressed as a player presses it: what it pays, to which car, and
// what stays true when the run is cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "garage/tq_lucky_wheel.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "scenes/button_names.h"
#include "scenes/game_fixture.h"
#include "scenes/garage_panel_names.h"
#include "scenes/menu_kit.h"

namespace nm {
namespace {

using testing::Game;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr const char* kCarA = "BTW N1(Clone)";
constexpr const char* kCarB = "BTW N5(Clone)";

class LuckyWheel : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(press(buttons::kLuckyWheel)); }
  // Seeding changes the generator for the whole process, so the default seed is put back and the
  // seeds nextResult picks do not reach later tests.
  void TearDown() override { Random::seed(std::mt19937::default_seed); }
  // Runs one frame after the press, so callers see the state after that frame. Tests that must
  // look inside the frame of the press call game.press directly instead.
  bool press(std::string_view button) {
    const bool pressed = game.press(std::string(button));
    game.runFrames(1);
    return pressed;
  }
  bool shown(const char* panel) const { return game.engine.find(panel) != nullptr; }
  // Seeds the engine's generator so that the next spin draws result.
  static void nextResult(int result) {
    std::uint32_t seed = 0;
    // Tries seeds from 0 upwards until the first draw is the wanted result. A result that the
    // range cannot return would keep this loop running for ever.
    for (;; ++seed) {
      Random::seed(seed);
      if (Random::range(0, TQ_LuckyWheel::kResults) == result) break;
    }
    // The draw that tested the seed moved the generator on, so it is seeded again to make the
    // spin's draw the first one.
    Random::seed(seed);
  }
  // False means either that the button could not be pressed or that the prize panel did not appear
  // within the limit. Seeding comes straight before the press, because another draw in between
  // would change the result.
  bool spinToTheEnd(int result) {
    nextResult(result);
    if (!press(buttons::kSpinWheel)) return false;
    return game.runUntil([this] { return shown(scenes::kPrizePanel); }, 25);
  }
  TQ_LuckyWheel& wheel() const { return *game.engine.findObjectOfType<TQ_LuckyWheel>(); }
  KB_ModApplier& car() const { return *game.engine.findObjectOfType<KB_ModApplier>(); }
  static int coins() { return Prefs::getInt(keys::kCurrency); }
  static int tokens() { return Prefs::getInt(keys::kToken); }
  // Every owned paint, sticker and wheel key of a car.
  static std::vector<std::string> ownedParts(const std::string& carName) {
    std::vector<std::string> owned;
    for (const SettingsEntry& entry : Prefs::store().entries()) {
      for (const char* part : {"OwnedColor", "OwnedSticker", "OwnedWheel"}) {
        // rfind with position 0 matches only at the start of the key. The stored value is not
        // looked at, so a key holding 0 counts as owned too.
        if (entry.key.rfind(carName + part, 0) == 0) owned.push_back(entry.key);
      }
    }
    return owned;
  }

  Game game;
};

// Coins start at 2147483547 and a coin prize is at least 200, so an unchecked sum would be
// 2147483747 or more, past the largest 32-bit value. The token spin goes down to kMax - 1 first,
// and even a prize of 1 brings it back to kMax.
TEST_F(LuckyWheel, PrizesAndTheTokenPurchaseHoldBalancesAtTheirLimit) {
  struct Case {
    const char* what;
    int result;  // -1: buy a token instead of spinning
    std::int32_t coins;
    std::int32_t tokens;
  };
  const Case cases[] = {
      {"coin prize", 0, kMax - 100, 1},
      {"token prize", 4, 0, kMax},  // the spin's token is taken first, then up to 5 come back
      {"token bought at the top", -1, 2500, kMax},
  };
  for (const Case& c : cases) {
    Prefs::setInt(keys::kCurrency, c.coins);
    Prefs::setInt(keys::kToken, c.tokens);
    if (c.result < 0) {
      ASSERT_TRUE(press(buttons::kBuyToken)) << c.what;
      // The price is still taken although the token count cannot rise: 2500 coins go to 0.
      EXPECT_EQ(Prefs::getInt(keys::kCurrency), 0) << c.what;
      EXPECT_EQ(Prefs::getInt(keys::kToken), kMax) << c.what;
      continue;
    }
    ASSERT_TRUE(spinToTheEnd(c.result)) << c.what;
    EXPECT_EQ(c.result == 0 ? Prefs::getInt(keys::kCurrency) : Prefs::getInt(keys::kToken), kMax) << c.what;
    // spinToTheEnd waits for this panel to be shown, so it is closed before the next case.
    press(buttons::kClosePrize);
  }
}

// Taking away -1000 means adding 1000, which from kMax would overflow. The balance has to stay
// where it is.
TEST_F(LuckyWheel, APurchaseWithANegativePriceCannotWrapTheBalance) {
  Prefs::setInt(keys::kCurrency, kMax);
  game.engine.findObjectOfType<KB_ModHandler>(true)->BuyProperty(-1000, "Bought");
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), kMax);
}


TEST_F(LuckyWheel, AWheelPrizeIsTheCarsAndFittedWithoutACharge) {
  struct Case {
    const char* what;
    int coins;
    bool ownedBefore;
  };
  for (const Case& c : {Case{"affordable", 100000, false}, Case{"owned already", 100000, true}, Case{"no coins", 0, false}}) {
    Prefs::setInt(keys::kCurrency, c.coins);
    Prefs::setInt(keys::kToken, 1);
    // The seed fixes the kind of prize, not a wheel number the test knows, so each of the ten
    // wheels that can be drawn gets the same starting state. This also removes the wheel won in
    // the case before.
    for (int w = 1; w <= 10; ++w) {
      if (c.ownedBefore) Prefs::setInt(keys::ownedWheelKey(kCarA, w), 1);
      else Prefs::deleteKey(keys::ownedWheelKey(kCarA, w));
    }
    ASSERT_TRUE(spinToTheEnd(TQ_LuckyWheel::kWheelResult)) << c.what;
    // The number won is read back from the car. Entry 0 is never drawn, so anything below 1 means
    // that no prize wheel was fitted.
    const int won = car().wheelIndex;
    ASSERT_GE(won, 1) << c.what;
    EXPECT_EQ(Prefs::getInt(keys::selectedWheelKey(kCarA)), won) << c.what;
    EXPECT_EQ(Prefs::getInt(keys::ownedWheelKey(kCarA, won)), 1) << c.what;
    // Unchanged coins prove the point from both sides: 100000 would have covered a charge, and
    // with 0 a charge would have failed and shown the panel checked next.
    EXPECT_EQ(coins(), c.coins) << c.what;
    EXPECT_FALSE(shown(scenes::kWheelEnoughMoneyPanel)) << c.what;
    EXPECT_EQ(wheel().info->text(), "你获得了1个车轮") << c.what;
    press(buttons::kClosePrize);
  }
}

TEST_F(LuckyWheel, PrizesBelongToTheCarTheyWereWonForAndNoOther) {
  Prefs::setInt(keys::ownedKey(kCarB), 1);
  // The gifts are called directly, so this test needs neither a token nor a seed.
  wheel().GiftSticker();
  wheel().GiftPaint();
  game.runFrames(3);
  const std::vector<std::string> wonForA = ownedParts(kCarA);
  EXPECT_EQ(wonForA.size(), 2u);  // the sticker and the paint, nothing the free items would add

  // Car B on show with the wheel panel open: the prize items keep the last prizes, which stay A's.
  ASSERT_TRUE(press(buttons::kLuckyWheelBack));
  ASSERT_TRUE(press(buttons::kShowroom));
  ASSERT_TRUE(press(buttons::kNextCar));
  ASSERT_TRUE(press(buttons::kShowroomBack));
  ASSERT_TRUE(press(buttons::kLuckyWheel));
  game.runFrames(3);
  // Proves that the car really changed. With A still on show, the check that B owns nothing would
  // pass without testing anything.
  EXPECT_EQ(game.engine.findObjectOfType<KB_ModApplier>()->gameObject().name(), kCarB);
  EXPECT_TRUE(ownedParts(kCarB).empty());
  // Compares the keys and their order, so both a lost part and an added one fail.
  EXPECT_EQ(ownedParts(kCarA), wonForA);
}

TEST_F(LuckyWheel, TheSpinStoresItsPrizeWithItsTokenAndACutShortSpinIsPaidOnceWhenTheWheelIsNextShown) {
  Prefs::setInt(keys::kCurrency, 0);
  Prefs::setInt(keys::kToken, 2);
  nextResult(TQ_LuckyWheel::kCoinResult);
  // The press helper would run a frame, and the checks below have to see what the press itself
  // wrote.
  ASSERT_TRUE(game.press(std::string(buttons::kSpinWheel)));
  // Within the press, so within the frame whose writes are committed together.
  EXPECT_EQ(tokens(), 1);
  ASSERT_TRUE(Prefs::hasKey(keys::kWheelPrize));
  // Read now because payment removes the stored prize. The amount is drawn, so the later checks
  // compare with this value.
  const int stored = Prefs::getInt(keys::kWheelPrizeAmount);
  EXPECT_EQ(Prefs::getString(keys::kWheelPrizeCar), kCarA);

  // The run ends mid-spin: the menu scene is loaded again and the spin's end never comes.
  game.runFrames(50);
  game.engine.loadScene(kMenuSceneBuildIndex);
  game.runFrames(3);
  // Loading the scene pays nothing by itself; the payment comes when the wheel panel is opened.
  EXPECT_EQ(coins(), 0);
  ASSERT_TRUE(press(buttons::kLuckyWheel));
  EXPECT_EQ(coins(), stored);
  EXPECT_FALSE(Prefs::hasKey(keys::kWheelPrize));
  EXPECT_TRUE(game.log.contains("paid the prize of a spin that did not end"));
  // This spin takes the token count from 1 to 0 and wins at least 1, which leaves enough for the
  // next spin. Token prizes also leave the coins alone, so a second payment of the stored coins
  // would show.
  ASSERT_TRUE(spinToTheEnd(TQ_LuckyWheel::kTokensResult));
  EXPECT_GE(tokens(), 1);  // the last token went into this spin

  // Paid once: nothing is stored any more for a later spin to pay again.
  ASSERT_TRUE(spinToTheEnd(TQ_LuckyWheel::kTokensResult));
  EXPECT_EQ(coins(), stored);
}

TEST_F(LuckyWheel, AStoredPrizeIsPaidBeforeASpinAndOneThatNoSpinDrawsIsDroppedWithALine) {
  struct Case {
    int result;
    int amount;
    std::int32_t coinsAfter;  // before the spin's own prize
  };
  // The first prize is one a spin can draw and is paid. The second has a real result but an amount
  // far above the 6000 coins a spin can give, and the third has a result that no spin gives, so
  // both leave the coins at 0.
  for (const Case& c : {Case{TQ_LuckyWheel::kCoinResult, 1234, 1234}, Case{TQ_LuckyWheel::kCoinResult, 2000000000, 0},
                        Case{9, 1000, 0}}) {
    Prefs::setInt(keys::kCurrency, 0);
    Prefs::setInt(keys::kToken, 1);
    Prefs::setInt(keys::kWheelPrize, c.result);
    Prefs::setInt(keys::kWheelPrizeAmount, c.amount);
    // A token prize keeps the spin's own winnings out of the coin balance, so that balance shows
    // just what happened to the stored prize.
    nextResult(TQ_LuckyWheel::kTokensResult);
    ASSERT_TRUE(game.press(std::string(buttons::kSpinWheel)));
    EXPECT_EQ(coins(), c.coinsAfter) << c.amount;
    EXPECT_EQ(tokens(), 0) << "the spin went on with its own token";
    EXPECT_EQ(Prefs::getInt(keys::kWheelPrize), TQ_LuckyWheel::kTokensResult) << "and stored its own prize";
    ASSERT_TRUE(game.runUntil([this] { return shown(scenes::kPrizePanel); }, 25));
    press(buttons::kClosePrize);
  }
  EXPECT_TRUE(game.log.containsError("dropped a stored prize that no spin draws (result 0, amount 2000000000)"));
  EXPECT_TRUE(game.log.containsError("(result 9, amount 1000)"));
}

// Stands outside the fixture because the car list has to be emptied through the Game constructor,
// which the fixture's plain Game does not do.
TEST(LuckyWheelWithoutCars, ASpinWithAnEmptyCatalogueSaysOnceThatNoCarIsOnShow) {
  Game game(kMenuSceneBuildIndex, [] { KB_PlayerCars::instance().cars.clear(); });
  ASSERT_TRUE(game.press(std::string(buttons::kLuckyWheel)));
  ASSERT_TRUE(game.press(std::string(buttons::kSpinWheel)));
  // The outcome of the wait is ignored: the test is about the log, whether or not a prize panel
  // appears.
  game.runUntil([&] { return game.engine.find(scenes::kPrizePanel) != nullptr; }, 25);
  game.runFrames(10);
  const auto& lines = game.log.entries();
  // None would mean the problem went unreported, and more than one that the line is repeated,
  // which the ten extra frames give it time to do.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogEntry& e) { return e.text.find("no car on show") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace nm

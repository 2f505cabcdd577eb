// The lucky wheel in the menu scene, pressed as a player presses it: what it pays, to which car, and
// what stays true when the run is cut short.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "foundation/prefs_keys.h"
#include "garage/kb_mod_handler.h"
#include "garage/tq_lucky_wheel.h"
#include "platform/core/random.h"
#include "platform/settings/prefs.h"
#include "scenes/button_names.h"
#include "scenes/game_fixture.h"
#include "scenes/garage_panel_names.h"
#include "scenes/menu_kit.h"

namespace nm {
namespace {

using testing::Game;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class LuckyWheel : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(press(buttons::kLuckyWheel)); }
  void TearDown() override { Random::seed(std::mt19937::default_seed); }
  bool press(std::string_view button) {
    const bool pressed = game.press(std::string(button));
    game.runFrames(1);
    return pressed;
  }
  bool shown(const char* panel) const { return game.engine.find(panel) != nullptr; }
  // Seeds the engine's generator so that the next spin draws result.
  static void nextResult(int result) {
    std::uint32_t seed = 0;
    for (;; ++seed) {
      Random::seed(seed);
      if (Random::range(0, TQ_LuckyWheel::kResults) == result) break;
    }
    Random::seed(seed);
  }
  bool spinToTheEnd(int result) {
    nextResult(result);
    if (!press(buttons::kSpinWheel)) return false;
    return game.runUntil([this] { return shown(scenes::kPrizePanel); }, 25);
  }
  TQ_LuckyWheel& wheel() const { return *game.engine.findObjectOfType<TQ_LuckyWheel>(); }

  Game game;
};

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
      EXPECT_EQ(Prefs::getInt(keys::kCurrency), 0) << c.what;
      EXPECT_EQ(Prefs::getInt(keys::kToken), kMax) << c.what;
      continue;
    }
    ASSERT_TRUE(spinToTheEnd(c.result)) << c.what;
    EXPECT_EQ(c.result == 0 ? Prefs::getInt(keys::kCurrency) : Prefs::getInt(keys::kToken), kMax) << c.what;
    press(buttons::kClosePrize);
  }
}

TEST_F(LuckyWheel, APurchaseWithANegativePriceCannotWrapTheBalance) {
  Prefs::setInt(keys::kCurrency, kMax);
  game.engine.findObjectOfType<KB_ModHandler>(true)->BuyProperty(-1000, "Bought");
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), kMax);
}

}  // namespace
}  // namespace nm

// Two presses of a garage item (for paint, two yes answers) within one frame, before any per-frame upkeep
// runs: charged once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/prefs_keys.h"
#include "garage/kb_modification_color.h"
#include "garage/kb_modification_upgrade.h"
#include "garage/kb_modification_wheel.h"
#include "garage/tq_caliper.h"
#include "platform/core/game_object.h"
#include "platform/settings/prefs.h"
#include "scenes/button_names.h"
#include "scenes/game_fixture.h"

namespace nm {
namespace {

TEST(GaragePurchases, TwoPressesInOneFrameChargeOnce) {
  struct Case {
    const char* what;
    std::string_view category;
    std::string item;
    // Calls the component's own handler instead of pressing through the game, so no frame runs
    // between the two purchases. For paint that handler is the yes answer, not the press on the
    // row.
    std::function<void(GameObject&)> buy;
  };
  const Case cases[] = {
      {"paint", buttons::kPaintCategory, buttons::paintItem("Red"),
       [](GameObject& o) { o.getComponent<KB_ModificationColor>()->upgradeYes(); }},
      {"wheel", buttons::kRimCategory, buttons::wheelItem(1),
       [](GameObject& o) { o.getComponent<KB_ModificationWheel>()->OnClick(); }},
      {"caliper", buttons::kCaliperCategory, buttons::caliperItem(1),
       [](GameObject& o) { o.getComponent<TQ_Caliper>()->OnClick(); }},
      {"nitrous", buttons::kUpgradeCategory, buttons::upgradeItem("NOS"),
       [](GameObject& o) { o.getComponent<KB_ModificationUpgrade>()->OnClick(); }},
  };
  for (const Case& c : cases) {
    // A new game for each case keeps the balance and purchases of one item away from the next.
    testing::Game game;
    Prefs::setInt(keys::kCurrency, 100000);
    for (std::string_view button : {buttons::kShowroom, buttons::kGarage, c.category}) {
      ASSERT_TRUE(game.press(std::string(button))) << c.what;
      // Each press gets its frame before the next one, so the category is open by the time its
      // item is looked up.
      game.runFrames(1);
    }
    GameObject* item = game.engine.find(c.item);
    ASSERT_NE(item, nullptr) << c.what;
    c.buy(*item);
    const int afterOne = Prefs::getInt(keys::kCurrency);
    c.buy(*item);
    // Without this check, a purchase that never went through would leave both balances equal and
    // pass.
    EXPECT_LT(afterOne, 100000) << c.what;
    EXPECT_EQ(Prefs::getInt(keys::kCurrency), afterOne) << c.what;
  }
}

}  // namespace
}  // namespace nm

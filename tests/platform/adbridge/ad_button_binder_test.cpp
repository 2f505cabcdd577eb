/*
 * Checks that a press on a bound button reaches the engine's bridge with the placement and banner
 * option of its group, and that a button that no longer exists is reported without disturbing its
 * neighbours.
 */
#include "platform/adbridge/ad_button_binder.h"

#include <gtest/gtest.h>

#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {
namespace {

TEST(AdButtonBinder, EveryListedButtonShowsItsPlacementWithItsBannerOption) {
  LogCapture log;
  Engine engine;
  Button& first = engine.createObject("First").addComponent<Button>();
  Button& second = engine.createObject("Second").addComponent<Button>();
  GameObject& gone = engine.createObject("Gone");
  Button& removed = gone.addComponent<Button>();
  // Taken while the button exists and empty by the time the binder wakes, which is how a missing
  // button looks in a group.
  const Handle<Button> removedHandle(removed);
  engine.destroy(gone);
  engine.step(0.02f);

  // Filled in before it wakes, as scene data is.
  GameObject& holder = engine.createObject("AdKit");
  holder.setActive(false);
  auto& bound = holder.addComponent<AdButtonBinder>();
  bound.buttons = {Buttons{.placement = "Show30s", .mask = false, .showBanner = true, .button = {first, removedHandle}},
                   Buttons{.placement = "OpenWin", .mask = true, .showBanner = false, .button = {second}}};
  holder.setActive(true);

  AdBridge& bridge = AdBridgeSystem::of(engine);
  first.press();
  // Switched on between the presses: the second turns up as Skipped, so a bound button obeys
  // suppression like any other placement.
  bridge.setSuppressed(true);
  second.press();
  const std::vector<AdEvent> expected = {
      {.kind = AdEventKind::Shown, .placement = "Show30s", .argument = "", .banner = true, .requestId = 0},
      {.kind = AdEventKind::Skipped, .placement = "OpenWin", .argument = "", .banner = false, .requestId = 0},
  };
  EXPECT_EQ(bridge.events(), expected);
  EXPECT_TRUE(log.containsError("a button of placement \"Show30s\" is missing"));
}

}  // namespace
}  // namespace nm

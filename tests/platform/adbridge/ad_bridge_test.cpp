/*
 * Checks the advert bridge mainly through the ordered list of events it records. A placement is
 * shown or skipped at once, while a rewarded request only opens: its outcome comes from the policy
 * or from answer(), and its callback runs later, from service(). Splitting the two keeps game code
 * from being called back in the middle of its own request. The last test leaves the service call
 * to the engine's frame loop.
 */
#include "platform/adbridge/ad_bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/log.h"

namespace nm {
namespace {

std::vector<AdEventKind> kinds(const AdBridge& bridge) {
  std::vector<AdEventKind> out;
  for (const AdEvent& e : bridge.events()) out.push_back(e.kind);
  return out;
}

TEST(AdBridge, SuppressionSkipsPlacementAdsButNeverRewarded) {
  AdBridge bridge;
  bridge.showPlacement("OpenWin", true);
  bridge.setSuppressed(true);
  bridge.showPlacement("Show30s");
  bridge.showPlacement("OpenPaus", true);
  int granted = 0;
  // Requested and served while suppression is still on, yet granted: a player who asks for a
  // reward gets it. Rewarded requests are numbered from 1, and placement events carry 0.
  bridge.startRewarded("BuyAdFree", [&] { ++granted; });
  bridge.service();
  bridge.setSuppressed(false);
  // Shown again as soon as suppression is lifted. The two skipped placements are not made up for;
  // the list below has no later entry for them.
  bridge.showPlacement("ReturnHomePage");

  const std::vector<AdEvent> expected = {
      {.kind = AdEventKind::Shown, .placement = "OpenWin", .argument = "", .banner = true, .requestId = 0},
      {.kind = AdEventKind::Skipped, .placement = "Show30s", .argument = "", .banner = false, .requestId = 0},
      {.kind = AdEventKind::Skipped, .placement = "OpenPaus", .argument = "", .banner = true, .requestId = 0},
      {.kind = AdEventKind::RewardRequested, .placement = "BuyAdFree", .argument = "", .banner = false, .requestId = 1},
      {.kind = AdEventKind::RewardGranted, .placement = "BuyAdFree", .argument = "", .banner = false, .requestId = 1},
      {.kind = AdEventKind::Shown, .placement = "ReturnHomePage", .argument = "", .banner = false, .requestId = 0},
  };
  EXPECT_EQ(bridge.events(), expected);
  EXPECT_EQ(granted, 1);
}

TEST(AdBridge, SuccessRunsOnceFromServiceEvenWhenReportedTwice) {
  LogCapture cap;
  AdBridge bridge;
  int granted = 0;
  const AdBridge::RequestId id = bridge.startRewarded("PlayerBuyCars", [&] { ++granted; }, "Car3(Clone)");
  EXPECT_EQ(granted, 0) << "never from inside the request";
  EXPECT_TRUE(bridge.answer(id, true)) << "second native report while the first is in flight";

  // The request had been answered twice by now, once under the default policy and once by hand,
  // but it is resolved a single time, and that closes its id to further answers.
  bridge.service();
  EXPECT_EQ(granted, 1);
  EXPECT_FALSE(bridge.answer(id, true)) << "third report after the grant";
  EXPECT_TRUE(cap.contains("not open"));
  bridge.service();
  EXPECT_EQ(granted, 1);
  // Three reports of success leave just two events, the request and one grant.
  EXPECT_EQ(kinds(bridge), (std::vector{AdEventKind::RewardRequested, AdEventKind::RewardGranted}));
  EXPECT_EQ(bridge.events().back().argument, "Car3(Clone)");
  EXPECT_EQ(describe(bridge.events().back()), "reward-granted \"PlayerBuyCars\" #1 arg=\"Car3(Clone)\"");
}

TEST(AdBridge, PoliciesDecideTheOutcome) {
  LogCapture cap;
  AdBridge bridge;
  int granted = 0;
  bridge.setPolicy(RewardPolicy::AlwaysFail);
  bridge.startRewarded("WatchVideoCoin", [&] { ++granted; });
  bridge.service();
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(bridge.events().back().kind, AdEventKind::RewardFailed);

  bridge.setPolicy(RewardPolicy::Held);
  const AdBridge::RequestId held = bridge.startRewarded("WatchVideoTokenVer", [&] { ++granted; });
  const AdBridge::RequestId refused = bridge.startRewarded("WatchVideoX2Rewarded", [&] { ++granted; });
  // Under Held, service leaves a request open however often it runs, until answer() decides it.
  for (int frame = 0; frame < 3; ++frame) bridge.service();
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(bridge.openRequests(), (std::vector{held, refused}));

  // Answers wait for the next service, and the first one for an id wins. The refused request gets
  // false and then true and still fails, so only the held one raises the count to 1.
  EXPECT_TRUE(bridge.answer(refused, false));
  EXPECT_TRUE(bridge.answer(held, true));
  EXPECT_TRUE(bridge.answer(refused, true)) << "still open until the next service";
  bridge.service();
  EXPECT_EQ(granted, 1) << "the failure came first and resolves the refused request";
  EXPECT_TRUE(bridge.openRequests().empty());
}

TEST(AdBridge, CallbacksNeverReenterAndFaultsStayContained) {
  LogCapture cap;
  AdBridge bridge;
  std::vector<std::string> order;
  // This callback opens a new request while service is still working through the current ones. It
  // must wait for the next service: the first gives coin and pack, and only the second adds token.
  bridge.startRewarded("WatchVideoCoin", [&] {
    order.push_back("coin");
    bridge.startRewarded("WatchVideoTokenVer", [&] { order.push_back("token"); });
  });
  // Placed between two good requests to show that an exception is logged as an error and does not
  // stop those after it.
  bridge.startRewarded("BuyAdFree", [] { throw std::runtime_error("boom"); });
  bridge.startRewarded("PlayerBuyAllCars", [&] { order.push_back("pack"); });

  bridge.service();
  EXPECT_EQ(order, (std::vector<std::string>{"coin", "pack"}));
  EXPECT_TRUE(cap.containsError("\"BuyAdFree\" failed: boom"));
  bridge.service();
  EXPECT_EQ(order, (std::vector<std::string>{"coin", "pack", "token"}));
}

}  // namespace
}  // namespace nm

namespace nm {
namespace {

TEST(AdBridgeSystem, TheFrameLoopDeliversRewardsOnceFromTheEnginesBridge) {
  Engine engine;
  AdBridge& bridge = AdBridgeSystem::of(engine);
  // Repeated lookups must give the same bridge, otherwise a request could sit in one that the
  // frame loop does not serve.
  EXPECT_EQ(&bridge, &AdBridgeSystem::of(engine));
  int granted = 0;
  bridge.startRewarded("PlayerBuyCars", [&granted] { ++granted; }, "2-BMW-1.18(Clone)");
  EXPECT_EQ(granted, 0);
  engine.step(0.02f);
  // One step is enough to deliver; the second shows that the reward does not come again.
  engine.step(0.02f);
  EXPECT_EQ(granted, 1);
}

}  // namespace
}  // namespace nm

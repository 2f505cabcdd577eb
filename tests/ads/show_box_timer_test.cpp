/*
 * Checks that of two timers the one created last becomes the instance, and that both its object
 * and the instance pointer survive the load of a race scene.
 */
#include "ads/show_box_timer.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace nm {
namespace {

TEST(ShowBoxTimer, TheLastWokenIsTheInstanceAndItOutlivesSceneLoads) {
  testing::Game game;
  game.engine.createObject("FirstBox").addComponent<ShowBoxTimer>();
  auto& last = game.engine.createObject("LastBox").addComponent<ShowBoxTimer>();
  game.runFrames(1);
  EXPECT_EQ(ShowBoxTimer::instance(), &last);
  game.engine.loadScene(kFirstRaceSceneBuildIndex);
  game.runFrames(2);
  EXPECT_NE(game.engine.find("LastBox"), nullptr);
  EXPECT_EQ(ShowBoxTimer::instance(), &last);
}

}  // namespace
}  // namespace nm

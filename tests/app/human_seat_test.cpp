// The window's race: a person takes the wheel of the spawned car, and held keys drive it.

#include <gtest/gtest.h>

#include "app/human_seat.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/human_driver.h"
#include "app/player.h"
#include "race/kb_game_play_handler.h"
#include "scenes/scenes.h"

namespace nm {
namespace {

TEST(HumanSeat, TheRacesCarGetsAPersonAtTheWheelWhomHeldKeysDrive) {
  MemorySettingsStore store;
  Prefs::install(&store);
  {
    Engine engine;
    registerScenes(engine);
    Vector2 screen{1280, 720};
    engine.addSystem<app::HumanSeat>([&screen] { return screen; });
    app::Player player(engine, false);
    ASSERT_TRUE(player.openMenu());
    std::string error;
    ASSERT_TRUE(player.startRace({.mode = app::RaceMode::OneWay}, error)) << error;
    for (int i = 0; i < 300 && !(KB_GamePlayHandler::Instance() && KB_GamePlayHandler::Instance()->player); ++i) {
      player.frame();
    }
    player.frame();
    GameObject* car = KB_GamePlayHandler::Instance()->player.get();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->getComponent<HumanDriver>(), nullptr);

    Input::of(engine).queueKeyDown(Key::UpArrow);
    for (int i = 0; i < 60 * 10; ++i) player.frame();  // the countdown, then six seconds of throttle
    EXPECT_GT(car->getComponent<DV_CarController>()->speed, 40);
    EXPECT_EQ(car->getComponents<VehicleInputSource>().size(), 1u);  // seated once

    screen = {1920, 1080};  // the window went fullscreen: touches are read against its new size
    player.frame();
    EXPECT_EQ(car->getComponent<HumanDriver>()->screenSize.x, 1920);
    EXPECT_EQ(car->getComponent<HumanDriver>()->screenSize.y, 1080);
  }
  Prefs::install(nullptr);
}

}  // namespace
}  // namespace nm

/*
 * Plays the menu scene from a first start: the showroom, the way in and out of its panels, the
 * camera, Escape, the start of a race and the sharpening options. Each test builds its own Game,
 * sends button or key presses to it and reads the outcome from the showroom view, the scene's
 * objects or the preferences. Presses here go straight to the game without a frame after them, so
 * a test runs frames itself wherever a result needs time to appear. Several tests end by asking
 * that no error was logged on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/prefs_keys.h"
#include "game_fixture.h"
#include "menu/crisp_effect.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/framework/player_cars.h"
#include "garage/mod_applier_base.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/prefs.h"
#include "platform/ui/slider.h"
#include "scenes/button_names.h"
#include "scenes/scene_content.h"
#include "scenes/scene_reader.h"

namespace nm {
namespace {

using testing::Game;

TEST(MenuScene, FirstStartShowsCarZeroAndGrantsTheStartingBalances) {
  Game game;
  ASSERT_EQ(game.engine.sceneName(), "MainMenu");
  game.runFrames(1);
  const auto view = readShowroom(game.engine);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->carIndex, 0);
  EXPECT_EQ(view->carObject, "BTW N1(Clone)");
  EXPECT_EQ(view->carName, "比特威 N1");
  EXPECT_EQ(view->carPrice, "已拥有");
  EXPECT_TRUE(view->owned);
  EXPECT_EQ(view->currency, "3500");
  EXPECT_EQ(view->token, "2");
  EXPECT_FALSE(game.log.containsError(""));
}

TEST(MenuScene, ShowroomButtonsBrowseAndBuyWithCoins) {
  Game game;
  // The price is taken from the catalogue, so the test follows price changes. It must be above 0,
  // or one coin less would be a negative balance.
  const int price = KB_PlayerCars::instance().cars.at(1).price;
  ASSERT_GT(price, 0);
  Prefs::setInt(keys::kCurrency, price - 1);
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  ASSERT_TRUE(game.press(std::string(buttons::kNextCar)));
  game.runFrames(1);
  auto view = readShowroom(game.engine);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->carIndex, 1);
  EXPECT_FALSE(view->owned);
  EXPECT_EQ(view->carPrice, std::to_string(price) + " 金币");

  // One coin short: the not-enough-coins panel, and nothing changes.
  ASSERT_TRUE(game.press(std::string(buttons::kBuyCar)));
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), price - 1);
  // The dialog is closed before the next attempt to buy.
  ASSERT_TRUE(game.press(std::string(buttons::kCloseNotEnoughMoney)));

  // The extra 100 makes the charge visible: exactly that much must remain, which rules out both a
  // wrong price and a balance simply reset to 0.
  Prefs::setInt(keys::kCurrency, price + 100);
  ASSERT_TRUE(game.press(std::string(buttons::kBuyCar)));
  game.runFrames(1);
  view = readShowroom(game.engine);
  EXPECT_TRUE(view->owned);
  EXPECT_EQ(view->currency, "100");
  ASSERT_TRUE(game.press(std::string(buttons::kCloseBuyCarOk)));

  // From index 3 on the price comes from the scene's list and is never paid in coins.
  game.press(std::string(buttons::kNextCar));
  // Two steps from car 1 lead to car 3, the first whose price is shown in 元 instead of 金币. Since
  // it is not owned, it cannot be selected either.
  game.press(std::string(buttons::kNextCar));
  view = readShowroom(game.engine);
  EXPECT_EQ(view->carIndex, 3);
  EXPECT_EQ(view->carPrice, std::to_string(scenes::loadMenuContent().moneys.at(3)) + "元");
  EXPECT_FALSE(game.pressable(buttons::kSelectCar));
}

TEST(MenuScene, EveryCatalogueCarCanBeShown) {
  Game game;
  const std::size_t cars = KB_PlayerCars::instance().cars.size();
  // Prices of later cars are looked up by car index in the scene's list, so that list must be at
  // least as long as the catalogue.
  ASSERT_GE(scenes::loadMenuContent().moneys.size(), cars);
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  for (std::size_t i = 1; i <= cars; ++i) {
    ASSERT_TRUE(game.press(std::string(buttons::kNextCar)));
    const auto view = readShowroom(game.engine);
    ASSERT_TRUE(view);
    // The last press wraps round: with 10 cars, press 10 gives 10 % 10 = 0 and shows the first car
    // again.
    EXPECT_EQ(view->carIndex, static_cast<int>(i % cars));
    EXPECT_FALSE(view->carName.empty());
    EXPECT_FALSE(view->carPrice.empty());
  }
  EXPECT_FALSE(game.log.containsError(""));
}

TEST(MenuScene, EveryPanelOpensAndLeadsBack) {
  Game game;
  const std::pair<std::string_view, std::string_view> entries[] = {
      {buttons::kShowroom, buttons::kShowroomBack},     {buttons::kPlay, buttons::kModeSelectionBack},
      {buttons::kCareer, buttons::kCareerBack},         {buttons::kLuckyWheel, buttons::kLuckyWheelBack},
      {buttons::kGetCoins, buttons::kGetCoinsBack},     {buttons::kOptions, buttons::kOptionsBack},
      {buttons::kCredits, buttons::kCreditsBack},
  };
  for (const auto& [open, back] : entries) {
    SCOPED_TRACE(std::string(open));
    ASSERT_TRUE(game.press(std::string(open)));
    // The play button stands for the whole main panel. That the way back works is proved by the
    // next opening press, which needs the main panel on screen.
    EXPECT_FALSE(game.pressable(buttons::kPlay));  // the main panel is hidden
    ASSERT_TRUE(game.press(std::string(back)));
  }
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  ASSERT_TRUE(game.press(std::string(buttons::kGarage)));
  ASSERT_TRUE(game.press(std::string(buttons::kGarageBack)));
  EXPECT_FALSE(game.log.containsError(""));
}

// Whether the car on show lies well inside the main camera's view on the narrowest window (4:3).
::testing::AssertionResult carInFrame(const Game& game) {
  const auto* car = game.engine.findObjectOfType<ModApplierBase>();
  const Camera* camera = Camera::main(game.engine);
  if (!car || !car->bodyRenderer || !camera) return ::testing::AssertionFailure() << "no car or no camera";
  // In the camera's own space z is the depth, so x / z and y / z tell how far off the centre line
  // the car appears.
  const Vector3 p = camera->transform().inverseTransformPoint(car->bodyRenderer->bounds().center);
  // Half the height of the view at depth 1, with the angle turned from degrees to radians. For a
  // 60 degree view it is tan(30°), about 0.577, and the 4:3 half width is about 0.770.
  const float halfHeight = std::tan(camera->fieldOfView() * 0.5f * 3.14159265f / 180);
  const float halfWidth = halfHeight * 4 / 3;
  // The depth is tested first, which rules out a car behind the camera and a division by zero. The
  // factor 0.8 keeps a margin to the edges: in the 60 degree example the limits are about 0.616
  // sideways and 0.462 up or down.
  if (p.z > 0.5f && std::fabs(p.x / p.z) < 0.8f * halfWidth && std::fabs(p.y / p.z) < 0.8f * halfHeight) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the car is at " << p.x << " " << p.y << " " << p.z << " from the camera";
}

TEST(MenuScene, TheCarOnShowIsInFrameInEveryGarageViewAndAfterTheGarage) {
  Game game;
  // Seconds given to the camera to move to each new view before the car's place in it is judged.
  constexpr float kGlide = 2.5f;
  EXPECT_TRUE(carInFrame(game)) << "main menu";
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  ASSERT_TRUE(game.press(std::string(buttons::kGarage)));
  game.runFrames(static_cast<int>(kGlide / Game::kFrame));
  EXPECT_TRUE(carInFrame(game)) << "garage";
  for (const std::string_view category : {buttons::kUpgradeCategory, buttons::kPaintCategory, buttons::kStickerCategory,
                                          buttons::kRimCategory, buttons::kSuspensionCategory, buttons::kCamberCategory,
                                          buttons::kCaliperCategory, buttons::kPlateCategory}) {
    ASSERT_TRUE(game.press(std::string(category)));
    game.runFrames(static_cast<int>(kGlide / Game::kFrame));
    EXPECT_TRUE(carInFrame(game)) << category;
  }
  ASSERT_TRUE(game.press(std::string(buttons::kGarageBack)));
  game.runFrames(static_cast<int>(kGlide / Game::kFrame));
  EXPECT_TRUE(carInFrame(game)) << "back on the main menu";
  ASSERT_TRUE(game.press(std::string(buttons::kLuckyWheel)));
  ASSERT_TRUE(game.press(std::string(buttons::kLuckyWheelBack)));
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  // Far fewer frames than a glide: after the garage and the wheel, the showroom must have the car
  // in view almost at once.
  game.runFrames(5);
  EXPECT_TRUE(carInFrame(game)) << "showroom after the garage";
}

TEST(MenuScene, EscapePressesTheScreensWayBackAndAsksBeforeQuitting) {
  Game game;
  // Key down and key up go into separate frames, so each call counts as one complete press and the
  // next call is a new one.
  const auto escape = [&] {
    Input::of(game.engine).queueKeyDown(Key::Escape);
    game.runFrames(1);
    Input::of(game.engine).queueKeyUp(Key::Escape);
    game.runFrames(1);
  };
  // A screen goes back to the main panel; a dialog on it closes first.
  ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
  GameObject* bought = KB_MainMenuHandler::Instance()->buyCarOkPanel.get();
  ASSERT_NE(bought, nullptr);
  // The dialog is switched on directly, which saves buying a car to see it. The first Escape must
  // close it and leave the showroom open; the second leaves the showroom.
  bought->setActive(true);
  escape();
  EXPECT_FALSE(bought->activeSelf());
  EXPECT_TRUE(game.pressable(buttons::kNextCar));
  escape();
  EXPECT_TRUE(game.pressable(buttons::kPlay));
  EXPECT_FALSE(game.engine.quitRequested());
  // On the main panel it asks; a second Escape is the answer no.
  escape();
  EXPECT_FALSE(game.engine.quitRequested());
  EXPECT_TRUE(game.pressable(buttons::kQuitYes));
  // The question is open now, so this Escape closes it instead of quitting. Quitting takes the yes
  // button, as the last lines of the test show.
  escape();
  EXPECT_FALSE(game.pressable(buttons::kQuitYes));
  EXPECT_FALSE(game.engine.quitRequested());
  // The quit button asks too, and yes quits.
  ASSERT_TRUE(game.press(std::string(buttons::kQuit)));
  EXPECT_FALSE(game.engine.quitRequested());
  ASSERT_TRUE(game.press(std::string(buttons::kQuitYes)));
  EXPECT_TRUE(game.engine.quitRequested());
}

TEST(MenuScene, ModeButtonLoadsARaceSceneInALaterFrame) {
  Game game;
  ASSERT_TRUE(game.press(std::string(buttons::kPlay)));
  EXPECT_EQ(readShowroom(game.engine).value_or(ShowroomView{}).carIndex, 0);
  ASSERT_TRUE(game.press(std::string(buttons::kTwoWay)));
  EXPECT_EQ(Prefs::getInt(keys::kSelectedModeIndex), 1);
  // The two-way button stores 1 under this key, while the career missions of the race tests store
  // 0.
  EXPECT_EQ(Prefs::getInt(keys::kIsOneWay), 1);
  game.runFrames(1);
  // One frame after the press the menu is still the current scene, with its loading screen up. The
  // race scene follows in a later frame, so code after the press may still use the menu's objects.
  EXPECT_EQ(game.engine.sceneName(), "MainMenu");

  const auto* menu = game.engine.findObjectOfType<KB_MainMenuHandler>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->loadingScreen->activeSelf());
  ASSERT_TRUE(game.runUntil([&] { return game.engine.sceneBuildIndex() != kMenuSceneBuildIndex; }, 10));
  // The scene is not fixed by the mode, so any build index in the race range is accepted.
  EXPECT_GE(game.engine.sceneBuildIndex(), kFirstRaceSceneBuildIndex);
  EXPECT_LE(game.engine.sceneBuildIndex(), kLastRaceSceneBuildIndex);
}

TEST(MenuScene, SharpeningSlidersReachTheEffect) {
  Game game;
  ASSERT_TRUE(game.press(std::string(buttons::kOptions)));
  auto* strength = game.engine.find("SharpenStrengthSlider")->getComponent<Slider>();
  auto* edges = game.engine.find("SharpenEdgesSlider")->getComponent<Slider>();
  strength->setValue(1.5f);
  edges->setValue(0.75f);
  const auto* effect = game.engine.findObjectOfType<CrispEffect>();
  ASSERT_NE(effect, nullptr);
  // Read without running a frame, so setting a slider has to pass its value on to the effect
  // directly.
  EXPECT_FLOAT_EQ(effect->_strength, 1.5f);
  EXPECT_FLOAT_EQ(effect->_edges, 0.75f);
}

}  // namespace
}  // namespace nm

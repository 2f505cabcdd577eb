/*
 * Loads the race scenes, checks what they are built from and plays whole races to their results.
 * The first tests start a race scene directly, with preferences set up beforehand where a scene
 * depends on them. The last two begin in the menu, wait until the race has its player, hand the
 * car to an autopilot and run until the results show. They then compare three things that must
 * agree: the results screen, the player handler's final state and the stored balance. A race
 * exists only once both its controller and the controller's player do, so tests wait for both
 * before touching the car.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "foundation/number_format.h"
#include "foundation/prefs_keys.h"
#include "game_fixture.h"
#include "platform/autopilot/autopilot.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/physics/layers.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/settings/prefs.h"
#include "race/dv_ui_dashboard_display.h"
#include "menu/kb_main_menu_handler.h"
#include "race/kb_barrier_collision_protector.h"
#include "race/kb_bomb.h"
#include "race/kb_button_slide_animation.h"
#include "race/kb_car_camera.h"
#include "race/kb_game_over_panel.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_road_pooling.h"
#include "race/kb_traffic_pooling.h"
#include "race/tq_exp_system.h"
#include "scenes/button_names.h"
#include "scenes/race_scene.h"
#include "scenes/scene_reader.h"

namespace nm {
namespace {

using testing::Game;

// Gives null while no race scene is loaded. The waiting conditions below therefore test the result
// before using it, and look it up again each time because a restart replaces the controller.
KB_GamePlayHandler* controllerOf(const Game& game) { return game.engine.findObjectOfType<KB_GamePlayHandler>(); }

TEST(RaceScene, EveryRaceSceneLoadsAndSpawnsTheSelectedCar) {
  std::set<KB_GamePlayHandler::DayOrNight> lightings;
  std::set<std::string> names;
  for (int build = kFirstRaceSceneBuildIndex; build <= kLastRaceSceneBuildIndex; ++build) {
    SCOPED_TRACE("scene " + std::to_string(build));
    // The choices are written through this callback so that they are in place when the scene
    // spawns its car; written later they would come too late for that.
    Game game(build, [] {
      Prefs::setInt(keys::kSelectedPlayerCarIndex, 2);
      Prefs::setInt(keys::kSelectedModeIndex, 0);
    });
    game.runFrames(1);
    EXPECT_EQ(game.engine.sceneBuildIndex(), build);
    names.insert(game.engine.sceneName());

    KB_GamePlayHandler* controller = controllerOf(game);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->player);
    EXPECT_EQ(controller->player->name(), "NASSID Z5(Clone)");
    EXPECT_TRUE(controller->player->getComponent<KB_PlayerHandler>()->enabled());
    EXPECT_NE(controller->player->getComponentInChildren<KB_Bomb>(), nullptr);
    EXPECT_TRUE(controller->gameplayCanvas && controller->gameoverCanvas && controller->spawnLocation);
    lightings.insert(controller->dayOrNight);

    const auto* traffic = controller->trafficPooling.get();
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->lines.size(), 4u);
    // Lanes must lie within 10 units either side of the middle, because cars spawned in a lane
    // take their place from it.
    for (const auto& lane : traffic->lines) EXPECT_LT(std::abs(lane->transform().position().x), 10.0f);
    EXPECT_GE(traffic->trafficCars.size(), 5u);
    // A model with a frequence of 0 or less would sit in the list without a share in the traffic.
    for (const auto& model : traffic->trafficCars) EXPECT_GT(model.frequence, 0);

    const auto* road = game.engine.findObjectOfType<KB_RoadPooling>();
    ASSERT_NE(road, nullptr);
    EXPECT_GE(road->roadObjects.size(), 2u);
    // The road models must carry the asphalt layer, by which a road surface can be told from other
    // colliders.
    for (const auto& model : road->roadObjects) EXPECT_EQ(model.roadObject->layer(), Layers::kAsphalt);
    EXPECT_GE(road->roads.size(), 2u);

    int guards[2] = {0, 0};
    for (const auto* guard : game.engine.findObjectsOfType<KB_BarrierCollisionProtector>()) {
      // Counts the guards by side, using the enum value as index 0 or 1. There must be one per
      // side for each road piece, so 5 pieces would need 5 and 5.
      ++guards[static_cast<int>(guard->collisionSide)];
    }
    EXPECT_EQ(guards[0], static_cast<int>(road->roads.size()));
    EXPECT_EQ(guards[1], static_cast<int>(road->roads.size()));

    const auto* camera = game.engine.findObjectOfType<KB_CarCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
    EXPECT_NE(game.engine.find("Mirrors"), nullptr);
    EXPECT_EQ(game.engine.find("Finish"), nullptr);  // a one-way race has no finish line

    const auto* panel = game.engine.findObjectOfType<KB_GameOverPanel>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponent<TQ_ExpSystem>()->expLevelLimits.size(), 23u);
    EXPECT_FALSE(game.log.containsError("")) << (game.log.entries().empty() ? "" : game.log.entries().front().text);
  }
  // Sets drop repeats, so these count distinct values over all scenes: four kinds of lighting, and
  // nine different names.
  EXPECT_EQ(lightings.size(), 4u);
  EXPECT_EQ(names.size(), 9u);
}

TEST(RaceScene, TimeAttackPlacesTheFinishLineAtTheChosenDistance) {
  Game game(4, [] {
    Prefs::setInt(keys::kSelectedModeIndex, 2);
    Prefs::setInt(keys::kTimeAttackDistance, 2000);
    Prefs::setFloat(keys::kTimeAttackTime, 100);
  });
  const GameObject* finish = game.engine.find("Finish");
  ASSERT_NE(finish, nullptr);
  // Read before any frame has been run by the test, so the line must be placed while the race is
  // being set up. The chosen distance is used unchanged as its z position.
  EXPECT_FLOAT_EQ(finish->transform().position().z, 2000);
}

TEST(RaceScene, PauseMenuResumesAndRestarts) {
  Game game(1);
  game.runFrames(10);
  ASSERT_TRUE(game.press(std::string(buttons::kPause)));
  EXPECT_FLOAT_EQ(game.engine.timeScale(), 0);
  ASSERT_TRUE(game.press(std::string(buttons::kResume)));
  EXPECT_FLOAT_EQ(game.engine.timeScale(), 1);
  EXPECT_FALSE(game.pressable(buttons::kResume));
  ASSERT_TRUE(game.press(std::string(buttons::kChangeCamera)));

  ASSERT_TRUE(game.press(std::string(buttons::kPause)));
  ASSERT_TRUE(game.press(std::string(buttons::kRestart)));
  // The handle watches the controller of the running race. It is taken after the press but before
  // a frame runs, as the restart replaces the scene in a later frame; an empty handle then proves
  // that the old controller is gone.
  const Handle<KB_GamePlayHandler> before(controllerOf(game));
  game.runFrames(2);
  EXPECT_FALSE(before);  // the scene was built afresh
  EXPECT_EQ(game.engine.sceneBuildIndex(), 1);
  ASSERT_NE(controllerOf(game), nullptr);
  EXPECT_TRUE(controllerOf(game)->player);
}

TEST(RaceScene, ResumeIsInertOnceTheGameOverHasRun) {
  Game game(1);
  ASSERT_TRUE(game.runUntil([&] { return controllerOf(game) && controllerOf(game)->player; }, 10));
  auto* player = controllerOf(game)->player->getComponent<KB_PlayerHandler>();
  ASSERT_NE(player, nullptr);
  // Raises the death event directly instead of crashing the car, which brings up the game over
  // without depending on traffic.
  KB_PlayerHandler::OnPlayerDied().raise(player);
  ASSERT_TRUE(game.runUntil([&] { return resultsShown(game.engine); }, 5));
  game.runFrames(5);
  EXPECT_TRUE(game.pressable(buttons::kRestart));
  EXPECT_TRUE(game.pressable(buttons::kMainMenu));
  // The results offer restart and main menu but not resume, which would set a finished race going
  // again.
  EXPECT_FALSE(game.pressable(buttons::kResume));
  EXPECT_EQ(game.engine.find("PauseTitle"), nullptr) << "the race is over, not paused";
  EXPECT_FALSE(game.press(std::string(buttons::kResume)));
  // Two presses on purpose: if Escape still worked as the pause key, the first could pause and the
  // second resume, and the time scale would be back at 1 instead of 0.
  for (int i = 0; i < 2; ++i) {
    Input::of(game.engine).queueKeyDown(Key::Escape);
    game.runFrames(1);
    Input::of(game.engine).queueKeyUp(Key::Escape);
    game.runFrames(1);
  }
  EXPECT_FLOAT_EQ(game.engine.timeScale(), 0);
  EXPECT_TRUE(game.pressable(buttons::kRestart));
  EXPECT_TRUE(game.pressable(buttons::kMainMenu));
  EXPECT_FALSE(controllerOf(game)->paused);
}

TEST(RaceScene, TheNitrousKeySaysOnceThatItNeedsTheUpgradeAndTheGaugeShowsWhatIsLeft) {
  Game game(1);
  ASSERT_TRUE(game.runUntil([&] { return controllerOf(game) && controllerOf(game)->player; }, 10));
  auto* car = controllerOf(game)->player->getComponent<DV_CarController>();
  ASSERT_NE(car, nullptr);
  // Forces the state of a car without the upgrade, whatever the stored preferences say.
  car->useNOS = false;
  const auto nitrousPress = [&] {
    Input::of(game.engine).queueKeyDown(Key::N);
    game.runFrames(1);
    Input::of(game.engine).queueKeyUp(Key::N);
    game.runFrames(1);
  };
  game.runFrames(2);
  EXPECT_EQ(game.engine.find("NitrousGauge"), nullptr);
  nitrousPress();
  EXPECT_NE(game.engine.find("NitrousNote"), nullptr);
  // Gives the note time to disappear, so that the next press can be seen to bring up no new one.
  game.runFrames(150);
  EXPECT_EQ(game.engine.find("NitrousNote"), nullptr);
  nitrousPress();
  EXPECT_EQ(game.engine.find("NitrousNote"), nullptr) << "said once";

  car->useNOS = true;
  car->nosAmount = 40;
  game.runFrames(1);
  const GameObject* gauge = game.engine.find("NitrousGauge");
  ASSERT_NE(gauge, nullptr);
  // The slider is compared with nosAmount itself, so the gauge runs in the same units and not from
  // 0 to 1.
  EXPECT_NEAR(gauge->getComponent<Slider>()->value(), car->nosAmount, 1);
}

// A whole session through the menu: a mode button, the race driven by the autopilot, the results.
struct ModeRun {
  const char* label;
  std::vector<std::string> presses;
  // The value the presses must have stored as the selected mode, which is checked once the race
  // has begun.
  int mode;
  bool blind;  // drives into traffic: the crash ends a race that has no finish line
  // The bomb race ends at the finish or when its meter runs out, whichever comes first.
  enum class End { Crash, Finish, FinishOrMeter } end;
};

TEST(RaceScene, AutopilotRacePerModeReachesTheResults) {
  const std::vector<ModeRun> runs = {
      {"one way", {std::string(buttons::kPlay), std::string(buttons::kOneWay)}, 0, true, ModeRun::End::Crash},
      {"two way", {std::string(buttons::kPlay), std::string(buttons::kTwoWay)}, 1, true, ModeRun::End::Crash},
      {"time attack",
       {std::string(buttons::kPlay), std::string(buttons::kTimeAttack), buttons::timeAttackDistance(1000)}, 2, false, ModeRun::End::Finish},
      {"bomb", {std::string(buttons::kPlay), std::string(buttons::kBomb)}, 3, false, ModeRun::End::FinishOrMeter},
  };
  for (const ModeRun& run : runs) {
    SCOPED_TRACE(run.label);
    Game game;
    for (const std::string& button : run.presses) ASSERT_TRUE(game.press(button)) << button;
    ASSERT_TRUE(game.runUntil([&] { return controllerOf(game) && controllerOf(game)->player; }, 10));
    EXPECT_EQ(Prefs::getInt(keys::kSelectedModeIndex), run.mode);

    GameObject& car = *controllerOf(game)->player;
    auto& pilot = car.addComponent<Autopilot>();
    pilot.lanes.clear();
    // The pilot steers by the scene's own lanes instead of its built-in ones, so it follows the
    // road of whichever scene was loaded.
    for (const auto& lane : controllerOf(game)->trafficPooling->lines) pilot.lanes.push_back(lane->transform().position().x);
    // With an empty mask the pilot notices no traffic and drives into it sooner or later. The
    // one-way and two-way races need this, as they have no other end.
    if (run.blind) pilot.trafficMask = 0;
    if (run.mode == 3) pilot.minimumSpeed = 130;
    // A race that must reach its finish is driven carefully, so a crash in traffic does not end it first.
    if (run.end != ModeRun::End::Crash) pilot.skill = AutopilotSkill::Cautious;

    // Taken before the race ends, so the payout can be checked as a difference.
    const int coinsBefore = Prefs::getInt(keys::kCurrency);
    ASSERT_TRUE(game.runUntil([&] { return resultsShown(game.engine); }, 240));
    game.runFrames(300);  // the reveal runs on real time while the race is frozen
    const auto results = readResults(game.engine);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->lines.size(), 10u);
    EXPECT_EQ(results->lines.back().name, "TotalMoney");
    // The last line is the total, and the balance must have grown by exactly the number shown to
    // the player.
    EXPECT_EQ(Prefs::getInt(keys::kCurrency), coinsBefore + std::stoi(results->lines.back().value));
    EXPECT_FALSE(results->expLevel.empty());
    EXPECT_FLOAT_EQ(game.engine.timeScale(), 0);
    const auto& handler = *controllerOf(game)->player->getComponent<KB_PlayerHandler>();
    EXPECT_TRUE(handler.gameOver);
    EXPECT_GT(handler.distance, 0.1f);
    EXPECT_EQ(results->lines.at(1).name, "TotalDistance");
    // The text must match the distance to two decimals: 1.25 has to appear as "1.25", and a reveal
    // that counts in whole numbers would leave "1".
    EXPECT_EQ(results->lines.at(1).value, formatFixed(handler.distance, 2));  // decimals survive the reveal
    switch (run.end) {
      // The finish flag separates the two ways to end: a crash leaves it unset, and reaching the
      // line sets it.
      case ModeRun::End::Crash: EXPECT_FALSE(handler.finish); break;
      case ModeRun::End::Finish: EXPECT_TRUE(handler.finish); break;
      case ModeRun::End::FinishOrMeter: EXPECT_TRUE(handler.finish || handler.bombHealth <= 0); break;
    }
    for (const auto* slide : game.engine.findObjectsOfType<KB_ButtonSlideAnimation>()) {
      EXPECT_TRUE(slide->endedAnimation) << slide->gameObject().name();
    }
    EXPECT_TRUE(game.press(std::string(buttons::kMainMenu)));
    game.runFrames(2);
    EXPECT_EQ(game.engine.sceneName(), "MainMenu");
  }
}

// The career's missions, started the way the career's start button does it: the menu's career entry point,
// then the mission's keys. Each ends by its own rule; a won mission pays its bonus and advances the career.
struct MissionRun {
  const char* label;
  // Runs while the menu is loaded. Each entry calls the menu first and writes its keys afterwards,
  // so the mission's values replace whatever that call stored under the same keys. They must all
  // be written before the race scene loads, which is why no frame runs in between.
  std::function<void(KB_MainMenuHandler&)> start;
  float minimumSpeed;  // the autopilot's, km/h
};

TEST(RaceScene, CareerMissionsEndByTheirRuleAndAdvanceTheCareerWhenWon) {
  const std::vector<MissionRun> runs = {
      {"time attack mission",
       [](KB_MainMenuHandler& menu) {
         menu.TimeAttackDistanceCarrier(1000);
         Prefs::setFloat(keys::kTimeAttackTime, 100);
         Prefs::setInt(keys::kComboLimit, 0);
         Prefs::setInt(keys::kEkCoin, 2000);
         Prefs::setInt(keys::kIsOneWay, 0);
       },
       0},
      {"combo mission",
       [](KB_MainMenuHandler& menu) {
         // The combo mission has no distance to cover: it passes 0 and sets a combo limit of 1,
         // with 90 as its time.
         menu.TimeAttackDistanceCarrier(0);
         Prefs::setFloat(keys::kTimeAttackTime, 90);
         Prefs::setInt(keys::kComboLimit, 1);
         Prefs::setInt(keys::kEkCoin, 800);
         Prefs::setInt(keys::kIsOneWay, 0);
       },
       0},
      {"escape mission",
       [](KB_MainMenuHandler& menu) {
         // Mode 3, with a distance to cover and a speed limit of 70. The pilot's floor of 110 for
         // this run keeps it well above that limit.
         menu.SelectModeCarrier(3);
         Prefs::setInt(keys::kIsOneWay, 0);
         Prefs::setInt(keys::kTimeAttackDistance, 1000);
         Prefs::setInt(keys::kComboLimit, 0);
         Prefs::setInt(keys::kEkCoin, 1600);
         Prefs::setFloat(keys::kEscapeSpeedLimit, 70);
       },
       110},
  };
  for (const MissionRun& run : runs) {
    SCOPED_TRACE(run.label);
    Game game;
    // Starts the career at level 4 so that both outcomes can be told apart afterwards: 5 when the
    // mission was won, 4 when it was not.
    Prefs::setInt(keys::kCarrierLevel, 4);
    Prefs::setInt(keys::kCarrierLastLevel, 4);
    ASSERT_NE(KB_MainMenuHandler::Instance(), nullptr);
    run.start(*KB_MainMenuHandler::Instance());
    ASSERT_TRUE(game.runUntil([&] { return controllerOf(game) && controllerOf(game)->player; }, 10));
    GameObject& car = *controllerOf(game)->player;
    auto& pilot = car.addComponent<Autopilot>();
    pilot.lanes.clear();
    for (const auto& lane : controllerOf(game)->trafficPooling->lines) pilot.lanes.push_back(lane->transform().position().x);
    pilot.minimumSpeed = run.minimumSpeed;

    const int coinsBefore = Prefs::getInt(keys::kCurrency);
    ASSERT_TRUE(game.runUntil([&] { return resultsShown(game.engine); }, 240));
    game.runFrames(300);
    const auto results = readResults(game.engine);
    ASSERT_TRUE(results);
    const auto& handler = *car.getComponent<KB_PlayerHandler>();
    // The test does not demand a win. It works out the outcome from the final state, by the bomb's
    // remaining health in that mode and by the time left otherwise, and then requires caption and
    // career level to agree with it.
    const bool won = controllerOf(game)->mode == KB_GamePlayHandler::Mode::Bomb ? handler.bombHealth > 0 : handler.timeLeft > 0;
    EXPECT_EQ(results->caption, won ? "你赢了分数是" : "你输了分数是");
    EXPECT_EQ(Prefs::getInt(keys::kCarrierLevel), won ? 5 : 4);
    EXPECT_EQ(Prefs::getInt(keys::kCurrency), coinsBefore + std::stoi(results->lines.back().value));
    // Each run has its own Game, so the count starts afresh and one race makes it 1.
    EXPECT_EQ(Prefs::getInt(keys::kTotalPlayedCount), 1);
  }
}

}  // namespace
}  // namespace nm

/*
 * Checks the race controller from the outside: stored settings go in, the engine is stepped, and
 * the resulting flags, scene objects, audio, advertisements and captions are read back. RaceScene
 * supplies a small race, and its build() wakes the controller, so settings that shape the race are
 * written to Prefs before that call. Spawning the car needs a further frame, which is why the
 * tests step once before they touch the handler. Delays are tested by stopping just short of the
 * limit and then just past it. The last test works on a bare Engine instead, because it needs
 * scene changes.
 */
#include "race/kb_game_play_handler.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/prefs_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/framework/game_settings.h"
#include "race_scene_fixture.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;
using testing::PauseRecorder;
using testing::RaceScene;

TEST(KB_GamePlayHandler, StoredModeIndexSetsTheModeAndPlacesTheFinishLine) {
  struct Case {
    int modeIndex;
    int comboLimit;
    int distance;
    Mode expectedMode;
    std::optional<Vector3> finishAt;  // nullopt: removed
  };
  // Where the finish line stands when nothing moves it; the bomb rows expect it untouched, even
  // with a distance of 3000 stored.
  const Vector3 scenePlace{0, 5.5f, 800};
  // Only time attack acts on the finish line here. With combo limit 0 and distance 2000 it goes to
  // z = 2000 and keeps its x and y; with combo limit 5 and distance 0 it is removed. Index 7 names
  // no mode, so the Bomb passed to build() stays while selectedModeIndex still reads 7.
  const std::vector<Case> cases = {
      {0, 0, 2000, Mode::OneWay, std::nullopt},
      {1, 0, 2000, Mode::TwoWay, std::nullopt},
      {2, 0, 2000, Mode::TimeAttack, Vector3{0, 5.5f, 2000}},
      {2, 5, 0, Mode::TimeAttack, std::nullopt},
      {3, 0, 3000, Mode::Bomb, scenePlace},
      {7, 0, 2000, Mode::Bomb, scenePlace},  // the scene's mode is kept
  };
  for (const Case& c : cases) {
    RaceScene scene;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setInt(keys::kComboLimit, c.comboLimit);
    Prefs::setInt(keys::kTimeAttackDistance, c.distance);
    Handle<GameObject> finish;
    KB_GamePlayHandler& controller = scene.build(Mode::Bomb);
    // Taken before the frame runs: a handle reads empty once its object is removed, and that is
    // how the check below tells a removed finish line from one that was moved.
    finish = scene.finish;
    scene.engine.step(RaceScene::kFrame);
    EXPECT_EQ(controller.mode, c.expectedMode) << "mode index " << c.modeIndex;
    EXPECT_EQ(controller.selectedModeIndex, c.modeIndex);
    // Fatal, because the position check below dereferences the handle.
    ASSERT_EQ(finish.empty(), !c.finishAt.has_value()) << "mode index " << c.modeIndex;
    if (c.finishAt) {
      EXPECT_EQ(finish->transform().position(), *c.finishAt) << "mode index " << c.modeIndex;
    }
  }
}

// No frame runs between build() and the first group of checks, so what they expect has to be done
// while the controller wakes.
TEST(KB_GamePlayHandler, WakingReadsTheSetUpAndStartsTheMusicOutsideTheListenerFade) {
  RaceScene scene;
  GameSettings::instance().gameplayClips = {makeAudioClip("Race A", 120), makeAudioClip("Race B", 120)};
  Prefs::setInt(keys::kIsOneWay, 1);
  Prefs::setInt(keys::kTotalPlayedCount, 6);
  // Time stopped and the listener paused are what a race left from its pause screen would hand on;
  // waking has to undo both.
  scene.engine.setTimeScale(0);
  AudioSystem& audio = AudioSystem::of(scene.engine);
  audio.setListenerPaused(true);

  KB_GamePlayHandler& controller = scene.build();

  EXPECT_EQ(scene.engine.timeScale(), 1);
  EXPECT_FALSE(audio.listenerPaused());
  EXPECT_EQ(audio.listenerVolume(), 0);
  // The stored 1 comes out as false.
  EXPECT_FALSE(controller.isOneWay);
  EXPECT_EQ(controller.totalPlayedCount, 6);
  AudioSource& music = *controller.gameplaySoundtrack;
  EXPECT_EQ(music.gameObject().name(), "GamePlay Soundtrack");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.loop());
  EXPECT_FLOAT_EQ(music.volume(), 0.35f);
  EXPECT_TRUE(music.ignoreListenerPause());
  // With the listener at volume 0 during the fade, the music is heard at its own 0.35 only because
  // it ignores the listener's volume.
  EXPECT_TRUE(music.ignoreListenerVolume());
  EXPECT_EQ(music.maxDistance(), 0);

  scene.runSeconds(0.5f);
  EXPECT_NEAR(audio.listenerVolume(), 0, 0.021f);  // held for half a second after the load
  scene.runSeconds(0.5f);
  // After the half-second hold the volume climbs by about 1 per second, so one second after the
  // load it is near 0.5, and by two seconds it has stopped at exactly 1.
  EXPECT_GT(audio.listenerVolume(), 0.4f);
  EXPECT_LT(audio.listenerVolume(), 0.6f);
  scene.runSeconds(1);
  EXPECT_EQ(audio.listenerVolume(), 1);
}

TEST(KB_GamePlayHandler, CountdownHoldsTheSpawnedCarForFourSeconds) {
  RaceScene scene;
  // The car has to be moved by physics here, as the velocity and the distance rolled are checked
  // below.
  scene.kinematicCar = false;
  scene.dayOrNight = KB_GamePlayHandler::DayOrNight::Night;
  KB_GamePlayHandler& controller = scene.build();
  scene.engine.step(RaceScene::kFrame);

  ASSERT_TRUE(controller.player);
  GameObject& car = scene.car();
  EXPECT_EQ(car.name(), "Racer(Clone)");
  // Placed at the spawn point and rolling forward since the frame's physics step.
  EXPECT_EQ(car.transform().rotation(), Quaternion::identity());
  EXPECT_EQ(car.getComponent<Rigidbody>()->velocity(), (Vector3{0, 0, 20 / 1.75f}));
  // The spawn point is at z = 5, and one frame at 20 / 1.75, about 11.43 units a second, is all
  // the car has travelled.
  EXPECT_NEAR(car.transform().position().z, 5 + 20 / 1.75f * RaceScene::kFrame, 1e-4);
  EXPECT_EQ(car.transform().position().y, 1);
  EXPECT_TRUE(scene.vehicle().lowBeamHeadLightsOn);
  EXPECT_FALSE(scene.vehicle().canControl);
  EXPECT_FALSE(controller.gameStarted);

  // 3.9 s and then 0.2 s more bracket the four-second countdown, with the frame already run
  // counted in.
  scene.runSeconds(3.9f);
  EXPECT_FALSE(controller.gameStarted);
  scene.runSeconds(0.2f);
  EXPECT_TRUE(controller.gameStarted);
  EXPECT_TRUE(scene.vehicle().canControl);

  // A car that spawns later starts the countdown again.
  scene.handler().setEnabled(false);
  // Enabling the handler again counts as a new spawn. Both flags drop at once, with no frame in
  // between, and the full four seconds run again.
  scene.handler().setEnabled(true);
  EXPECT_FALSE(controller.gameStarted);
  EXPECT_FALSE(scene.vehicle().canControl);
  scene.runSeconds(4.1f);
  EXPECT_TRUE(controller.gameStarted);
}

TEST(KB_GamePlayHandler, DaylightLeavesTheHeadlightsOffAndABadCarIndexSpawnsNothing) {
  {
    // The inner block ends this scene before the next one is built, since Prefs and the
    // controller's Instance() are reached statically and not through a scene.
    RaceScene scene;
    scene.race();
    EXPECT_FALSE(scene.vehicle().lowBeamHeadLightsOn);
  }
  RaceScene scene;
  Prefs::setInt(keys::kSelectedPlayerCarIndex, 3);
  // In place before build(), so that the error logged when the spawn fails is caught.
  LogCapture cap;
  KB_GamePlayHandler& controller = scene.build();
  scene.runSeconds(4.1f);
  EXPECT_TRUE(controller.player.empty());
  EXPECT_TRUE(cap.containsError("car index 3 is outside the catalogue"));
  EXPECT_TRUE(controller.gameStarted);  // the countdown still runs out
}

TEST(KB_GamePlayHandler, PauseTogglesAndOnlyPausingShowsTheAdvertisement) {
  RaceScene scene;
  PauseRecorder pause;
  KB_GamePlayHandler& controller = scene.build();
  scene.engine.step(RaceScene::kFrame);

  // Called by name here and directly below; both routes must reach the same toggle.
  EXPECT_TRUE(controller.callOperation("Paused", {}));
  EXPECT_TRUE(controller.paused);
  EXPECT_EQ(pause.paused, 1);
  ASSERT_EQ(scene.ads().events().size(), 1u);
  EXPECT_EQ(scene.ads().events()[0].placement, "OpenPaus");
  EXPECT_TRUE(scene.ads().events()[0].banner);

  controller.Paused();
  EXPECT_FALSE(controller.paused);
  EXPECT_EQ(pause.resumed, 1);
  EXPECT_EQ(pause.paused, 1);
  EXPECT_EQ(scene.ads().events().size(), 1u);
}

TEST(KB_GamePlayHandler, GameOverCaption) {
  struct Case {
    const char* name;
    int modeIndex;
    // In time attack, 0 gives the neutral caption and an amount above 0 makes it a mission that is
    // won or lost. One way and two way ignore it: with 2500 stored they keep the scene's caption.
    int ekCoin;
    bool succeeded;  // time left in time attack, meter left in bomb
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"free time attack", 2, 0, true, "你的分数是"},
      {"won mission", 2, 2500, true, "你赢了分数是"},
      {"lost mission", 2, 2500, false, "你输了分数是"},
      {"won escape", 3, 100, true, "你赢了分数是"},
      {"lost escape", 3, 100, false, "你输了分数是"},
      {"one way", 0, 2500, true, "caption from the scene"},
      {"two way", 1, 2500, true, "caption from the scene"},
  };
  for (const Case& c : cases) {
    RaceScene scene;
    PauseRecorder pause;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setInt(keys::kTotalPlayedCount, 10);
    KB_GamePlayHandler& controller = scene.build();
    scene.engine.step(RaceScene::kFrame);
    KB_PlayerHandler& handler = scene.handler();
    // Both values are set whatever the mode, and the mode decides which one counts: 30 s left wins
    // a time attack mission, 50 left in bombHealth wins an escape.
    handler.timeLeft = c.succeeded ? 30.0f : 0.0f;
    handler.bombHealth = c.succeeded ? 50.0f : 0.0f;
    handler.q = true;  // the payout is not under test here
    // Stored after the scene is up, so the caption has to follow the value held when the player
    // dies.
    Prefs::setInt(keys::kEkCoin, c.ekCoin);

    controller.KB_PlayerHandler_OnPlayerDied(&handler);
    scene.engine.step(RaceScene::kFrame);
    EXPECT_FALSE(scene.controller->gameplayCanvas->enabled()) << c.name;
    scene.engine.setTimeScale(0);  // the real-time wait ignores it
    // The results come one real second after the death: nothing at 0.9 s, the pause and the banner
    // by 1.1 s.
    scene.runSeconds(0.9f);
    EXPECT_EQ(pause.paused, 0) << c.name;
    scene.runSeconds(0.2f);
    EXPECT_EQ(pause.paused, 1) << c.name;
    ASSERT_FALSE(scene.ads().events().empty()) << c.name;
    EXPECT_EQ(scene.ads().events().back().placement, "OpenWin") << c.name;
    EXPECT_TRUE(scene.ads().events().back().banner) << c.name;
    EXPECT_EQ(scene.caption->text(), c.caption) << c.name;
    EXPECT_EQ(Prefs::getInt(keys::kTotalPlayedCount), 11) << c.name;
  }
}

// Won with 30 s left and 800 at stake, the race raises the level from 4 to 5. A repeated game over
// would show as a second play counted, a second pause or a second advertisement.
TEST(KB_GamePlayHandler, ASecondDiedEventOfTheRaceRunsNoSecondGameOver) {
  RaceScene scene;
  PauseRecorder pause;
  Prefs::setInt(keys::kSelectedModeIndex, 2);
  Prefs::setInt(keys::kCarrierLevel, 4);
  Prefs::setInt(keys::kCarrierLastLevel, 4);
  scene.build();
  scene.engine.step(RaceScene::kFrame);
  KB_PlayerHandler& handler = scene.handler();
  handler.timeLeft = 30;
  Prefs::setInt(keys::kEkCoin, 800);
  handler.OnGameOver(0);
  scene.runSeconds(1.1f);
  // A traffic car runs into the stopped car.
  handler.OnGameOver(0);
  scene.runSeconds(1.1f);
  EXPECT_EQ(Prefs::getInt(keys::kTotalPlayedCount), 1);
  EXPECT_EQ(scene.controller->totalPlayedCount, 1);
  EXPECT_EQ(pause.paused, 1);
  EXPECT_EQ(scene.ads().events().size(), 1u);
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLevel), 5);
}

TEST(KB_GamePlayHandler, EscapeFinishLineMovesOnceAheadOfTheCarWhenTheChaseStarts) {
  for (const int distance : {3000, 0}) {
    RaceScene scene;
    Prefs::setInt(keys::kSelectedModeIndex, 3);
    Prefs::setInt(keys::kTimeAttackDistance, distance);
    scene.build();
    scene.engine.step(RaceScene::kFrame);
    KB_PlayerHandler& handler = scene.handler();
    scene.hud->handler = handler;
    scene.car().transform().setPosition({0, 1, 420});
    // This flag asks for the move and is cleared once it is done, so the line moves only once. A
    // car at z = 420 with distance 3000 puts it at 420 + 3000 = 3420; with distance 0 the line
    // stays at 800 and the flag stays set.
    handler.polisFinish = true;
    scene.engine.step(RaceScene::kFrame);
    if (distance == 0) {
      EXPECT_EQ(scene.finish->transform().position(), (Vector3{0, 5.5f, 800}));
      EXPECT_TRUE(handler.polisFinish);
    } else {
      EXPECT_EQ(scene.finish->transform().position(), (Vector3{0, 5.5f, 3420}));
      EXPECT_FALSE(handler.polisFinish);
    }
  }
}

TEST(KB_GamePlayHandler, FinalMoneyReachesTheResultsPanel) {
  RaceScene scene;
  scene.build();
  scene.engine.step(RaceScene::kFrame);
  scene.engine.step(RaceScene::kFrame);
  EXPECT_EQ(scene.panel->moneySon, 0);
  scene.handler().money = 1234;
  // One frame is enough for the handler's money to be copied to the panel.
  scene.engine.step(RaceScene::kFrame);
  EXPECT_EQ(scene.panel->moneySon, 1234);
}

TEST(KB_GamePlayHandler, InstanceFindsTheRaceControllerButNeverOneInTheMenu) {
  Engine engine;
  // Rewritten by the scene builders on each load, so after a restart it points at the new
  // controller and not at the one that was destroyed.
  KB_GamePlayHandler* built = nullptr;
  engine.scenes().add(0, "MainMenu", [&](Engine& e) { built = &e.createObject("Stray").addComponent<KB_GamePlayHandler>(); });
  engine.scenes().add(1, "Race 1", [&](Engine& e) { built = &e.createObject("Race").addComponent<KB_GamePlayHandler>(); });
  LogCapture quiet;  // the controllers here have no scene references

  engine.loadScene(1);
  engine.step(RaceScene::kFrame);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(KB_GamePlayHandler::Instance(), built);

  built->RestartGame();
  engine.step(RaceScene::kFrame);
  EXPECT_EQ(engine.sceneName(), "Race 1");
  EXPECT_EQ(KB_GamePlayHandler::Instance(), built);  // the new scene's controller

  built->MainMenu();
  engine.step(RaceScene::kFrame);
  EXPECT_EQ(engine.sceneName(), "MainMenu");
  EXPECT_NE(built, nullptr);
  // The menu's builder adds a controller too, so null comes from being in the menu and not from
  // having none to find.
  EXPECT_EQ(KB_GamePlayHandler::Instance(), nullptr);
}

}  // namespace
}  // namespace nm

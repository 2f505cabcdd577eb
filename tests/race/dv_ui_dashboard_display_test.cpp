/*
 * Drives the race dashboard through a fixture scene: a test spawns a car, writes the car's fields
 * by hand, steps the engine, then reads back label texts, badge offsets, needle angles, sound
 * volume and active flags. The car is picked up during the spawn itself, while what is shown
 * follows on later frames, so values must be set before stepping. The last tests cover which car
 * is taken: in a room only the local one, and none while the display is disabled.
 */
#include "race/dv_ui_dashboard_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/settings/prefs.h"
#include "platform/ui/rect_transform.h"
#include "race/kb_player_handler.h"
#include "race_hud_scene.h"

namespace nm {
namespace {

using testing::RaceHudScene;

// Steps until the labels have been written at least once more.
void tick(Engine& engine) {
  // Three frames are 0.06 s of game time. Tests of the badges' first move and of the needle step
  // once instead, as those must react on the next frame.
  for (int i = 0; i < 3; ++i) engine.step(0.02f);
}

// Gives the offset within the layout, in the same units as the stored rest positions. The image
// must have a RectTransform, since the result is used unchecked.
Vector2 layout(const Handle<Image>& image) { return image->getComponent<RectTransform>()->anchoredPosition(); }

TEST(DV_UIDashboardDisplay, FindsItsBadgesAndTakesTheSpawnedCar) {
  RaceHudScene scene;
  DV_UIDashboardDisplay& hud = scene.hud();
  EXPECT_EQ(hud.comboMImage->gameObject().name(), "ComboBadge");
  EXPECT_EQ(hud.comboDefPos, (Vector2{-300, 200}));
  EXPECT_EQ(hud.highSpeedImage->gameObject().name(), "HighSpeedBadge");
  EXPECT_EQ(hud.oppositeDirectionImage->gameObject().name(), "OppositeBadge");
  EXPECT_EQ(hud.timeAttackImage->gameObject().name(), "TimeAttackClock");
  EXPECT_FALSE(hud.handler);
  KB_PlayerHandler& car = scene.spawnCar();
  // No frame has run since the spawn, so the car must arrive through the spawn notification and
  // not through a search in an update.
  EXPECT_EQ(hud.handler.get(), &car);
}

TEST(DV_UIDashboardDisplay, WritesTheLabelsInTheirFormats) {
  RaceHudScene scene;
  KB_PlayerHandler& car = scene.spawnCar();
  // The inputs sit near rounding limits: 1234.5 must give 1235 and 4.25 must give 4.3, so exact
  // halves round away from zero, not to the even digit. 187.49 stays below its half and gives 187.
  car.score = 1234.5f;
  car.speed = 187.49f;
  car.distance = 3.456f;
  car.highSpeedCurrent = 4.25f;
  car.opposideDirectionCurrent = 0.04f;
  car.timeLeft = 59.6f;
  car.combo = 3;
  tick(scene.engine);

  struct Case {
    const char* label;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{"Score", "1235"},
                                         {"Speed", "187"},
                                         {"Distance", "3.46 公里"},
                                         {"HighSpeed", "4.3"},
                                         {"OppositeDirection", "0.0"},
                                         {"TimeLeft", "60"},
                                         {"Combo", "x3"}}) {
    EXPECT_EQ(scene.label(c.label).text(), c.shown) << c.label;
  }
  // One digit is padded to two: 7.2 rounds to 7 and shows as 07.
  car.timeLeft = 7.2f;
  tick(scene.engine);
  EXPECT_EQ(scene.label("TimeLeft").text(), "07");
}

TEST(DV_UIDashboardDisplay, BadgesSlideOutUntilTheirValueCounts) {
  RaceHudScene scene;
  DV_UIDashboardDisplay& hud = scene.hud();
  KB_PlayerHandler& car = scene.spawnCar();
  car.combo = 1;
  scene.engine.step(0.02f);
  const Vector2 firstStep = layout(hud.comboMImage);
  // The combo badge leaves by 500 to the left, from -300 to -800. One frame covers a tenth of
  // that, giving -350.
  EXPECT_NEAR(firstStep.x, -300 - 500 * 0.1f, 1e-3f) << "a tenth of the way at 0.02 s";
  // At a tenth of the remaining way per frame, 200 frames leave 500 * 0.9^200, far below the 0.01
  // tolerance.
  for (int i = 0; i < 200; ++i) scene.engine.step(0.02f);
  EXPECT_NEAR(layout(hud.comboMImage).x, -800, 0.01f) << "a combo of 1 keeps the badge out";
  EXPECT_NEAR(layout(hud.highSpeedImage).x, hud.highSpeedDefPos.x + 1500, 0.01f);
  EXPECT_NEAR(layout(hud.oppositeDirectionImage).x, hud.oppositeDirectionDefPos.x - 1500, 0.01f);

  // All three values now count, so the same number of frames must bring the badges back to their
  // rest positions.
  car.combo = 2;
  car.highSpeedCurrent = 0.2f;
  car.opposideDirectionCurrent = 0.11f;
  for (int i = 0; i < 200; ++i) scene.engine.step(0.02f);
  EXPECT_NEAR(layout(hud.comboMImage).x, hud.comboDefPos.x, 0.01f);
  EXPECT_NEAR(layout(hud.highSpeedImage).x, hud.highSpeedDefPos.x, 0.01f);
  EXPECT_NEAR(layout(hud.oppositeDirectionImage).x, hud.oppositeDirectionDefPos.x, 0.01f);
  // Compared exactly, because the slide changes x alone and must not disturb the height.
  EXPECT_EQ(layout(hud.comboMImage).y, hud.comboDefPos.y);
}

TEST(DV_UIDashboardDisplay, TachometerNeedleFollowsTheEngine) {
  RaceHudScene scene;
  KB_PlayerHandler& car = scene.spawnCar();
  struct Case {
    float rpm;
    float z;
  };
  // From 1500 rpm up the angle is 70 - rpm / 52, so 3120 gives 70 - 60 = 10. Below 1500 the needle
  // rests at 35. The rule jumps at the limit: 1499 gives 35 but 1500 gives about 41.15.
  for (const Case& c : std::vector<Case>{{3120, 10}, {1499, 35}, {1500, 70 - 1500.0f / 52}, {0, 35}}) {
    scene.setRpm(car, c.rpm);
    scene.engine.step(0.02f);
    const Vector3 angles = scene.hud().devir->transform().localEulerAngles();
    // The tilt about x has to survive each write of the needle angle, whatever the rpm.
    EXPECT_NEAR(angles.x, 50.54f, 1e-3f);
    EXPECT_NEAR(angles.z, c.z, 1e-3f) << c.rpm;
  }
}

TEST(DV_UIDashboardDisplay, ChaseShowsThePoliceDistanceAndSirenInModeBomb) {
  RaceHudScene scene(RaceHudScene::kBomb);
  DV_UIDashboardDisplay& hud = scene.hud();
  KB_PlayerHandler& car = scene.spawnCar();
  tick(scene.engine);
  EXPECT_FALSE(hud.polis->gameObject().activeSelf()) << "hidden until the chase starts";
  EXPECT_FALSE(hud.polisIcon->gameObject().activeSelf());

  car.bombTriggered = true;
  car.bombHealth = 42;
  tick(scene.engine);
  EXPECT_TRUE(hud.polis->gameObject().activeSelf());
  EXPECT_TRUE(hud.polisIcon->gameObject().activeSelf());
  // The distance is five times the meter, 42 * 5 = 210, and the icon's y offset below is the same
  // number negated. Short values are padded to three digits, so a meter of 3 gives 015.
  EXPECT_EQ(scene.label("PolisDistance").text(), "210 米");
  // The siren grows louder as the meter falls: 0.5 - 42 / 110 is about 0.118. The formula reaches
  // zero at 55.
  EXPECT_NEAR(hud.polis->getComponent<AudioSource>()->volume(), 0.5f - 42.0f / 110, 1e-6f);
  EXPECT_NEAR(hud.bombSlider->value(), 0.42f, 1e-6f);
  EXPECT_EQ(layout(hud.polis), (Vector2{15, -210}));

  // Here the formula would give 0.5 - 100 / 110, about -0.41, so this checks that the volume stops
  // at zero.
  car.bombHealth = 100;
  tick(scene.engine);
  EXPECT_EQ(hud.polis->getComponent<AudioSource>()->volume(), 0) << "silent above a meter of 55";
  car.bombHealth = 3;
  tick(scene.engine);
  EXPECT_EQ(scene.label("PolisDistance").text(), "015 米");
}

TEST(DV_UIDashboardDisplay, OtherModesLeaveTheMeterAlone) {
  RaceHudScene scene(RaceHudScene::kOneWay);
  DV_UIDashboardDisplay& hud = scene.hud();
  KB_PlayerHandler& car = scene.spawnCar();
  // The meter holds a value that would move the slider and the icon in the bomb mode; here both
  // must keep their starting state.
  car.bombHealth = 42;
  tick(scene.engine);
  EXPECT_EQ(hud.bombSlider->value(), 0);
  EXPECT_EQ(layout(hud.polis), (Vector2{15, 40}));
}

TEST(DV_UIDashboardDisplay, ClockWidgetShowsOnlyInTimeAttack) {
  struct Case {
    int mode;
    bool startsShown;
    bool shown;
  };
  for (const Case& c : std::vector<Case>{{RaceHudScene::kTimeAttack, false, true},
                                         {RaceHudScene::kTimeAttack, true, true},
                                         {RaceHudScene::kTwoWay, true, false},
                                         {RaceHudScene::kBomb, false, false}}) {
    RaceHudScene scene(c.mode);
    // Set before the car spawns, so the display has to correct the clock in both directions
    // instead of merely leaving it as found.
    scene.hud().timeAttackImage->gameObject().setActive(c.startsShown);
    scene.spawnCar();
    scene.engine.step(0.02f);
    // Asks for visibility through the parents, because the clock's object is what gets switched
    // and the label's own flag need not change.
    EXPECT_EQ(scene.label("TimeLeft").gameObject().activeInHierarchy(), c.shown) << c.mode << c.startsShown;
  }
}

// A phone in a room whose own cars are those owned by player 1.
class RoomSeam : public OnlineSeam {
public:
  bool inRoom() const override { return true; }
  // A car without a view counts as foreign, so a null view gives false and is not dereferenced.
  bool isMine(const NetworkedView* view) const override { return view && view->ownerPlayer == 1; }
};

TEST(DV_UIDashboardDisplay, OnlineTakesOnlyThisPhonesCar) {
  RaceHudScene scene;
  // The seam has to be in place before the first spawn, since ownership is decided while the car
  // is being announced.
  scene.engine.addSystem<RoomSeam>();
  KB_PlayerHandler& theirs = scene.spawnCar("Opponent(Clone)", 2);
  EXPECT_FALSE(scene.hud().handler);
  KB_PlayerHandler& mine = scene.spawnCar("Mine(Clone)", 1);
  EXPECT_EQ(scene.hud().handler.get(), &mine);
  // A foreign car arriving late must not replace the one already held.
  scene.spawnCar("Late(Clone)", 2);
  EXPECT_EQ(scene.hud().handler.get(), &mine);
  (void)theirs;
}

TEST(DV_UIDashboardDisplay, ListensOnlyWhileEnabledAndWritesAgainOnceReenabled) {
  RaceHudScene scene;
  DV_UIDashboardDisplay& hud = scene.hud();
  hud.setEnabled(false);
  scene.spawnCar();
  EXPECT_FALSE(hud.handler) << "not listening while disabled";
  hud.setEnabled(true);
  // The score can appear only if re-enabling restores both the listening for spawns and the
  // repeated writing of labels.
  KB_PlayerHandler& car = scene.spawnCar("Second(Clone)");
  car.score = 10;
  tick(scene.engine);
  EXPECT_EQ(scene.label("Score").text(), "10");
}

}  // namespace
}  // namespace nm

/*
 * Tests the race camera from its fly-in to its glide after the player's death. A car is announced
 * through the spawn event, the engine is stepped, and the camera's place, angles, field of view
 * and listener are compared. After a fly-in of 1.5 s the view follows cameraSwitchCount, where 0
 * is the top view, 1 third person and 2 first person. At four seconds the camera goes to first
 * person by itself, unless x is set. Tests that need one fixed view therefore set both fields
 * after the first step.
 */
#include "race/kb_car_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "garage/kb_mod_applier.h"
#include "garage/online_seam.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/vehicle/dv_camera_anchors.h"
#include "platform/vehicle/dv_settings.h"
#include "race/kb_player_handler.h"
#include "race/race_world_fixture.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;

// Both anchors are in the car's own space: this one 6 m behind and 2 m up, the next half a metre
// ahead of the origin.
constexpr Vector3 kTpsAnchor{0, 2, -6};
constexpr Vector3 kHoodAnchor{0, 1.2f, 0.5f};

// Ownership ignores the view and depends only on the flag, so what counts is its value when a car
// is announced.
struct InRoomSeam final : OnlineSeam {
  bool mine = false;
  bool inRoom() const override { return true; }
  bool isMine(const NetworkedView*) const override { return mine; }
};

class KB_CarCameraTest : public testing::RaceWorldTest {
protected:
  KB_CarCamera& makeCamera() {
    GameObject& object = makeMainCamera();
    // The starting field of view of 50 is below that of the views tested here, so easing shows as
    // a rise. The listener is put on the camera itself so that its move to a child can be
    // observed.
    object.getComponent<Camera>()->setFieldOfView(50);
    object.addComponent<AudioListener>();
    return object.addComponent<KB_CarCamera>();
  }

  // A player car standing or rolling on its own; the handler is only the event's sender.
  KB_PlayerHandler& makeCar(Vector3 position, Vector3 velocity = {}, bool anchors = true) {
    GameObject& car = engine_.create(ObjectDef{.name = "Car", .localPosition = position});
    Rigidbody& body = car.addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setVelocity(velocity);
    car.addComponent<BoxCollider>();
    if (anchors) {
      engine_.create(ObjectDef{.name = "TPS", .parent = &car, .localPosition = kTpsAnchor}).addComponent<DV_TPSCamera>();
      engine_.create(ObjectDef{.name = "Hood", .parent = &car, .localPosition = kHoodAnchor}).addComponent<DV_HoodCamera>();
    }
    return car.addComponent<KB_PlayerHandler>();
  }

  KB_PlayerHandler& spawn(Vector3 position, Vector3 velocity = {}, bool anchors = true) {
    KB_PlayerHandler& player = makeCar(position, velocity, anchors);
    KB_PlayerHandler::OnPlayerSpawned().raise(&player);
    return player;
  }

  // Angles come back in the range 0 to 360, so a roll of -20 degrees reads as 340.
  static float roll(const KB_CarCamera& camera) { return camera.transform().eulerAngles().z; }
};

TEST_F(KB_CarCameraTest, FliesInAlongTheRoadForOneAndAHalfSeconds) {
  KB_CarCamera& camera = makeCamera();
  spawn({0, 0, 60});
  // Still inside the fly-in. Along the road it goes from z = 55 to 58 in this second, 3 m/s, with
  // x, y and the angles unchanged.
  run(1.0f);
  const Vector3 p = camera.transform().position();
  EXPECT_NEAR(p.x, 2, 1e-4f);
  EXPECT_NEAR(p.y, 1, 1e-4f);
  EXPECT_NEAR(p.z, 58, 1e-3f);
  EXPECT_EQ(camera.transform().rotation(), Quaternion::euler(0, -40, 0));
  EXPECT_EQ(camera.cameraSwitchCount, 1);
  // The listener moved off the camera onto its own child.
  EXPECT_EQ(camera.getComponent<AudioListener>(), nullptr);
  ASSERT_TRUE(camera.audioListener);
  EXPECT_EQ(camera.audioListener->name(), "Audio Listener");
  EXPECT_NE(camera.audioListener->getComponent<AudioListener>(), nullptr);
}

TEST_F(KB_CarCameraTest, WithoutAnyCarItWritesTheLineAndStandsStill) {
  KB_CarCamera& camera = makeCamera();
  run(0.2f);
  int lines = 0;
  for (const LogEntry& e : log_.entries()) lines += e.text == "dasdasd";
  // 0.2 s are ten frames of 0.02 s, with the line written once in each.
  EXPECT_EQ(lines, 10);
  EXPECT_EQ(camera.transform().position(), (Vector3{2, 1, 55}));
  EXPECT_FALSE(camera.playerCar);
}

TEST_F(KB_CarCameraTest, ChangeCameraCyclesAndCancelsTheTimedSwitch) {
  KB_CarCamera& camera = makeCamera();
  spawn({0, 0, 60});
  engine_.step(0.02f);
  // A known start for the cycle: from 0 the count goes to 1, then 2, and wraps to 0.
  camera.cameraSwitchCount = 0;
  const std::vector<int> expected = {1, 2, 0, 1};
  for (int want : expected) {
    ASSERT_TRUE(camera.gameObject().sendMessage("ChangeCamera"));
    EXPECT_EQ(camera.cameraSwitchCount, want);
    // Each change by hand sets this flag, which keeps the timed switch from overriding the
    // player's choice.
    EXPECT_TRUE(camera.x);
  }
  // The key takes the same path as the message: the count stood at 1, so one press gives 2.
  Input::of(engine_).queueKeyDown(DV_Settings::instance().changeCameraKB);
  engine_.step(0.02f);
  EXPECT_EQ(camera.cameraSwitchCount, 2);
}

TEST_F(KB_CarCameraTest, SwitchesToFirstPersonAfterFourSecondsUnlessSwitchedBefore) {
  struct Case {
    int switches;  // in the first second
    CameraMode after;
  };
  // Starting from third person, one switch gives first person, two the top view and three third
  // person again. The last two cases show the cancelling, as the timed switch would have ended
  // them in first person.
  for (const Case& c : std::vector<Case>{{0, CameraMode::FPS}, {1, CameraMode::FPS}, {2, CameraMode::Top}, {3, CameraMode::TPS}}) {
    KB_CarCamera& camera = makeCamera();
    KB_PlayerHandler& player = spawn({0, 0, 60});
    run(1);
    for (int i = 0; i < c.switches; ++i) camera.ChangeCamera();
    // This brings the clock to 3.9 s, just before the timed switch, and the next run to 4.1 s,
    // just after it.
    run(2.9f);
    EXPECT_EQ(camera.cameraMode, c.switches == 0 ? CameraMode::TPS : c.after) << c.switches;
    run(0.2f);
    EXPECT_EQ(camera.cameraMode, c.after) << c.switches;
    engine_.destroy(camera.gameObject());
    engine_.destroy(player.gameObject());
    // Lets the destruction take effect, so the next case does not meet the old camera or car.
    engine_.step(0.02f);
  }
}

TEST_F(KB_CarCameraTest, TopViewStandsBackFurtherInTheBombMode) {
  struct Case {
    Mode mode;
    float distance;
  };
  for (const Case& c : std::vector<Case>{{Mode::OneWay, 8}, {Mode::Bomb, 10}}) {
    KB_GamePlayHandler& controller = makeController(c.mode, true);
    KB_CarCamera& camera = makeCamera();
    KB_PlayerHandler& player = spawn({3.5f, 0, 60});
    engine_.step(0.02f);  // the camera starts in the third-person view
    // Written after the first step, because an earlier value would be lost when the camera chooses
    // its starting view.
    camera.cameraSwitchCount = 0;
    camera.x = true;
    run(6);
    EXPECT_FLOAT_EQ(camera.distance, c.distance);
    const Vector3 f = camera.transform().forward();
    // The pitch eases towards its goal of 30 / 1.7, about 17.65 degrees, hence the six seconds
    // before comparing.
    EXPECT_NEAR(camera.transform().eulerAngles().x, 30 / 1.7f, 0.05f);
    // On the centre line at a fixed height, whatever the car's lane.
    EXPECT_NEAR(camera.targetPosition.x, -f.x * c.distance, 1e-4f);
    EXPECT_FLOAT_EQ(camera.targetPosition.y, 8.5f);
    EXPECT_NEAR(camera.targetPosition.z, 60 - f.z * c.distance, 1e-3f);
    EXPECT_FLOAT_EQ(camera.targetFieldOfView, 48);
    for (GameObject* o : {&controller.gameObject(), &camera.gameObject(), &player.gameObject()}) engine_.destroy(*o);
    engine_.step(0.02f);
  }
}

TEST_F(KB_CarCameraTest, ThirdAndFirstPersonRollAgainstTheCarsHeading) {
  KB_CarCamera& camera = makeCamera();
  KB_PlayerHandler& player = spawn({1, 0, 60});
  // A turn about y has q.y = sin(yaw / 2), so 0.05 means a yaw of about 5.73 degrees.
  const float yaw = 2 * std::asin(0.05f) * kRad2Deg;  // q.y = 0.05
  player.transform().setRotation(Quaternion::euler(0, yaw, 0));
  ASSERT_NEAR(player.transform().rotation().y, 0.05f, 1e-5f);
  camera.x = true;  // stay in the third-person view
  run(6);
  // A roll of -20 degrees, 400 times the q.y of 0.05 and opposite in sign.
  EXPECT_NEAR(roll(camera), 340, 0.05f);
  EXPECT_NEAR(camera.transform().eulerAngles().x, 6, 0.05f);
  const Vector3 anchor = player.transform().transformPoint(kTpsAnchor);
  // Sideways the target is not the anchor: the turned anchor lies near 1 - 6 * sin(5.73°) = 0.40,
  // while the target is 1.15, on the other side of the car. Height and z do come from the anchor.
  EXPECT_NEAR(camera.targetPosition.x, 1.15f, 1e-4f);
  EXPECT_NEAR(camera.targetPosition.y, anchor.y, 1e-4f);
  EXPECT_NEAR(camera.targetPosition.z, anchor.z, 1e-3f);
  // A car standing still after the fly-in gives a rate of 0: the camera keeps its place.
  EXPECT_TRUE(std::isfinite(camera.transform().position().x));

  camera.cameraSwitchCount = 2;
  run(3);
  // The same heading rolls first person slightly less: -17.5 degrees, 350 times q.y.
  EXPECT_NEAR(roll(camera), 342.5f, 0.05f);
  // Compared exactly, since first person sits on its anchor without any smoothing that could lag
  // behind.
  EXPECT_EQ(camera.transform().position(), player.transform().transformPoint(kHoodAnchor));
}

TEST_F(KB_CarCameraTest, AViewChangeIsDrawnFromTheNextFrame) {
  KB_CarCamera& camera = makeCamera();
  KB_PlayerHandler& player = spawn({0, 0, 60});
  run(2);
  ASSERT_EQ(camera.cameraMode, CameraMode::TPS);
  ASSERT_FLOAT_EQ(camera.targetFieldOfView, 55);
  camera.ChangeCamera();
  engine_.step(0.02f);
  // The frame after the change still works with the old view's values and only then takes over the
  // new mode. The lens target therefore goes from 55 to 65 one frame later.
  EXPECT_FLOAT_EQ(camera.targetFieldOfView, 55);
  EXPECT_EQ(camera.cameraMode, CameraMode::FPS);
  engine_.step(0.02f);
  EXPECT_FLOAT_EQ(camera.targetFieldOfView, 65);
  EXPECT_EQ(camera.transform().position(), player.transform().transformPoint(kHoodAnchor));
}

TEST_F(KB_CarCameraTest, OnlyTheFirstPersonViewShowsTheInteriorAndTheTopViewHidesTheMirrors) {
  KB_CarCamera& camera = makeCamera();
  GameObject& mirrors = engine_.createObject("Mirrors");
  KB_PlayerHandler& player = makeCar({0, 0, 60});
  GameObject& interior = engine_.create(ObjectDef{.name = "Interior", .parent = &player.gameObject()});
  // The interior is assigned before the spawn is announced, so the camera can find it when it
  // takes the car.
  player.gameObject().addComponent<KB_ModApplier>().icMekan = &interior;
  KB_PlayerHandler::OnPlayerSpawned().raise(&player);
  EXPECT_EQ(camera.mirrors.get(), &mirrors);
  run(2);
  EXPECT_FALSE(interior.activeSelf());
  // 2 s and 2.1 s together pass the four-second mark, with no change by hand before it.
  run(2.1f);  // the timed switch to first person
  EXPECT_TRUE(interior.activeSelf());
  EXPECT_TRUE(mirrors.activeSelf());
  // From first person the cycle wraps to the top view, which hides both the interior and the
  // mirrors.
  camera.ChangeCamera();
  run(0.1f);
  EXPECT_FALSE(interior.activeSelf());
  EXPECT_FALSE(mirrors.activeSelf());
}

TEST_F(KB_CarCameraTest, FieldOfViewEasesTowardsTheViewsOwn) {
  KB_CarCamera& camera = makeCamera();
  spawn({0, 0, 60});
  run(1.6f);
  const Camera& lens = *camera.getComponent<Camera>();
  float before = lens.fieldOfView();
  // Just after the fly-in the lens has barely left 50, which shows that the easing did not run
  // during it.
  EXPECT_GT(before, 50);
  EXPECT_LT(before, 51);
  for (int frame = 0; frame < 100; ++frame) {
    const float target = camera.targetFieldOfView;
    engine_.step(0.02f);
    const float now = lens.fieldOfView();
    // Each frame closes 3 * 0.02 = 6 % of the gap: from 50 towards 55 the first step is 0.3. The
    // target is read before the step because the frame may change it.
    EXPECT_NEAR(now - before, (target - before) * 3 * 0.02f, 1e-4f);
    before = now;
  }
  // After 100 frames about 0.2 % of the gap is left. The run ends near 3.6 s, before the timed
  // switch could alter the target.
  EXPECT_GT(before, 54);
  camera.ChangeCamera();
  run(3);
  EXPECT_GT(lens.fieldOfView(), 64);
}

TEST_F(KB_CarCameraTest, GlidesOnAfterTheEndWhileTimeRuns) {
  KB_CarCamera& camera = makeCamera();
  KB_PlayerHandler& player = spawn({0, 0, 60}, {0, 0, 20});
  engine_.step(0.02f);
  camera.cameraSwitchCount = 0;
  camera.x = true;
  run(3);
  KB_PlayerHandler::OnPlayerDied().raise(&player);
  // The advance per frame as it stood at the end. It must be clearly above zero, or the glide
  // checks below would pass for a camera at rest.
  const float advance = camera.currentT;
  EXPECT_GT(advance, 0.1f);
  for (int frame = 0; frame < 3; ++frame) {
    const float z = camera.transform().position().z;
    engine_.step(0.02f);
    EXPECT_NEAR(camera.transform().position().z - z, advance, 1e-3f);
  }
  // The glide runs on game time, so a time scale of 0 must stop it at once.
  engine_.setTimeScale(0);
  const Vector3 frozen = camera.transform().position();
  run(0.5f);
  EXPECT_EQ(camera.transform().position(), frozen);
}

TEST_F(KB_CarCameraTest, TheListenerHearsFromTheCarsLane) {
  KB_CarCamera& camera = makeCamera();
  KB_PlayerHandler& player = spawn({3.5f, 0, 60}, {0, 0, 15});
  engine_.step(0.02f);
  camera.cameraSwitchCount = 0;
  camera.x = true;
  // Three seconds cover both the fly-in and the top view. The listener takes x from the car and
  // the other two coordinates from the camera.
  for (int frame = 0; frame < 150; ++frame) {
    engine_.step(0.02f);
    const Vector3 heard = camera.audioListener->transform().position();
    const Vector3 eye = camera.transform().position();
    EXPECT_FLOAT_EQ(heard.x, player.transform().position().x);
    EXPECT_FLOAT_EQ(heard.y, eye.y);
    EXPECT_FLOAT_EQ(heard.z, eye.z);
  }
  // Makes sure the camera really is off to the side; if it shared the car's x, the checks in the
  // loop would prove nothing.
  EXPECT_GT(std::fabs(camera.transform().position().x - 3.5f), 1);
}

TEST_F(KB_CarCameraTest, ACarWithoutAnchorsFallsBackToTheTopView) {
  KB_CarCamera& camera = makeCamera();
  spawn({0, 0, 60}, {}, false);
  run(2);
  // The fallback also sets the flag, so the timed switch cannot lead to a first-person view that
  // has no anchor.
  EXPECT_TRUE(camera.x);
  EXPECT_EQ(camera.cameraSwitchCount, 0);
  // Five seconds in all, past the time of the automatic switch, and the top view must still hold.
  run(3);
  EXPECT_EQ(camera.cameraMode, CameraMode::Top);
}

TEST_F(KB_CarCameraTest, InARoomItFollowsOnlyTheLocalPlayersCar) {
  InRoomSeam& seam = engine_.addSystem<InRoomSeam>();
  KB_CarCamera& camera = makeCamera();
  spawn({0, 0, 60});
  // The foreign car's event is ignored entirely, leaving the camera free to take the local car
  // later.
  EXPECT_FALSE(camera.playerCar);
  seam.mine = true;
  KB_PlayerHandler& mine = spawn({3.5f, 0, 60});
  EXPECT_EQ(camera.playerCar.get(), &mine.gameObject());
  EXPECT_EQ(camera.tpsCam.get(), mine.gameObject().getComponentInChildren<DV_TPSCamera>());
}

TEST_F(KB_CarCameraTest, SmoothApproachKeepsThePlaceWithoutTimeOrRate) {
  KB_CarCamera& camera = makeCamera();
  engine_.step(0.02f);
  const Vector3 here = camera.transform().position();
  // With a rate of 0 the points passed in do not matter and the camera's present place comes back.
  EXPECT_EQ(camera.SmoothApproach({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 0), here);
  // A target standing still is reached exactly from where it stood.
  const Vector3 target{7, 8, 9};
  const Vector3 reached = camera.SmoothApproach(target, target, target, 5);
  EXPECT_NEAR(Vector3::distance(reached, target), 0, 1e-5f);
  engine_.setTimeScale(0);
  // A frame must pass before the new time scale shows in the frame's delta time, which the next
  // call then finds to be zero.
  engine_.step(0.02f);
  EXPECT_EQ(camera.SmoothApproach({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 5), camera.transform().position());
}

}  // namespace
}  // namespace nm

/*
 * Steps wheelAc, Rotate and rotSabitle through a bare engine with fixed 0.02 s frames and compares
 * the scene objects with hand-computed values. The wheel tests build their objects in scene
 * builders, so a scene must be loaded and stepped before any child is read; the other two create
 * objects directly and only step. Time advances solely through step(), which makes every expected
 * angle and position exact to the frame.
 */
#include <gtest/gtest.h>

#include "garage/rot_sabitle.h"
#include "garage/rotate.h"
#include "garage/wheel_ac.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace nm {
namespace {

// Scene 0 is the menu, scene 1 a race; each holds one wheelAc with children 0, 1 and 2 all active.
class WheelAcFixture : public ::testing::Test {
protected:
  WheelAcFixture() {
    for (int i = 0; i < 2; ++i) {
      engine.scenes().add(i, i == 0 ? "MainMenu" : "Race", [](Engine& e) {
        GameObject& wheel = e.createObject("Wheel");
        for (const char* child : {"Stock", "Menu", "Race"}) e.createObject(child, &wheel);
        wheel.addComponent<wheelAc>();
      });
    }
  }
  void load(int buildIndex) {
    engine.loadScene(buildIndex);
    engine.step(0.02f);
    engine.step(0.02f);
  }
  bool childActive(int index) const { return engine.find("Wheel")->transform().child(index).gameObject().activeSelf(); }
  Engine engine;
};

TEST_F(WheelAcFixture, SwapsChildrenOutsideTheMenuOnly) {
  load(0);
  EXPECT_TRUE(childActive(1));
  EXPECT_TRUE(childActive(2));
  engine.find("Wheel/Race")->setActive(false);
  load(1);
  EXPECT_TRUE(childActive(0));
  EXPECT_FALSE(childActive(1));
  EXPECT_TRUE(childActive(2));
}

TEST(wheelAc, LogsWhenTheChildrenAreMissing) {
  Engine engine;
  engine.scenes().add(1, "Race", [](Engine& e) { e.createObject("Wheel").addComponent<wheelAc>(); });
  // The capture has to exist before the scene is loaded, or an error logged while the wheel starts
  // would be missed.
  LogCapture cap;
  engine.loadScene(1);
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_TRUE(cap.containsError("wheelAc on Wheel"));
}

TEST(Rotate, TurnsHalfACircleIn1Point8Seconds) {
  Engine engine;
  GameObject& prop = engine.create(ObjectDef{.name = "Prop", .localEulerAngles = {0, 10, 0}});
  Rotate& rotate = prop.addComponent<Rotate>();
  for (int i = 0; i < 90; ++i) engine.step(0.02f);
  // The first frame runs start before update, so 90 frames of 0.02 s turn 180 degrees.
  EXPECT_NEAR(rotate.angle.y, 190.0f, 1e-3f);
  EXPECT_NEAR(prop.transform().eulerAngles().y, 190.0f, 1e-2f);
  // Each frame turns 2 degrees, so 180 more add 360: 190 becomes 550. Only the field can show
  // this, as the orientation is the same after a full turn.
  for (int i = 0; i < 180; ++i) engine.step(0.02f);
  EXPECT_NEAR(rotate.angle.y, 550.0f, 1e-2f) << "the yaw accumulates without wrapping";
}

TEST(rotSabitle, FollowsTheMainCameraEveryTenthOfASecond) {
  Engine engine;
  GameObject& cameraObject = engine.create(ObjectDef{.name = "Camera", .tag = "MainCamera", .localPosition = {3, 2, 10}});
  cameraObject.addComponent<Camera>();
  GameObject& sky = engine.create(ObjectDef{.name = "Sky", .localPosition = {5, 5, 5}});
  sky.addComponent<rotSabitle>();
  engine.step(0.02f);
  EXPECT_EQ(sky.transform().position(), (Vector3{0, 0, 160}));

  cameraObject.transform().setPosition({3, 2, 50});
  engine.step(0.02f);
  EXPECT_EQ(sky.transform().position().z, 160) << "not yet due";
  // With these five, 0.12 s have passed since the first placement, beyond the 0.1 s interval. Sky
  // z is camera z plus 150, so 50 gives 200.
  for (int i = 0; i < 5; ++i) engine.step(0.02f);
  EXPECT_EQ(sky.transform().position(), (Vector3{0, 0, 200}));
}

}  // namespace
}  // namespace nm

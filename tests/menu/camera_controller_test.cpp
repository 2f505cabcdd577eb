#include "menu/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace nm {
namespace {

constexpr float kFrame = 0.02f;

// The pivot carries the controller; the main camera is its child.
class CameraControllerTest : public ::testing::Test {
protected:
  CameraControllerTest() {
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<Camera>();
    cameraObject.transform().setLocalPosition({0, 0, 10});
    engine.step(kFrame);  // first frame: the start-up glide of 0 s runs out
    engine.step(kFrame);
  }

  void setPivot(Vector3 angles) { pivot.transform().setEulerAngles(angles); }
  Vector3 angles() const { return pivot.transform().eulerAngles(); }
  // One finger goes down, moves by `by` pixels in the next frame and lifts in the third.
  void drag(Vector2 by) {
    Input& input = Input::of(engine);
    input.queueTouchDown(1, {100, 100});
    engine.step(kFrame);
    input.queueTouchMove(1, Vector2{100, 100} + by);
    engine.step(kFrame);
    input.queueTouchUp(1);
    engine.step(kFrame);
  }

  Engine engine;
  GameObject& pivot = engine.createObject("Pivot");
  GameObject& cameraObject = engine.createObject("Main Camera", &pivot);
  CameraController& controller = pivot.addComponent<CameraController>();
};

TEST_F(CameraControllerTest, FreeOrbitFollowsTheDragAndDecays) {
  controller.oynat = true;
  controller._lerpRate = 0.5f;
  setPivot({330, 10, 0});
  drag({400, 0});
  // The move frame adds 400 and keeps half (2°); the lift frame keeps half of that (1°).
  EXPECT_NEAR(controller._xRotation, 100, 1e-3);
  EXPECT_NEAR(angles().y, 10 + 2 + 1, 1e-3);
  EXPECT_NEAR(angles().x, 330, 1e-3);
}

TEST_F(CameraControllerTest, LerpRateBoundsAndForbiddenOrbit) {
  struct Case {
    float lerpRate;
    bool oynat;
    float yawAfter;  // after one 400-pixel drag with no decay left to run
  };
  for (const Case& c : {Case{0, true, 10 + 4 * 2}, Case{1, true, 10}, Case{2, true, 10}, Case{0, false, 10}}) {
    controller._xRotation = 0;
    controller._lerpRate = c.lerpRate;
    controller.oynat = c.oynat;
    setPivot({330, 10, 0});
    drag({400, 0});
    EXPECT_NEAR(angles().y, c.yawAfter, 1e-3) << "lerp " << c.lerpRate << " oynat " << c.oynat;
  }
}

TEST_F(CameraControllerTest, PitchLimit) {
  struct Case {
    float dragY;  // pixels; the pitch moves by dragY / 100 degrees
    float pitchAfter;
  };
  // From 330: +30° reaches 0 (below 100) → level; −50° reaches 280 → 300; −130° reaches 200 → 300;
  // −20° stays at 310.
  for (const Case& c : {Case{3000, 0}, Case{6000, 0}, Case{-5000, 300}, Case{-13000, 300}, Case{-2000, 310}}) {
    controller._yYRotation = 0;
    controller.oynat = false;
    controller._lerpRate = 0;
    setPivot({330, 10, 0});
    controller._yYRotation = c.dragY;
    engine.step(kFrame);
    EXPECT_NEAR(std::fmod(angles().x, 360.f), c.pitchAfter, 1e-2) << c.dragY;
    EXPECT_NEAR(angles().y, 10, 1e-2) << c.dragY;
    EXPECT_NEAR(std::fmod(angles().z, 360.f), 0, 1e-2) << c.dragY;
    controller._yYRotation = 0;
  }
}

TEST_F(CameraControllerTest, ASteadyFastDragNeverTurnsTheViewOver) {
  controller.oynat = true;
  controller._lerpRate = 0.05f;
  setPivot({330, 10, 0});
  Input& input = Input::of(engine);
  input.queueTouchDown(1, {0, 0});
  engine.step(kFrame);
  for (int frame = 1; frame <= 60; ++frame) {
    input.queueTouchMove(1, {0, -200.0f * static_cast<float>(frame)});
    engine.step(kFrame);
    const Vector3 now = angles();
    ASSERT_GE(now.x, 300 - 1e-2) << "frame " << frame;
    ASSERT_NEAR(now.y, 10, 1e-2) << "frame " << frame;
    ASSERT_NEAR(std::fmod(now.z, 360.f), 0, 1e-2) << "frame " << frame;
  }
}

TEST_F(CameraControllerTest, ViewGlideIgnoresTouchesThenHandsOverToTheOrbit) {
  controller.oynat = true;
  controller._lerpRate = 0;
  controller._xRotation = 300;
  controller.deger = 1;
  setPivot({350, 0, 0});
  controller.camAnim("garage");
  EXPECT_EQ(controller.sure, 2);
  EXPECT_EQ(controller._xRotation, 0);

  drag({500, 0});
  EXPECT_EQ(controller._xRotation, 0);
  // Yaw glides towards 40 by 2 % a frame (frame time × deger), the camera by 10 % (frame time × 5).
  EXPECT_GT(angles().y, 0);
  EXPECT_LT(angles().y, 40);
  const Vector3 lens = cameraObject.transform().localPosition();
  EXPECT_LT(lens.z, 10);
  EXPECT_GT(lens.x, -1);

  for (int i = 0; i < 100; ++i) engine.step(kFrame);
  EXPECT_LT(controller.sure, 0);
  const float yaw = angles().y;
  drag({500, 0});
  EXPECT_NEAR(angles().y, yaw + 5 * 2, 1e-2);  // free orbit again, no decay
}

TEST_F(CameraControllerTest, PitchSideChoosesTheTargetAndFactor) {
  controller.deger = 1;
  // Above 180: towards the first target (0) with frame time × deger.
  setPivot({350, 0, 0});
  controller.camAnim("wheel");
  engine.step(kFrame);
  EXPECT_NEAR(angles().x, 360 + (-10 + 10 * 0.02f), 1e-2);

  // Otherwise: towards −0.05 with the time-based factor, tiny early in the run.
  setPivot({10, 0, 0});
  controller.camAnim("wheel");
  engine.step(kFrame);
  const float u = static_cast<float>(engine.time() / 100);
  EXPECT_NEAR(angles().x, 10 + (-0.05f - 10) * u, 1e-3);
}

TEST_F(CameraControllerTest, UnknownViewMovesNothingButHoldsTouches) {
  controller.oynat = true;
  controller.deger = 1;
  setPivot({350, 20, 0});
  for (const char* name : {"Garage", "", "wheels"}) {
    controller.camAnim(name);
    drag({500, 0});
    EXPECT_NEAR(angles().y, 20, 1e-3) << name;
    EXPECT_EQ(cameraObject.transform().localPosition(), (Vector3{0, 0, 10})) << name;
    EXPECT_GT(controller.sure, 0) << name;
  }
}

}  // namespace
}  // namespace nm

#include "menu/camera_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace nm {

// One row of the view table. The two "garage entry" views (mainmenu, garage) glide their pitch with the
// deger factor on both sides of 180° and move the camera at a fixed rate; the others glide the lower side
// of their pitch by the time-based factor and move the camera with the deger factor.
struct CameraController::View {
  std::string_view name;
  float pitchAbove180;
  float pitchOtherwise;
  float yaw;
  float roll;
  Vector3 camera;
  bool fixedRate;
};

namespace {

constexpr float kFixedCameraRate = 5;
// The time-based pitch factor reaches 1 after this many seconds of the run.
constexpr double kTimeFactorSeconds = 100;

// Lerp(a, b, t) = a + (b − a) × t, with t already in 0..1.
float glide(float a, float b, float t) { return a + (b - a) * t; }

// Angles above 180 read as their negative equivalent.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace

const CameraController::View* CameraController::findView(std::string_view name) {
  static constexpr std::array<View, 9> kViews{{
      {"mainmenu", -5.7f, -5.7f, -24, 0, {0, 0, 4.57f}, true},
      {"garage", -12, -12, 40, 0, {-1, -0.17f, 4.57f}, true},
      {"upgrade", -2.7f, -2.7f, 42, -8, {-1.7f, 0, 4.57f}, false},
      {"color", -5, -5, 51, -8, {-1.7f, 0, 4.57f}, false},
      {"sticker", -25, -25, 58, -8, {-1.7f, -0.25f, 4.57f}, false},
      {"wheel", 0, -0.05f, 80, -8, {-1.7f, -0.25f, 3}, false},
      {"suspansion", -0.2f, -0.2f, -55, -8, {-2.2f, -0.25f, 6.22f}, false},
      {"camber", -2, -2, -10, -8, {-1.7f, 0, 4}, false},
      {"plate", 0.55f, -0.05f, 13, -16, {-1, 0, 3.5f}, false},
  }};
  for (const View& view : kViews) {
    if (view.name == name) return &view;
  }
  return nullptr;
}

void CameraController::camAnim(std::string_view animName) {
  anim = animName;
  sure = kGlideSeconds;
  _xRotation = 0;
  _yYRotation = 0;
}

void CameraController::Oynat(bool o) { oynat = o; }

void CameraController::update() {
  if (sure < 0) {
    freeOrbit();
    return;
  }
  sure -= engine().deltaTime();
  if (const View* view = findView(anim)) applyView(*view);
}

void CameraController::freeOrbit() {
  const Input& input = Input::of(engine());
  if (oynat && input.touchCount() > 0 && input.touch(0).phase == TouchPhase::Moved) {
    const Vector2 movement = input.touch(0).deltaPosition;
    _xRotation += movement.x;
    _yYRotation += movement.y;
  }
  const float keep = 1 - clamp01(_lerpRate);
  _xRotation *= keep;
  _yYRotation *= keep;

  // The limit applies to the pitch before it is written: a pitch past 90° written into the rotation reads
  // back mirrored, with yaw and roll turned by 180°, and the view would turn upside down.
  Transform& pivot = transform();
  const Vector3 angles = pivot.eulerAngles();
  float pitch = std::fmod(angles.x + _yYRotation / 100, 360.0f);
  if (pitch < 0) pitch += 360;
  // Never past level the other way, and at most 60° from level.
  if (pitch < 100) {
    pitch = 360;
  } else if (pitch < 300) {
    pitch = 300;
  }
  pivot.setEulerAngles({pitch, angles.y + _xRotation / 100, angles.z});
}

void CameraController::applyView(const View& view) {
  const float frameTime = engine().deltaTime();
  const float t = clamp01(frameTime * deger);
  Transform& pivot = transform();

  Vector3 angles = pivot.eulerAngles();
  if (angles.x > 180) {
    angles.x = glide(angles.x - 360, view.pitchAbove180, t);
  } else if (view.fixedRate) {
    angles.x = glide(angles.x, view.pitchOtherwise, t);
  } else {
    const auto u = static_cast<float>(std::clamp(engine().time() / kTimeFactorSeconds, 0.0, 1.0));
    angles.x = glide(angles.x, view.pitchOtherwise, u);
  }
  pivot.setEulerAngles(angles);

  angles = pivot.eulerAngles();
  angles.y = glide(signedAngle(angles.y), view.yaw, t);
  pivot.setEulerAngles(angles);

  angles = pivot.eulerAngles();
  angles.z = glide(signedAngle(angles.z), view.roll, t);
  pivot.setEulerAngles(angles);

  if (Camera* camera = Camera::main(engine())) {
    const float c = view.fixedRate ? clamp01(frameTime * kFixedCameraRate) : t;
    Transform& lens = camera->transform();
    lens.setLocalPosition(Vector3::lerpUnclamped(lens.localPosition(), view.camera, c));
  }
}

bool CameraController::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "camAnim") {
    if (const auto* text = std::get_if<std::string>(&arg)) {
      camAnim(*text);
    } else {
      logError("CameraController.camAnim needs a view name");
    }
    return true;
  }
  if (name == "Oynat") {
    if (const auto* flag = std::get_if<bool>(&arg)) {
      Oynat(*flag);
    } else if (const auto* number = std::get_if<int>(&arg)) {
      Oynat(*number != 0);
    } else {
      logError("CameraController.Oynat needs a flag");
    }
    return true;
  }
  return false;
}

}  // namespace nm

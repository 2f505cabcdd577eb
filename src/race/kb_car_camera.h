#pragma once
// The race scene's main camera. It flies in along +z for 1.5 s, then follows the player car in one of three
// views: a top view high behind the car on the road's centre line, a third-person view at the car's
// DV_TPSCamera anchor and a first-person view at its DV_HoodCamera anchor with the interior shown. It shows
// the third-person view during the countdown and switches to first person 4 s after it started unless the
// view was switched before. After the car's end it glides on along z while time runs. It carries the
// scene's audio listener, level with the camera but at the car's x.
//
// The player car comes from KB_PlayerHandler's spawned and died events; without one the camera follows the
// first vehicle controller in the scene.
//
// Speed shows in the view: the field of view widens with speed and more under nitrous, the car's nitrous
// flames burn while it is on, every near miss of the followed car shakes the view for kShakeSeconds, and
// in first person the dashboard's steering wheel turns with the front wheels and its needle shows speed.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace nm {

class Camera;
class DV_HoodCamera;
class DV_TPSCamera;
class KB_PlayerHandler;
class Rigidbody;
enum class Side;

enum class CameraMode { Top = 0, TPS = 1, FPS = 2 };

class KB_CarCamera : public Component {
public:
  static constexpr std::string_view kAudioListenerName = "Audio Listener";
  static constexpr std::string_view kMirrorsName = "Mirrors";
  static constexpr std::string_view kNoCarLine = "dasdasd";
  static constexpr float kFlyInSeconds = 1.5f;
  static constexpr float kFlyInSpeed = 3;  // m/s along +z
  static constexpr float kFirstPersonDelay = 4;
  static constexpr float kBombDistance = 10;
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kShakeMetres = 0.12f;
  // Degrees added to the view's field of view per km/h above kWideningFrom, up to kMostWidening, and
  // under nitrous.
  static constexpr float kWideningFrom = 60;
  static constexpr float kWideningPerKmh = 0.06f;
  static constexpr float kMostWidening = 12;
  static constexpr float kNitrousWidening = 8;

  // The view drawn in this frame; follows cameraSwitchCount from the next frame on.
  CameraMode cameraMode = CameraMode::Top;
  // The "Audio Listener" child made at start.
  Handle<GameObject> audioListener;
  // The view asked for: 0 top, 1 third-person, 2 first-person.
  int cameraSwitchCount = 0;
  Handle<DV_HoodCamera> hoodCam;
  Handle<DV_TPSCamera> tpsCam;
  float targetFieldOfView = 50;
  float topFOV = 48;
  float tpsFOV = 55;
  float fpsFOV = 65;
  // The followed car; empty until a car spawned or a vehicle controller was found.
  Handle<GameObject> playerCar;
  Handle<Rigidbody> playerRigid;
  // The followed car has ended its race; never cleared.
  bool gameover = false;
  Handle<Camera> cam;
  Vector3 targetPosition{0, 0, 50};
  Vector3 pastFollowerPosition{};
  Vector3 pastTargetPosition{};
  // Top view: metres behind the car along the view direction (10 in the bomb mode).
  float distance = 8;
  // Top view: the camera's world height.
  float height = 8.5f;
  // Base pitch: the top view pitches down by rotation / 1.7 degrees, the third-person view by rotation / 5.
  float rotation = 30;
  // How far the camera moved along z in the previous frame.
  float currentT = 0;
  // The camera's z at the end of the previous frame.
  float oldT = 0;
  // The followed car's speed in km/h, smoothed every physics step.
  float speed = 0;
  float maxShakeAmount = 0.00025f;
  Handle<GameObject> mirrors;
  // The view has been switched (by the player or the fallback): the timed switch to first person is off.
  bool x = false;
  // Seconds of near-miss shake left.
  float shake = 0;
  // Found on the followed car when it spawns; empty on a car without them.
  std::vector<Handle<GameObject>> nitrousFlames;
  Handle<GameObject> steeringWheel;
  Handle<GameObject> speedNeedle;

  // Next view: top, third-person, first-person, top again.
  void ChangeCamera();
  void OnPlayerSpawned(KB_PlayerHandler* player);
  void OnPlayerCrashed(KB_PlayerHandler* player);
  void OnNearMiss(KB_PlayerHandler* player, int score, Side side);
  // One frame of each view.
  void TOP();
  void TPS();
  void FPS();
  // Approaches targetPosition from the previous frame's positions at rate speed per second. Keeps the
  // camera's current position when the frame has no time or the rate is 0.
  Vector3 SmoothApproach(Vector3 pastPosition, Vector3 pastTargetPosition, Vector3 targetPosition, float speed);
  // Waits 4 s of scaled time, then asks for the first-person view unless the view was switched.
  Routine SetCameraSwitchCountAfterDelay();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  // "ChangeCamera".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  // a(k) of a view: tighter with speed, loose right after the fly-in.
  float approachSpeed(float k) const;
  // The followed car's gear-change kick; 0 without a vehicle controller.
  float gearAction() const;
  void showInterior(bool shown) const;
  void fallBack();
  void drawView();
  void followLastFrame();
  // Degrees the field of view widens by now.
  float widening() const;
  void showSpeed();
  Vector3 shaken_{};  // the shake offset added after the last frame's follow, taken off before the next
};

}  // namespace nm

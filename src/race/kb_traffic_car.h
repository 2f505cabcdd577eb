#pragma once
// One traffic car: keeps its lane at a speed of its own, slows down behind a traffic car in its look-ahead
// volume, changes lanes now and then on one-way roads, shows brake lights and indicators, and after a
// collision (outside the first 0.5 s after placement) brakes to a stop with its hazard lights on. The pool
// places it and then sends "OnReAligned"; the player car may send "ChangeLines".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class AudioSource;
class BoxCollider;
class KB_GamePlayHandler;
class KB_TrafficPooling;
class Light;
class Rigidbody;

enum class ChangingLines { Straight = 0, Right = 1, Left = 2 };
enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

class KB_TrafficCar : public Component {
public:
  static constexpr std::string_view kTriggerVolumeName = "TriggerVolume";
  static constexpr std::string_view kVolumeLayerName = "TrafficCarVolume";
  // Metres to the car ahead that mean "nothing close".
  static constexpr float kFreeRoad = 50;
  // At kStopDistance or less the car stops; it reaches full cruising speed kSlowDownRange metres further.
  static constexpr float kStopDistance = 10;
  static constexpr float kSlowDownRange = 50;
  static constexpr float kSpawnProtectionSeconds = 0.5f;
  static constexpr float kSpeedUpPeriod = 4;
  static constexpr float kLaneTurnDegrees = 5;

  // Cached on first use; empty while the scene has none.
  Handle<KB_GamePlayHandler> KB_GamePlayHandlerInstance;
  Handle<KB_TrafficPooling> KB_TrafficPoolingInstance;
  Handle<Rigidbody> rigid;
  bool immobilized = false;
  // Scene data, or the first box collider among the car's descendants.
  Handle<BoxCollider> bodyCollider;
  // The look-ahead volume made when waking.
  Handle<BoxCollider> triggerCollider;
  ChangingLines changingLines = ChangingLines::Straight;
  // Index into the pool's lines.
  int currentLine = 0;
  // Cruising speed in m/s; drawn again at every placement.
  float maximumSpeed = 10;
  // The configured cruising speed, kept when waking.
  float _maximumSpeed = 10;
  float desiredSpeed = 0;
  // Metres to the traffic car ahead; kFreeRoad when nothing is close.
  float distance = kFreeRoad;
  Quaternion steeringAngle = Quaternion::identity();
  std::vector<Handle<GameObject>> wheelModels;
  float wheelRotation = 0;
  std::vector<Handle<Light>> headLights;
  std::vector<Handle<Light>> brakeLights;
  std::vector<Handle<Light>> signalLights;
  bool headlightsOn = false;
  bool brakingOn = false;
  SignalsOn signalsOn = SignalsOn::Off;
  float signalTimer = 0;
  // Seconds since the car was last placed.
  float spawnProtection = 0;
  std::shared_ptr<const AudioClip> engineSound;
  Handle<AudioSource> engineSoundSource;
  std::vector<Handle<GameObject>> golgeler;

  // Every 4 s: forget the car ahead until the next physics step sees it again.
  void SpeedUp();
  // Picks a lane-change direction while driving straight; the change itself runs on one-way roads only.
  void ChangeLines();
  // The pool has just placed the car: a fresh start at a new cruising speed.
  void OnReAligned();

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  // A traffic car's solid collider inside the look-ahead volume sets distance; leaving it changes nothing.
  void onTriggerStay(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;
  // "SpeedUp", "ChangeLines", "OnReAligned".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  KB_GamePlayHandler* gamePlayHandler();
  KB_TrafficPooling* trafficPooling();
  bool oneWayRoad();
  void makeTriggerVolume();
  void moveCollidersToTrafficLayers();
  void updateLights(float dt);
  void changeLane();
  // The x of lane i, or none when the pool or that lane is missing.
  bool laneX(int i, float& x);
};

}  // namespace nm

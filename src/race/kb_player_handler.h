#pragma once
// The player car's scoring in a race: distance, points, time at high speed and in the oncoming lanes,
// near misses and combos, the time-attack clock and the bomb / escape meter. It ends the race by the mode's
// rule and pays the race's coins, experience and tokens into the stored settings once. Outside a race
// scene (no race HUD) it disables itself when it wakes.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class KB_RoadPooling;
class Rigidbody;
class DV_CarController;

enum class Side { Left, Right, Center };

class KB_PlayerHandler : public Component {
public:
  // Raised when a handler is enabled in a race scene.
  static Event<KB_PlayerHandler*>& OnPlayerSpawned();
  // Raised at every near miss with its score (truncated) and side.
  static Event<KB_PlayerHandler*, int, Side>& OnNearMiss();
  // Raised at every call of OnGameOver.
  static Event<KB_PlayerHandler*>& OnPlayerDied();

  static constexpr float kSideRayLength = 2.0f;
  static constexpr float kAheadRayLength = 40.0f;
  static constexpr float kComboTimeout = 2.0f;
  static constexpr std::string_view kFinishName = "Finish";
  static constexpr std::string_view kChangeLines = "ChangeLines";

  // Found when waking: on the car object or its nearest ancestor that has one.
  Handle<DV_CarController> carController;
  // Found when waking; the status check does nothing without it.
  Handle<KB_RoadPooling> roadPooling;
  Handle<Rigidbody> rigid;
  bool gameOver = false;
  float score = 0;
  // The stored clock once woken.
  float timeLeft = 100;
  int combo = 0;
  float speed = 0;     // km/h
  float distance = 0;  // km since the release
  float highSpeedCurrent = 0;
  float highSpeedTotal = 0;
  float opposideDirectionCurrent = 0;
  float opposideDirectionTotal = 0;
  Vector3 previousPosition{};
  // Names of the traffic cars now beside the car; empty when none.
  std::string currentTrafficCarNameLeft;
  std::string currentTrafficCarNameRight;
  int nearMisses = 0;
  float comboTime = 0;
  bool bombTriggered = false;
  float bombHealth = 100;
  // Set in the frame the chase starts; the race controller clears it once it has moved the finish line.
  bool polisFinish = false;
  // Set at the payout.
  int money = 0;
  int tokenForGame = 0;
  bool finish = false;
  // The payout has been made.
  bool q = false;

  // The race controller's start signal; false without a controller.
  bool gameStarted() const;
  int minimumSpeedForGainScore() const;
  int minimumSpeedForHighSpeed() const;

  // Ends the race for this car; pays out on the first call only. The argument is not used.
  void OnGameOver(float delayTime);
  // The near-miss rays of one physics step.
  void CheckNearMiss();
  // Puts a stalled or strayed car back on the road.
  void CheckStatus();

  void awake() override;
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(const Collision& collision) override;
  void onTriggerEnter(Collider& other) override;

private:
  // The car's position at the last physics step of the race; none before the first.
  std::optional<Vector3> lastStepPosition_;

  // One side's ray; returns true when the combo goal ended the race.
  bool checkSide(Vector3 origin, Vector3 direction, std::string& currentName, Side side);
  void countBombMeter(float dt);
  // Ends a timed or escape race whose car passed the finish line's plane since the last physics step, by
  // driving or by being put back on the road.
  void checkFinishCrossed();
  void reachFinish();
  void payOut();
  void advanceCareer() const;
  void storeBestScore() const;
};

// Puts a KB_PlayerHandler on every catalogue car asset built from now on (the garage's car models). Call
// once at start-up, before the catalogue is first read; later calls change nothing.
void addPlayerHandlerToCars();

}  // namespace nm

/*
 * Each frame adds distance, points and timers and runs the mode's clock or meter, while each
 * physics step looks for the finish line and for near misses. Both stand still until the race
 * controller signals the start and after gameOver is set. The clock, the meter, the finish, a
 * combo goal and a hard crash into traffic all lead to OnGameOver, which stops the car and lets
 * payOut run once. The payout reads what the frames left behind, so timeLeft and bombHealth must
 * hold their final values before OnGameOver is called.
 */
#include "race/kb_player_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_float.h"
#include "garage/car_models.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_road_pooling.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;

// Points for each km/h held for one second: a second at 100 km/h is worth 5 points.
constexpr float kScorePerSpeedSecond = 0.05f;
constexpr float kNearMissScoreStep = 1.5f;
constexpr float kNearMissMinimumFactor = 1;
constexpr float kNearMissMaximumFactor = 20;
constexpr float kNearMissScoreUnit = 100;
constexpr float kBombChargePerSecond = 5;
// Negative, because both rates are added to the meter: a full meter lasts 10 seconds, and the
// charge wins back in 20 seconds what the drain takes in 10.
constexpr float kBombDrainPerSecond = -10;
constexpr float kBombFull = 100;
constexpr float kCrashBombDamage = 0.5f;
constexpr float kStallSpeed = 5;       // km/h
constexpr float kRoadHalfWidth = 10;   // metres from the road's centre line, and height
constexpr float kRecoverHeight = 2;
constexpr float kRecoverAhead = 10;
constexpr float kRecoverSpeed = 10;    // m/s

// Adds step to total unless the sum would not be finite (a broken physics or tuning value upstream), so
// that the race's numbers and the payout stay finite. The first dropped step of each kind is logged.
void addFinite(float& total, float step, std::string_view what) {
  const float sum = total + step;
  if (std::isfinite(sum)) {
    total = sum;
    return;
  }
  static bool warnedDistance = false, warnedScore = false;
  bool& warned = what == "distance" ? warnedDistance : warnedScore;
  if (warned) return;
  warned = true;
  logError("KB_PlayerHandler: dropped a " + std::string(what) + " step of " + std::to_string(step) + ": its sum with " +
           std::to_string(total) + " is not finite; later ones are dropped silently");
}

// Every bound is exclusive and the highest is tested first: exactly 2 km earns nothing, 5 km earns
// 2 tokens and exactly 10 km earns 3.
int tokensFor(float kilometres) {
  if (kilometres > 10) return 4;
  if (kilometres > 7) return 3;
  if (kilometres > 4.5f) return 2;
  if (kilometres > 2) return 1;
  return 0;
}

std::string_view bestScoreKey(Mode mode) {
  switch (mode) {
    case Mode::OneWay: return keys::kBestScoreOneWay;
    case Mode::TwoWay: return keys::kBestScoreTwoWay;
    case Mode::TimeAttack: return keys::kBestScoreTimeAttack;
    case Mode::Bomb: return keys::kBestScoreBomb;
  }
  return {};
}

// The race's mode; without a controller the car races as on a one-way road.
Mode raceMode() {
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  return controller ? controller->mode : Mode::OneWay;
}

}  // namespace

Event<KB_PlayerHandler*>& KB_PlayerHandler::OnPlayerSpawned() {
  // Built on the first call and shared by all handlers, so a listener tells the cars apart by the
  // pointer it receives.
  static Event<KB_PlayerHandler*> event;
  return event;
}

Event<KB_PlayerHandler*, int, Side>& KB_PlayerHandler::OnNearMiss() {
  static Event<KB_PlayerHandler*, int, Side> event;
  return event;
}

Event<KB_PlayerHandler*>& KB_PlayerHandler::OnPlayerDied() {
  static Event<KB_PlayerHandler*> event;
  return event;
}

bool KB_PlayerHandler::gameStarted() const {
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  return controller && controller->gameStarted;
}

int KB_PlayerHandler::minimumSpeedForGainScore() const { return GameSettings::instance()._minimumSpeedForGainScore; }

int KB_PlayerHandler::minimumSpeedForHighSpeed() const { return GameSettings::instance()._minimumSpeedForHighSpeed; }

void KB_PlayerHandler::awake() {
  // Without the dashboard the method stops before any lookup, so the handles stay empty and the
  // clock is not loaded.
  if (!engine().findObjectOfType<DV_UIDashboardDisplay>(true)) {
    setEnabled(false);
    return;
  }
  carController = gameObject().getComponentInParent<DV_CarController>();
  roadPooling = engine().findObjectOfType<KB_RoadPooling>(true);
  rigid = getComponent<Rigidbody>();
  timeLeft = storedFiniteFloat(keys::kTimeAttackTime);
}

void KB_PlayerHandler::onEnable() {
  OnPlayerSpawned().raise(this);
  DV_CarController* controller = carController.get();
  if (controller && !controller->engineRunning) controller->StartEngine();
}

void KB_PlayerHandler::update() {
  if (gameOver || !gameStarted()) return;
  const float dt = engine().deltaTime();
  const Mode mode = raceMode();

  speed = carController->speed;

  const Vector3 position = transform().position();
  // Metres become kilometres here. The path is the straight line between two frames, so the jump
  // made by CheckStatus counts as distance too.
  addFinite(distance, (position - previousPosition).magnitude() / 1000, "distance");
  previousPosition = position;

  if (speed >= static_cast<float>(minimumSpeedForGainScore())) {
    addFinite(score, carController->speed * (dt * kScorePerSpeedSecond), "score");
  }

  const auto highSpeed = static_cast<float>(minimumSpeedForHighSpeed());
  // The current run starts again at zero as soon as the speed drops below the limit; the total
  // keeps growing over the race and is what the payout uses.
  if (speed < highSpeed) {
    highSpeedCurrent = 0;
  } else {
    highSpeedCurrent += dt;
    highSpeedTotal += dt;
  }

  // Needs only half the high-speed limit: with a limit of 100 it counts from 50 km/h, at x of 0 or
  // less. The road type comes from the stored setting, not from the race mode.
  if (speed >= 0.5f * highSpeed && position.x <= 0 && Prefs::getInt(keys::kIsOneWay) == 1) {
    opposideDirectionCurrent += dt;
    opposideDirectionTotal += dt;
  } else {
    opposideDirectionCurrent = 0;
  }

  if (mode == Mode::TimeAttack) {
    timeLeft -= dt;
    if (timeLeft < 0) {
      // Set to exactly zero before the race ends, because the payout takes a clock above zero in
      // this mode as a won mission.
      timeLeft = 0;
      OnGameOver(0);
    }
  }

  comboTime += dt;

  if (mode == Mode::Bomb) countBombMeter(dt);

  // A near miss sets comboTime back to zero, so a combo survives only while the next miss comes
  // within 2 seconds.
  if (comboTime >= kComboTimeout) combo = 0;

  // Runs after the bomb meter: a body the explosion has just made kinematic is skipped there, so
  // the wreck stays where it blew up.
  CheckStatus();
}

// The meter rests until the car first exceeds the stored limit, and that frame only arms it. From
// then on it charges above the limit and drains at or below it: 3 seconds too slow take a full
// meter to 70, and 6 seconds above the limit fill it again.
void KB_PlayerHandler::countBombMeter(float dt) {
  const float limit = storedFiniteFloat(keys::kEscapeSpeedLimit);
  if (speed > limit) {
    if (!bombTriggered) {
      bombTriggered = true;
      polisFinish = true;
    } else {
      bombHealth += dt * kBombChargePerSecond;
    }
  } else if (bombTriggered) {
    bombHealth += dt * kBombDrainPerSecond;
  }
  // The clamp also takes in crash damage subtracted since the last frame, so a crash that empties
  // the meter ends the race here and not in the collision callback.
  bombHealth = bombHealth < 0 ? 0 : std::min(bombHealth, kBombFull);
  if (bombHealth > 0) return;

  if (const GameObject* effect = GameSettings::instance().explosionEffect.get()) {
    engine().instantiate(*effect, transform().position(), transform().rotation());
  } else {
    logWarning("KB_PlayerHandler: the game settings have no explosion effect");
  }
  if (Rigidbody* body = rigid.get()) body->setKinematic(true);
  OnGameOver(0);
}

void KB_PlayerHandler::fixedUpdate() {
  if (gameOver || !gameStarted()) return;
  checkFinishCrossed();
  // The finish check may just have ended and paid the race; a near miss counted after that would
  // change the score too late for the payout.
  if (gameOver) return;
  CheckNearMiss();
}

// The finish trigger sees only a car that enters its box; a car moved past the 2 m box in one step (the
// put-back step moves it 10 m) would never finish. The path between two steps crossing the line's plane
// counts the same.
void KB_PlayerHandler::checkFinishCrossed() {
  const Vector3 position = transform().position();
  // The position is stored before the mode is tested, so the pair compared below always comes from
  // two consecutive steps. The first step has no earlier position and cannot finish.
  const std::optional<Vector3> last = std::exchange(lastStepPosition_, position);
  const Mode mode = raceMode();
  if (!last || (mode != Mode::TimeAttack && mode != Mode::Bomb)) return;
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  const GameObject* line = controller ? controller->Finish.get() : nullptr;
  if (!line || !line->activeInHierarchy()) return;
  const float z = line->transform().position().z;
  // Only a crossing towards +z counts, and landing exactly on the line is included: with the line
  // at 500, a step from 495 to 505 finishes, while one that starts at 500 does not.
  if (last->z < z && position.z >= z) reachFinish();
}

void KB_PlayerHandler::CheckNearMiss() {
  DV_CarController& controller = *carController;
  const Vector3 origin = controller.worldCenterOfMass();
  const Vector3 right = transform().right();
  // A true result means the combo goal ended the race, so the other side and the ray ahead are
  // skipped.
  if (checkSide(origin, -right, currentTrafficCarNameLeft, Side::Left)) return;
  if (checkSide(origin, right, currentTrafficCarNameRight, Side::Right)) return;

  RaycastHit hit;
  if (Physics::raycast(engine(), origin, transform().forward(), kAheadRayLength, hit,
                       GameSettings::instance().trafficCarsLayer) &&
      controller.highBeamHeadLightsOn) {
    // With the high beams on, the car ahead is asked to make way; the message carries the
    // operation name that KB_TrafficCar answers with a lane change.
    hit.transform->gameObject().sendMessage(kChangeLines);
  }
}

// A near miss is counted when the ray loses a car, not when it finds one: a hit only stores the
// name, and the first free step after it scores. The name is cleared even when the player is too
// slow, so that pass cannot score later. Two cars that follow each other without a free step
// between them count as one.
bool KB_PlayerHandler::checkSide(Vector3 origin, Vector3 direction, std::string& currentName, Side side) {
  RaycastHit hit;
  if (Physics::raycast(engine(), origin, direction, kSideRayLength, hit, GameSettings::instance().trafficCarsLayer)) {
    currentName = hit.transform->gameObject().name();
    return false;
  }
  if (!currentName.empty() && speed > static_cast<float>(minimumSpeedForGainScore())) {
    ++nearMisses;
    ++combo;
    comboTime = 0;
    // A combo of 1 gives 0.67, raised to 1, so 100 points; 2 gives 133.3, announced as 133; 3
    // gives 200; from 30 on it stays at 2000.
    const float nearMissScore =
        std::clamp(static_cast<float>(combo) / kNearMissScoreStep, kNearMissMinimumFactor, kNearMissMaximumFactor) *
        kNearMissScoreUnit;
    score += nearMissScore;
    OnNearMiss().raise(this, static_cast<int>(nearMissScore), side);
    // A statistic, not a balance: it reaches the disk with the race's payout, so no flush of its own.
    Prefs::setInt(keys::kTotalCombo, saturatedSum(Prefs::getInt(keys::kTotalCombo), 1));
  }
  currentName.clear();

  const int comboLimit = Prefs::getInt(keys::kComboLimit);
  // A stored limit of 0 means no combo goal. The combo grows by one and is tested after each side,
  // so equality cannot be jumped over. Setting finish keeps reachFinish from ending the race
  // again.
  if (comboLimit != 0 && raceMode() == Mode::TimeAttack && combo == comboLimit && !finish) {
    finish = true;
    OnGameOver(0);
    return true;
  }
  return false;
}

void KB_PlayerHandler::CheckStatus() {
  if (!roadPooling) return;
  Rigidbody* body = rigid.get();
  if (!body || body->isKinematic()) return;
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  // Differs from gameStarted(), which is false without a controller: here a missing controller
  // does not stop the check.
  if (controller && !controller->gameStarted) return;

  const Vector3 position = transform().position();
  if (speed >= kStallSpeed && std::fabs(position.x) <= kRoadHalfWidth && std::fabs(position.y) <= kRoadHalfWidth) return;
  transform().setPositionAndRotation({0, kRecoverHeight, position.z + kRecoverAhead}, Quaternion::identity());
  body->setAngularVelocity(Vector3::zero());
  // 10 m/s is 36 km/h, well above the stall limit, so the car does not start again as a stalled
  // one. The spin is cleared first, or it would turn the car out of its new heading.
  body->setVelocity({0, 0, kRecoverSpeed});
}

void KB_PlayerHandler::onCollisionEnter(const Collision& collision) {
  // Any contact breaks the combo, even one too soft to matter or with something other than
  // traffic.
  combo = 0;
  if (collision.relativeVelocity.magnitude() < static_cast<float>(GameSettings::instance()._minimumCollisionForGameOver))
    return;
  if (!collision.gameObject ||
      LayerMask::maskOf(collision.gameObject->layer()) != GameSettings::instance().trafficCarsLayer)
    return;

  const Mode mode = raceMode();
  if (mode == Mode::Bomb) {
    // A relative speed of 60 costs 30 points of the meter; countBombMeter decides on the next
    // frame whether that ends the race.
    bombHealth -= kCrashBombDamage * collision.relativeVelocity.magnitude();
    return;
  }
  // An emptied clock makes the payout treat the mission as lost. Once finish is set the race has
  // been paid, and the clock keeps its value.
  if (mode == Mode::TimeAttack && !finish) timeLeft = 0;
  if (Rigidbody* body = rigid.get()) body->setKinematic(true);
  OnGameOver(0);
}

void KB_PlayerHandler::onTriggerEnter(Collider& other) {
  const Mode mode = raceMode();
  if (mode != Mode::TimeAttack && mode != Mode::Bomb) return;
  if (other.gameObject().name() != kFinishName) return;
  reachFinish();
}

void KB_PlayerHandler::reachFinish() {
  // The trigger and the plane check can both report the same crossing; the first one wins.
  if (finish) return;
  finish = true;
  OnGameOver(0);
}

void KB_PlayerHandler::OnGameOver(float) {
  // Listeners run before gameOver is set and before the payout, so on the first call they still
  // see money and tokenForGame at zero.
  OnPlayerDied().raise(this);
  gameOver = true;
  if (DV_CarController* controller = carController.get()) {
    controller->canControl = false;
    controller->engineRunning = false;
  }
  if (q) return;
  q = true;
  payOut();
}

void KB_PlayerHandler::payOut() {
  const GameSettings& settings = GameSettings::instance();
  // Each category's coins are floored, then the sum is taken in single precision, as the results show it.
  const float base = std::floor(distance * static_cast<float>(settings._totalDistanceMoneyMP)) +
                     static_cast<float>(nearMisses * settings._totalNearMissMoneyMP) +
                     std::floor(highSpeedTotal * static_cast<float>(settings._totalOverspeedMoneyMP)) +
                     std::floor(opposideDirectionTotal * static_cast<float>(settings._totalOppositeDirectionMP));
  money = saturatedInt(base);

  const Mode mode = raceMode();
  const std::int32_t bonus = Prefs::getInt(keys::kEkCoin);
  // A stored bonus of 0 means there is no mission to win. Reaching the finish is not tested: what
  // counts is time or meter left when the race ends.
  const bool wonMission =
      bonus != 0 && ((mode == Mode::TimeAttack && timeLeft > 0) || (mode == Mode::Bomb && bombHealth > 0));
  if (wonMission) {
    money = saturatedSum(money, bonus);
    // A repeated win pays an eighth of the one before, in whole coins: 800, then 100, 12, 1 and
    // nothing. This must be stored before advanceCareer, which reads the key back.
    Prefs::setInt(keys::kEkCoin, bonus / 8);
    advanceCareer();
  }
  logInfo("KB_PlayerHandler: race money " + std::to_string(money));

  tokenForGame = tokensFor(distance);
  addToStored(keys::kCurrency, money);
  // Experience grows by the same amount as the coins, mission bonus included.
  addToStored(keys::kExp, money);
  addToStored(keys::kToken, tokenForGame);
  float totalDistance = storedFiniteFloat(keys::kTotalDistance);
  addFinite(totalDistance, distance, "distance");
  Prefs::setFloat(keys::kTotalDistance, totalDistance);
  storeBestScore();
}

// The career advances with the payout of the won mission, in the same frame and so in the same commit of
// the stored settings: a run cut short between the two can neither pay the first-win bonus twice nor keep
// the player on a mission already paid. As the results caption does, a mission is one whose stored bonus
// is still non-zero after the payout, and only the frontier mission advances.
void KB_PlayerHandler::advanceCareer() const {
  if (Prefs::getInt(keys::kEkCoin) == 0) return;
  const std::int32_t level = Prefs::getInt(keys::kCarrierLevel);
  if (Prefs::getInt(keys::kCarrierLastLevel) == level) addToStored(keys::kCarrierLevel, 1);
}

// The menu's best-score labels read these keys; only a race end writes them.
void KB_PlayerHandler::storeBestScore() const {
  // Without a controller raceMode() reports a one-way race, and the score would be filed under
  // that mode.
  if (!KB_GamePlayHandler::Instance()) return;
  const std::string_view key = bestScoreKey(raceMode());
  const std::int32_t points = saturatedInt(std::floor(static_cast<double>(score)));
  if (points > Prefs::getInt(key)) Prefs::setInt(key, points);
}

void addPlayerHandlerToCars() {
  static bool added = false;
  if (added) return;
  added = true;
  addCarBehaviours([](GameObject& car) { car.addComponent<KB_PlayerHandler>(); });
}

}  // namespace nm

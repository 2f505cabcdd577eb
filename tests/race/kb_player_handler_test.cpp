/*
 * Steps a simulated race frame by frame and checks what the player's handler counts, when it ends
 * the race and what it pays out. Settings the handler takes in on waking, such as the clock, are
 * stored before the scene is built, while fields that a payout reads are mostly overwritten by
 * hand once race() has returned. Driving is imitated by setting the vehicle's speed and moving the
 * car or the traffic around it between steps. Results are then read from three places: the
 * handler's fields, the recorded player events and the stored preferences, which carry balances
 * from one race to the next.
 */
#include "race/kb_player_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "foundation/prefs_keys.h"
#include "garage/car_models.h"
#include "platform/framework/game_settings.h"
#include "platform/physics/collision.h"
#include "platform/settings/settings_commit_system.h"
#include "platform/settings/settings_store.h"
#include "race_scene_fixture.h"

namespace nm {
namespace {

using Mode = KB_GamePlayHandler::Mode;
using testing::PlayerEventRecorder;
using testing::RaceScene;

// Shares the fixture's step length, so expected values written in frames follow it if it changes.
constexpr float kFrame = RaceScene::kFrame;
// Points a frame at 120 km/h.
constexpr float kDrivingPointsPerFrame = 120 * kFrame * 0.05f;

// Drives the car along +z at `kmh` for `seconds`, moving it by hand as the vehicle would.
void drive(RaceScene& scene, float kmh, float seconds) {
  // Stopping half a frame early keeps rounding in the running sum from adding or losing a step, so
  // one second gives one second's worth of frames.
  for (float t = 0; t < seconds - kFrame / 2; t += kFrame) {
    scene.vehicle().speed = kmh;
    Transform& car = scene.car().transform();
    // km/h divided by 3.6 gives m/s: at 120 the car covers 33.3 m in a second. The move comes
    // before the step so that the handler measures it in that same step.
    car.setPosition(car.position() + Vector3{0, 0, kmh / 3.6f * kFrame});
    scene.engine.step(kFrame);
  }
}

// Keeps a traffic car beside the player for a few frames, then takes it away: one pass.
void pass(RaceScene& scene, GameObject& traffic, float side) {
  // `side` is -1 for left and 1 for right. A pass takes four frames, three beside the player and
  // one after the traffic car has gone, and the near miss is scored in that fourth frame. Tests
  // that time combos subtract these four frames.
  const Vector3 at = scene.car().transform().position();
  traffic.transform().setPosition({at.x + side * 2.5f, at.y, at.z});
  scene.runSeconds(3 * kFrame);
  traffic.transform().setPosition({at.x, at.y, at.z + 500});
  scene.engine.step(kFrame);
}

// The relative velocity lies along z alone, so its length equals `relativeSpeed` in m/s. The
// collision refers to `other`, which has to outlive it.
Collision collisionWith(GameObject& other, float relativeSpeed) {
  Collision collision;
  collision.relativeVelocity = {0, 0, relativeSpeed};
  collision.gameObject = &other;
  return collision;
}

// Stands in for a traffic car's lane logic and counts the requests it gets. Other operation names
// return false, so they are reported as not handled and don't disturb the count.
struct LaneChangeRecorder : Component {
  int calls = 0;
  bool callOperation(std::string_view name, const OperationArg&) override {
    if (name != "ChangeLines") return false;
    ++calls;
    return true;
  }
};

TEST(KB_PlayerHandler, SwitchesItselfOffOutsideARace) {
  Engine engine;
  ScopedPrefs prefs;
  PlayerEventRecorder events;
  GameObject& car = engine.createObject("Showroom car");
  auto& handler = car.addComponent<KB_PlayerHandler>();
  // With no race scene around it, the component has already disabled itself by the time
  // addComponent returns, and it has announced no spawned player.
  EXPECT_FALSE(handler.enabled());
  EXPECT_EQ(events.spawned, 0);
}

TEST(KB_PlayerHandler, WakesWithTheStoredClockAndItsCarAndStartsTheEngine) {
  RaceScene scene;
  PlayerEventRecorder events;
  Prefs::setFloat(keys::kTimeAttackTime, 60);
  // Switched off on the asset, before the scene spawns its car, so that a running engine at the
  // end can be put down to the handler.
  scene.carAsset->getComponent<DV_CarController>()->engineRunning = false;
  scene.withRoad = true;
  LogCapture quiet;  // the road has no segments here
  scene.build();
  scene.engine.step(kFrame);
  KB_PlayerHandler& handler = scene.handler();
  EXPECT_EQ(events.spawned, 1);
  EXPECT_EQ(handler.timeLeft, 60);
  EXPECT_EQ(handler.carController.get(), &scene.vehicle());
  EXPECT_EQ(handler.rigid.get(), scene.car().getComponent<Rigidbody>());
  EXPECT_TRUE(handler.roadPooling);
  EXPECT_TRUE(scene.vehicle().engineRunning);
}

TEST(KB_PlayerHandler, CountsDistancePointsHighSpeedAndOncomingTimeOnlyAfterTheRelease) {
  RaceScene scene;
  // Oncoming time is counted with this value at 1; OncomingTimeNeedsATwoWayRoad leaves it unset
  // and expects zero, although the key's name suggests the reverse.
  Prefs::setInt(keys::kIsOneWay, 1);
  scene.build();
  scene.engine.step(kFrame);
  scene.vehicle().speed = 150;
  // 3.5 s is still before the release, so nothing may count even at 150 km/h. The further 0.6 s
  // below crosses the release at about 4 s.
  scene.runSeconds(3.5f);
  KB_PlayerHandler& handler = scene.handler();
  EXPECT_EQ(handler.score, 0);
  EXPECT_EQ(handler.distance, 0);

  scene.runSeconds(0.6f);  // released; the first counted frame measures from the origin
  // The car stands at (0, 1, 5) and setting its speed doesn't move it, so the whole distance is
  // that first measurement: the square root of 26, about 5.1 m, or 0.0051 km.
  EXPECT_NEAR(handler.distance, (Vector3{0, 1, 5}).magnitude() / 1000, 1e-6);

  // The few frames since the release have already scored at 150 km/h, so the totals are cleared to
  // measure the next second by itself.
  handler.score = handler.highSpeedTotal = handler.highSpeedCurrent = handler.opposideDirectionTotal = 0;
  handler.distance = 0;
  drive(scene, 120, 1);
  EXPECT_NEAR(handler.distance, 120 / 3.6f / 1000, 1e-4);
  // One second at 120 km/h earns 120 * 0.05 = 6 points, whatever the frame length.
  EXPECT_NEAR(handler.score, 120 * 0.05f, 0.01f);
  EXPECT_NEAR(handler.highSpeedTotal, 1, 0.001f);
  EXPECT_NEAR(handler.highSpeedCurrent, 1, 0.001f);
  EXPECT_NEAR(handler.opposideDirectionTotal, 1, 0.001f);

  drive(scene, 55, 0.5f);  // below the scoring and high-speed minimums, still oncoming
  EXPECT_NEAR(handler.score, 120 * 0.05f, 0.01f);
  // Dropping below the minimum clears the current stretch but keeps the total, which is the figure
  // the payout uses.
  EXPECT_EQ(handler.highSpeedCurrent, 0);
  EXPECT_NEAR(handler.highSpeedTotal, 1, 0.001f);
  EXPECT_NEAR(handler.opposideDirectionTotal, 1.5f, 0.001f);

  // Moving from x = 0 to x = 3 leaves the oncoming side. The jump in z would add to the distance,
  // which is not checked after this point.
  scene.car().transform().setPosition({3, 1, 600});  // the car's own lanes
  drive(scene, 120, 0.5f);
  EXPECT_EQ(handler.opposideDirectionCurrent, 0);
  EXPECT_NEAR(handler.opposideDirectionTotal, 1.5f, 0.001f);
}

TEST(KB_PlayerHandler, NonFiniteStepsAreDroppedSoThePayoutStaysFinite) {
  RaceScene scene;
  scene.build();
  scene.runSeconds(4.1f);  // released
  KB_PlayerHandler& handler = scene.handler();
  drive(scene, 120, 1);
  // Taken after a second of normal driving, so the checks below show that earlier progress
  // survives the bad frames and is not reset to zero.
  const float distance = handler.distance, score = handler.score;
  LogCapture log;
  for (int frame = 0; frame < 5; ++frame) {  // the first step is infinite, the next ones NaN
    scene.vehicle().speed = std::numeric_limits<float>::infinity();
    // Infinity minus a finite position is infinite, while infinity minus infinity is NaN. Five
    // frames therefore cover both kinds of bad step, and one of either kind added to a running
    // total would spoil it for the rest of the race.
    scene.car().transform().setPosition({0, 1, std::numeric_limits<float>::infinity()});
    scene.engine.step(kFrame);
  }
  EXPECT_EQ(handler.distance, distance);
  EXPECT_EQ(handler.score, score);
  EXPECT_TRUE(log.containsError("dropped a distance step of inf"));
  EXPECT_TRUE(log.containsError("dropped a score step of inf"));

  Prefs::setInt(keys::kCurrency, 100);
  // The largest finite float is the extreme starting balance for the distance: adding this race's
  // distance has to leave a finite number in the store.
  Prefs::setFloat(keys::kTotalDistance, std::numeric_limits<float>::max());
  handler.highSpeedTotal = std::numeric_limits<float>::quiet_NaN();  // NaN would pay out as -2^31
  handler.OnGameOver(0);
  EXPECT_GE(handler.money, 0);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 100 + handler.money);
  EXPECT_TRUE(std::isfinite(Prefs::getFloat(keys::kTotalDistance)));
}

TEST(KB_PlayerHandler, NonFiniteStoredFloatsAreResetWithOneLineEach) {
  struct Case {
    std::string_view key;
    float stored;
    int modeIndex;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Each key is paired with a mode that uses it: the clock with mode 2 and the speed limit with
  // mode 3. The total distance is read at the payout in any mode, so mode 0 will do.
  const std::vector<Case> cases = {
      {keys::kTotalDistance, nan, 0}, {keys::kTotalDistance, -inf, 0},
      {keys::kTimeAttackTime, inf, 2}, {keys::kEscapeSpeedLimit, nan, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    RaceScene scene;
    // Capturing starts before the race is built, so the line is counted whether the value is read
    // on waking or at the payout.
    LogCapture log;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setFloat(c.key, c.stored);
    KB_PlayerHandler& handler = scene.race();
    drive(scene, 120, 0.5f);
    handler.OnGameOver(0);
    EXPECT_TRUE(std::isfinite(Prefs::getFloat(c.key)));
    EXPECT_TRUE(std::isfinite(handler.timeLeft));
    // Exactly one line per bad value: the reset has to replace the stored number, or later reads
    // and frames would report it again.
    EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                            [](const LogEntry& e) { return e.text.find("is not a finite number; reset to 0") != std::string::npos; }),
              1);
    // A dropped step would mean that the bad setting had leaked into the per-frame sums.
    EXPECT_FALSE(log.containsError("dropped"));
  }
}

TEST(KB_PlayerHandler, OncomingTimeNeedsATwoWayRoad) {
  RaceScene scene;
  KB_PlayerHandler& handler = scene.race();
  drive(scene, 120, 1);
  EXPECT_EQ(handler.opposideDirectionTotal, 0);
}

TEST(KB_PlayerHandler, PassingATrafficCarIsOneNearMissAndStayingBesideItIsNone) {
  RaceScene scene;
  PlayerEventRecorder events;
  KB_PlayerHandler& handler = scene.race();
  scene.vehicle().speed = 120;
  const Vector3 at = scene.car().transform().position();
  GameObject& traffic = scene.trafficCar("Traffic 7", {at.x + 2.5f, at.y, at.z});
  scene.runSeconds(1);
  // While a traffic car is alongside, the handler just remembers its name for that side. The near
  // miss is counted when the car is no longer there.
  EXPECT_EQ(handler.currentTrafficCarNameRight, "Traffic 7");
  EXPECT_EQ(handler.nearMisses, 0);

  traffic.transform().setPosition({at.x, at.y, at.z + 500});
  // Read after the traffic car is moved but before the step, so the difference covers a single
  // frame: 100 for the near miss plus one frame of driving points.
  const float before = handler.score;
  scene.engine.step(kFrame);
  EXPECT_EQ(handler.nearMisses, 1);
  EXPECT_EQ(handler.combo, 1);
  EXPECT_TRUE(handler.currentTrafficCarNameRight.empty());
  EXPECT_NEAR(handler.score - before, 100 + kDrivingPointsPerFrame, 0.001f);
  ASSERT_EQ(events.nearMisses.size(), 1u);
  EXPECT_EQ(events.nearMisses[0].score, 100);
  EXPECT_EQ(events.nearMisses[0].side, Side::Right);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCombo), 1);

  // The name was cleared with the count, so a further second with nobody alongside must not count
  // the same car again.
  scene.runSeconds(1);
  EXPECT_EQ(handler.nearMisses, 1);
}

TEST(KB_PlayerHandler, SlowPassesScoreNothing) {
  RaceScene scene;
  PlayerEventRecorder events;
  KB_PlayerHandler& handler = scene.race();
  // The limit is exclusive: at exactly 60 the traffic car isn't even remembered, which is why the
  // left name stays empty.
  scene.vehicle().speed = 60;  // not above the scoring minimum
  GameObject& traffic = scene.trafficCar("Traffic", {0, 0, -500});
  pass(scene, traffic, -1);
  EXPECT_EQ(handler.nearMisses, 0);
  EXPECT_TRUE(handler.currentTrafficCarNameLeft.empty());
  EXPECT_TRUE(events.nearMisses.empty());
}

TEST(KB_PlayerHandler, CombosGrowTheNearMissScoreAndLapseAfterTwoSecondsOrACrash) {
  RaceScene scene;
  PlayerEventRecorder events;
  KB_PlayerHandler& handler = scene.race();
  scene.vehicle().speed = 120;
  GameObject& traffic = scene.trafficCar("Traffic", {0, 0, -500});

  pass(scene, traffic, -1);
  // Leaving out the four frames of the next pass puts the second near miss 1.9 s after the first,
  // just inside the two-second window.
  scene.runSeconds(1.9f - 4 * kFrame);
  pass(scene, traffic, 1);
  ASSERT_EQ(events.nearMisses.size(), 2u);
  EXPECT_EQ(events.nearMisses[0].score, 100);
  EXPECT_EQ(events.nearMisses[0].side, Side::Left);
  // The second near miss of a chain is worth 133 instead of 100.
  EXPECT_EQ(events.nearMisses[1].score, 133);
  EXPECT_EQ(handler.combo, 2);
  EXPECT_EQ(handler.nearMisses, 2);

  // The window restarts with each near miss: 1.9 s after the second one, 3.8 s after the first,
  // the combo still stands. Another 0.2 s takes it past two seconds and clears it.
  scene.runSeconds(1.9f);
  EXPECT_EQ(handler.combo, 2);
  scene.runSeconds(0.2f);
  EXPECT_EQ(handler.combo, 0);

  pass(scene, traffic, 1);
  EXPECT_EQ(handler.combo, 1);
  GameObject& wall = scene.engine.createObject("Wall");
  // A touch at 1 m/s is enough to lose the combo, though far too soft to end the race.
  handler.onCollisionEnter(collisionWith(wall, 1));
  EXPECT_EQ(handler.combo, 0);
  EXPECT_FALSE(handler.gameOver);

  // A long chain shows the ceiling: the pass raises the combo to 41, yet the near miss is worth
  // 2000.
  handler.combo = 40;
  pass(scene, traffic, 1);
  EXPECT_EQ(events.nearMisses.back().score, 2000);
}

TEST(KB_PlayerHandler, ComboMissionEndsAtTheTargetAndIsWonWithTimeLeft) {
  RaceScene scene;
  PlayerEventRecorder events;
  Prefs::setInt(keys::kSelectedModeIndex, 2);
  Prefs::setInt(keys::kComboLimit, 2);
  Prefs::setInt(keys::kEkCoin, 1000);
  // A mission in mode 2 is won with time left, so the clock needs a value that outlasts both
  // passes.
  Prefs::setFloat(keys::kTimeAttackTime, 60);
  KB_PlayerHandler& handler = scene.race();
  scene.vehicle().speed = 120;
  GameObject& traffic = scene.trafficCar("Traffic", {0, 0, -500});

  pass(scene, traffic, 1);
  EXPECT_FALSE(handler.gameOver);
  pass(scene, traffic, -1);
  EXPECT_TRUE(handler.finish);
  EXPECT_TRUE(handler.gameOver);
  EXPECT_EQ(events.died, 1);
  // Two near misses at 20 coins each plus the mission bonus of 1000. The car hardly moves, so
  // distance and high speed round down to no coins.
  EXPECT_EQ(handler.money, 2 * 20 + 1000);
  // Winning leaves an eighth of the bonus in the store: 1000 / 8 = 125.
  EXPECT_EQ(Prefs::getInt(keys::kEkCoin), 125);
  EXPECT_FALSE(scene.vehicle().canControl);
  EXPECT_FALSE(scene.vehicle().engineRunning);

  const float score = handler.score;
  pass(scene, traffic, 1);  // nothing counts after the end
  EXPECT_EQ(handler.score, score);
}

TEST(KB_PlayerHandler, TimeAttackClockEndsTheRace) {
  struct Case {
    std::optional<float> storedClock;
    float endsWithin;
  };
  // A clock of 1 s has to run out within 1.1 s, while a missing setting reads as 0 and ends the
  // race as soon as the clock starts.
  for (const Case& c : std::vector<Case>{{1.0f, 1.1f}, {std::nullopt, 0.1f}}) {
    RaceScene scene;
    PlayerEventRecorder events;
    Prefs::setInt(keys::kSelectedModeIndex, 2);
    if (c.storedClock) Prefs::setFloat(keys::kTimeAttackTime, *c.storedClock);
    scene.build();
    // The clock stands still until the release at about 4 s. With 1 s stored, 0.8 s more must
    // leave time on it.
    scene.runSeconds(4.0f);
    KB_PlayerHandler& handler = scene.handler();
    if (c.storedClock) {
      scene.runSeconds(0.8f);
      EXPECT_FALSE(handler.gameOver);
      EXPECT_GT(handler.timeLeft, 0);
    }
    scene.runSeconds(c.endsWithin + kFrame);
    EXPECT_TRUE(handler.gameOver);
    EXPECT_EQ(handler.timeLeft, 0);
    // Frames go on after the clock has run out, but the end is announced once.
    EXPECT_EQ(events.died, 1);
  }
}

TEST(KB_PlayerHandler, BombArmsAboveTheLimitAndExplodesAfterTenSecondsBelowIt) {
  RaceScene scene;
  // The car's body must start out non-kinematic, or the check that the explosion makes it
  // kinematic would pass without it.
  scene.kinematicCar = false;
  PlayerEventRecorder events;
  GameObject& explosion = scene.engine.createAsset("Explosion");
  GameSettings::instance().explosionEffect = explosion;
  Prefs::setInt(keys::kSelectedModeIndex, 3);
  Prefs::setFloat(keys::kEscapeSpeedLimit, 120);
  KB_PlayerHandler& handler = scene.race();

  drive(scene, 100, 2);
  EXPECT_FALSE(handler.bombTriggered);
  EXPECT_EQ(handler.bombHealth, 100);

  // One frame above 120 is enough to arm the bomb. Before that, driving below the limit costs no
  // health.
  drive(scene, 130, kFrame);
  EXPECT_TRUE(handler.bombTriggered);
  EXPECT_TRUE(handler.polisFinish);
  drive(scene, 130, 1);
  // Driving above the limit restores health, but not beyond 100.
  EXPECT_EQ(handler.bombHealth, 100);

  drive(scene, 100, 5);
  // Below the limit an armed bomb loses 10 points a second, so 5 s take it from 100 to 50. Above
  // the limit it regains 5 a second, so the next second brings it to 55.
  EXPECT_NEAR(handler.bombHealth, 50, 0.05f);
  drive(scene, 140, 1);
  EXPECT_NEAR(handler.bombHealth, 55, 0.05f);
  // 5.4 s cost 54 of the 55 points, leaving about 1, so the race must still be on.
  drive(scene, 100, 5.4f);
  EXPECT_FALSE(handler.gameOver);
  // Stepping frame by frame and stopping at the explosion keeps drive() from moving the car on, so
  // its position can be compared with the blast's.
  for (int frame = 0; frame < 10 && !handler.gameOver; ++frame) drive(scene, 100, kFrame);
  EXPECT_TRUE(handler.gameOver);
  EXPECT_EQ(handler.bombHealth, 0);
  EXPECT_EQ(events.died, 1);
  EXPECT_TRUE(handler.rigid->isKinematic());
  GameObject* blast = scene.engine.find("Explosion(Clone)");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform().position(), scene.car().transform().position());
  // Without a parent the blast stays where it went off and does not follow the car.
  EXPECT_EQ(blast->transform().parent(), nullptr);
}

TEST(KB_PlayerHandler, MissingSpeedLimitArmsTheBombAtOnce) {
  RaceScene scene;
  Prefs::setInt(keys::kSelectedModeIndex, 3);
  KB_PlayerHandler& handler = scene.race();
  // The missing limit reads as 0, so even 10 km/h is above it.
  drive(scene, 10, kFrame);
  EXPECT_TRUE(handler.bombTriggered);
}

TEST(KB_PlayerHandler, HardCollisionsWithTrafficEndTheRaceByMode) {
  struct Case {
    const char* name;
    int modeIndex;
    float relativeSpeed;
    int layer;
    bool ends;
    float bombHealthAfter;
  };
  // The crash threshold lies between 14.9 and 15 m/s, with 15 already counting. The barrier at 30
  // m/s shows that speed alone isn't enough: the other object has to be on the traffic layer. In
  // mode 3 a hard crash costs 10 bomb health and the race goes on.
  const std::vector<Case> cases = {
      {"hard crash", 0, 20, Layers::kTrafficCar, true, 100},
      {"soft bump", 1, 14.9f, Layers::kTrafficCar, false, 100},
      {"barrier", 0, 30, Layers::kBarrier, false, 100},
      {"bomb crash", 3, 20, Layers::kTrafficCar, false, 90},
      {"time attack crash", 2, 15, Layers::kTrafficCar, true, 100},
  };
  for (const Case& c : cases) {
    RaceScene scene;
    scene.kinematicCar = false;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    // A limit well above the driven speed keeps the bomb unarmed, so any loss of health comes from
    // the collision itself.
    Prefs::setFloat(keys::kEscapeSpeedLimit, 300);
    Prefs::setInt(keys::kEkCoin, 5000);
    KB_PlayerHandler& handler = scene.race();
    handler.combo = 3;
    GameObject& other = scene.engine.create(ObjectDef{.name = "Other", .layer = c.layer});

    handler.onCollisionEnter(collisionWith(other, c.relativeSpeed));

    // The combo is lost in each case, including the soft bump and the barrier.
    EXPECT_EQ(handler.combo, 0) << c.name;
    EXPECT_EQ(handler.gameOver, c.ends) << c.name;
    EXPECT_EQ(handler.rigid->isKinematic(), c.ends) << c.name;
    EXPECT_EQ(handler.bombHealth, c.bombHealthAfter) << c.name;
    if (c.modeIndex == 2) {
      // Setting the clock to 0 turns the crash into a lost mission, so the bonus of 5000 stays in
      // the store and isn't paid.
      EXPECT_EQ(handler.timeLeft, 0) << c.name;  // a crash loses a timed mission
      EXPECT_EQ(Prefs::getInt(keys::kEkCoin), 5000) << c.name;
      EXPECT_EQ(handler.money, 0) << c.name;
    }
  }
}

TEST(KB_PlayerHandler, FinishTriggerEndsTimedAndEscapeRacesOnly) {
  struct Case {
    int modeIndex;
    const char* triggerName;
    bool ends;
  };
  const std::vector<Case> cases = {{2, "Finish", true}, {3, "Finish", true}, {0, "Finish", false}, {2, "Checkpoint", false}};
  for (const Case& c : cases) {
    RaceScene scene;
    PlayerEventRecorder events;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    KB_PlayerHandler& handler = scene.race();
    GameObject& trigger = scene.engine.createObject(c.triggerName);
    auto& collider = trigger.addComponent<BoxCollider>();
    collider.setTrigger(true);

    handler.onTriggerEnter(collider);
    // Entering a second time must change nothing, so a single end is expected below.
    handler.onTriggerEnter(collider);

    EXPECT_EQ(handler.finish, c.ends) << c.modeIndex << " " << c.triggerName;
    EXPECT_EQ(events.died, c.ends ? 1 : 0) << c.modeIndex << " " << c.triggerName;
  }
}

TEST(KB_PlayerHandler, PayoutAddsCoinsExperienceTokensAndDistanceOnce) {
  RaceScene scene;
  PlayerEventRecorder events;
  Prefs::setInt(keys::kCurrency, 1000);
  Prefs::setInt(keys::kExp, 500);
  Prefs::setInt(keys::kToken, 2);
  Prefs::setFloat(keys::kTotalDistance, 3.5f);
  KB_PlayerHandler& handler = scene.race();
  handler.distance = 5.234f;
  handler.nearMisses = 3;
  handler.highSpeedTotal = 10.5f;
  handler.opposideDirectionTotal = 4.9f;
  LogCapture cap;

  handler.OnGameOver(0);

  // Each part is rounded down before adding: 5.234 km at 100 a km gives 523, 10.5 s of high speed
  // at 3 gives 31 and 4.9 s of oncoming driving at 5 gives 24. With the 60 for near misses that
  // makes 638; rounding the sum instead would give 639.
  const int expected = 523 + 3 * 20 + 31 + 24;
  EXPECT_EQ(handler.money, expected);
  EXPECT_EQ(handler.tokenForGame, 2);
  EXPECT_TRUE(cap.contains(std::to_string(expected)));
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 1000 + expected);
  EXPECT_EQ(Prefs::getInt(keys::kExp), 500 + expected);
  EXPECT_EQ(Prefs::getInt(keys::kToken), 4);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::kTotalDistance), 3.5f + 5.234f);

  // A longer distance would raise the payout if it were worked out again. The second call does
  // announce the end once more, but coins, experience and tokens are granted once per race.
  handler.distance = 50;
  handler.OnGameOver(0);
  EXPECT_EQ(events.died, 2);
  EXPECT_EQ(handler.money, expected);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 1000 + expected);
  EXPECT_EQ(Prefs::getInt(keys::kToken), 4);
}

TEST(KB_PlayerHandler, TokensByDistance) {
  struct Case {
    float km;
    int tokens;
  };
  // Each bound is exclusive: exactly 2, 4.5 or 7 km still gives the lower count. The last step is
  // wider than the others, as 10 km still gives 3 tokens.
  for (const Case& c : std::vector<Case>{{0, 0}, {2, 0}, {2.01f, 1}, {4.5f, 1}, {4.51f, 2}, {7, 2}, {7.01f, 3}, {10, 3}, {10.2f, 4}}) {
    RaceScene scene;
    KB_PlayerHandler& handler = scene.race();
    handler.distance = c.km;
    handler.OnGameOver(0);
    EXPECT_EQ(handler.tokenForGame, c.tokens) << c.km << " km";
  }
}

TEST(KB_PlayerHandler, WonMissionPaysTheBonusAndLeavesAnEighth) {
  struct Case {
    int modeIndex;
    int ekCoin;
    float timeLeft;
    float bombHealth;
    int moneyAfter;
    int ekCoinAfter;
  };
  // Mode 2 is won with time left and mode 3 with bomb health left; the other figure doesn't
  // matter, so a bomb race with no time on the clock still pays. The remaining eighth is an
  // integer division: 20000 leaves 2500 and 7 leaves 0.
  const std::vector<Case> cases = {
      {2, 20000, 12, 100, 100 + 20000, 2500},
      {2, 7, 12, 100, 100 + 7, 0},
      {3, 800, 0, 40, 100 + 800, 100},
      {2, 20000, 0, 100, 100, 20000},  // clock ran out: lost
      {3, 800, 50, 0, 100, 800},       // meter ran out: lost
      {0, 20000, 12, 100, 100, 20000}, // not a mission mode
  };
  for (const Case& c : cases) {
    RaceScene scene;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    Prefs::setFloat(keys::kEscapeSpeedLimit, 300);
    KB_PlayerHandler& handler = scene.race();
    Prefs::setInt(keys::kEkCoin, c.ekCoin);
    // One kilometre is worth 100 coins, the part of the money that is paid even when the mission
    // is lost.
    handler.distance = 1;
    handler.timeLeft = c.timeLeft;
    handler.bombHealth = c.bombHealth;
    // Called without a step in between, so the clock and the bomb can't alter the values just set.
    handler.OnGameOver(0);
    EXPECT_EQ(handler.money, c.moneyAfter) << c.modeIndex << "/" << c.ekCoin;
    EXPECT_EQ(Prefs::getInt(keys::kEkCoin), c.ekCoinAfter) << c.modeIndex << "/" << c.ekCoin;
  }
}

// Stored settings that keep what each commit made durable, as a kill of the process would leave it.
class CommitRecorder final : public SettingsStore {
public:
  using Snapshot = std::map<std::string, SettingsValue, std::less<>>;
  void deleteKey(std::string_view key) override {
    // The map's transparent comparison finds a string_view without building a string. Erasing goes
    // through the iterator, and a key that isn't stored is ignored.
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
  }
  void deleteAll() override { values_.clear(); }
  std::vector<SettingsEntry> entries() const override {
    std::vector<SettingsEntry> out;
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
  }
  // Copies the complete map, so each entry shows the settings as they stood at that commit,
  // whatever is written later.
  void commit() override { commits.push_back(values_); }
  // Reports pending writes even when nothing has changed, so a caller that asks first still goes
  // on to commit.
  bool hasPendingWrites() const override { return true; }
  // Counts the request and nothing more; commit() behaves the same with or without it.
  void requireDurableCommit() override { ++durableAsks; }
  std::vector<Snapshot> commits;
  int durableAsks = 0;

protected:
  // The pointer refers to the value inside the map. It survives inserts of other keys but not the
  // removal of its own.
  const SettingsValue* find(std::string_view key) const override {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }
  void put(std::string_view key, SettingsValue value) override { values_.insert_or_assign(std::string(key), std::move(value)); }

private:
  Snapshot values_;
};

TEST(KB_PlayerHandler, AWonMissionsPayoutAndCareerAdvanceAreCommittedTogether) {
  struct Case {
    const char* name;
    int ekCoin;
    float timeLeft;
    int lastLevel;  // the mission raced
    int levelAfter;
  };
  const std::vector<Case> cases = {
      {"frontier mission won", 500, 12, 4, 5},
      {"earlier mission won again", 500, 12, 2, 4},
      {"frontier mission lost", 500, 0, 4, 4},
      {"a bonus below 8 reads as no mission", 7, 12, 4, 4},
  };
  for (const Case& c : cases) {
    // Declared before the scene so that it is destroyed after it: the scene's engine keeps
    // committing to this store while it runs.
    CommitRecorder store;
    RaceScene scene;
    // Replaces the scene's own store before the first setting is written, so the recorder sees
    // each of them.
    Prefs::install(&store);
    scene.engine.addSystem<SettingsCommitSystem>();
    Prefs::setInt(keys::kSelectedModeIndex, 2);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    // Level 4 is the furthest mission reached. Winning it moves on to 5, while winning mission 2
    // again leaves 4 unchanged.
    Prefs::setInt(keys::kCarrierLevel, 4);
    Prefs::setInt(keys::kCarrierLastLevel, c.lastLevel);
    KB_PlayerHandler& handler = scene.race();
    // A bonus of 500 still leaves 62 in the store after a win, but 7 leaves 0, and with nothing
    // left the career does not advance.
    Prefs::setInt(keys::kEkCoin, c.ekCoin);
    handler.distance = 1;
    handler.timeLeft = c.timeLeft;
    handler.OnGameOver(0);
    scene.runSeconds(2);  // past the results caption
    EXPECT_EQ(Prefs::getInt(keys::kCarrierLevel), c.levelAfter) << c.name;
    for (const CommitRecorder::Snapshot& committed : store.commits) {
      const auto coins = committed.find(keys::kCurrency);
      // The kilometre driven pays 100 coins even in a lost race, so coins above 0 mark a commit
      // made after the payout.
      const bool paid = coins != committed.end() && std::get<std::int32_t>(coins->second) > 0;
      const auto level = committed.find(keys::kCarrierLevel);
      ASSERT_NE(level, committed.end());
      // A commit may show the state before the payout, with level 4, or the state after it, with
      // the final level. Coins beside a level that has yet to advance would mean that the two were
      // written apart, and a process killed in between would lose the advance.
      EXPECT_EQ(std::get<std::int32_t>(level->second), paid ? c.levelAfter : 4) << c.name;
    }
    // Puts the scene's store back while both stores still exist, so the preferences don't point at
    // the recorder once it is gone.
    Prefs::install(&scene.prefs.store());
  }
}

// A near miss is counted in every frame's commit but flushed to the disk only with the payout.
TEST(KB_PlayerHandler, ANearMissAsksNoDiskFlushAndThePayoutDoes) {
  CommitRecorder store;
  RaceScene scene;
  Prefs::install(&store);
  KB_PlayerHandler& handler = scene.race();
  scene.vehicle().speed = 120;
  const Vector3 at = scene.car().transform().position();
  GameObject& traffic = scene.trafficCar("Traffic", {at.x + 2.5f, at.y, at.z});
  scene.runSeconds(1);
  traffic.transform().setPosition({at.x, at.y, at.z + 500});
  scene.engine.step(kFrame);
  EXPECT_EQ(handler.nearMisses, 1);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCombo), 1);
  // The counter was written, but without asking for a flush: near misses come during driving, when
  // waiting for the disk would cost frame time.
  EXPECT_EQ(store.durableAsks, 0);

  handler.distance = 1;
  handler.OnGameOver(0);
  EXPECT_GT(store.durableAsks, 0);
  Prefs::install(&scene.prefs.store());
}

TEST(KB_PlayerHandler, MoneyAndBalancesSaturateInsteadOfWrapping) {
  RaceScene scene;
  Prefs::setInt(keys::kCurrency, 2'147'000'000);
  KB_PlayerHandler& handler = scene.race();
  // 1e9 km at 100 coins a km is 1e11, far beyond an int, so the money stops at 2147483647. Adding
  // that to a nearly full balance has to stop there as well.
  handler.distance = 1e9f;
  handler.OnGameOver(0);
  EXPECT_EQ(handler.money, 2'147'483'647);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 2'147'483'647);
}

TEST(KB_PlayerHandler, RaceEndStoresTheModesBestScoreWhenBeaten) {
  struct Case {
    int modeIndex;
    std::string_view key;
    int storedBest;
    float score;
    int bestAfter;
  };
  // The score is cut to an integer before it is compared and stored: 1234.9 becomes 1234, and 10.5
  // becomes 10, which doesn't beat a stored 10. A higher stored best, such as 5000, is kept.
  const std::vector<Case> cases = {
      {0, keys::kBestScoreOneWay, 0, 1234.9f, 1234},   {1, keys::kBestScoreTwoWay, 5000, 1234.9f, 5000},
      {2, keys::kBestScoreTimeAttack, 10, 10.5f, 10}, {3, keys::kBestScoreBomb, 99, 300, 300},
  };
  for (const Case& c : cases) {
    RaceScene scene;
    Prefs::setInt(keys::kSelectedModeIndex, c.modeIndex);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    Prefs::setFloat(keys::kEscapeSpeedLimit, 300);
    Prefs::setInt(c.key, c.storedBest);
    KB_PlayerHandler& handler = scene.race();
    handler.score = c.score;
    handler.OnGameOver(0);
    EXPECT_EQ(Prefs::getInt(c.key), c.bestAfter) << c.key;
  }
}

TEST(KB_PlayerHandler, HighBeamsAskTheTrafficCarAheadToChangeLanes) {
  RaceScene scene;
  KB_PlayerHandler& handler = scene.race();
  const Vector3 at = scene.car().transform().position();
  GameObject& traffic = scene.trafficCar("Slow", {at.x, at.y, at.z + 30});
  auto& lanes = traffic.addComponent<LaneChangeRecorder>();
  // With the beams off, a traffic car 30 m ahead must not be asked, which rules out requests
  // caused by distance alone.
  scene.runSeconds(0.1f);
  EXPECT_EQ(lanes.calls, 0);
  scene.vehicle().highBeamHeadLightsOn = true;
  scene.engine.step(kFrame);
  EXPECT_GE(lanes.calls, 1);
  EXPECT_FALSE(handler.gameOver);
}

TEST(KB_PlayerHandler, StatusCheckPutsAStalledOrStrayedCarBackOnTheRoad) {
  struct Case {
    const char* name;
    Vector3 at;
    float kmh;
    bool recovered;
  };
  // Speed, side and height are each tried alone: 4 km/h is too slow, x = 10.5 too far out and y =
  // 10.5 too high. At x = -9 the car still counts as on the road.
  const std::vector<Case> cases = {
      {"stalled", {2, 1, 300}, 4, true},
      {"driving", {-9, 1, 300}, 120, false},
      {"off the road", {10.5f, 1, 300}, 120, true},
      {"in the air", {0, 10.5f, 300}, 120, true},
  };
  for (const Case& c : cases) {
    RaceScene scene;
    scene.kinematicCar = false;
    scene.withRoad = true;
    LogCapture quiet;  // the road has no segments here
    KB_PlayerHandler& handler = scene.race();
    Rigidbody& body = *handler.rigid;
    scene.vehicle().speed = c.kmh;
    scene.car().transform().setPositionAndRotation(c.at, Quaternion::euler({0, 90, 0}));
    // The body moves at 33 m/s in each case, so the stalled car is recognised by the speed its
    // vehicle reports, not by its motion.
    body.setVelocity({0, 0, 33});
    body.setAngularVelocity({0, 1, 0});
    scene.engine.step(kFrame);
    if (c.recovered) {
      EXPECT_NEAR(scene.car().transform().position().x, 0, 1e-4) << c.name;
      EXPECT_NEAR(scene.car().transform().position().y, 2, 1e-4) << c.name;
      // The body first travels 33 m/s for one frame and is then set down 10 m further on, in the
      // middle of the road and 2 m up. It faces along +z and keeps rolling at 10 m/s.
      EXPECT_NEAR(scene.car().transform().position().z, c.at.z + 33 * kFrame + 10, 0.01f) << c.name;
      EXPECT_EQ(scene.car().transform().rotation(), Quaternion::identity()) << c.name;
      EXPECT_EQ(body.velocity(), (Vector3{0, 0, 10})) << c.name;
      EXPECT_EQ(body.angularVelocity(), Vector3::zero()) << c.name;
    } else {
      EXPECT_GT(scene.car().transform().position().z, c.at.z) << c.name;
      EXPECT_NEAR(scene.car().transform().position().x, c.at.x, 0.01f) << c.name;
    }
  }
}

TEST(KB_PlayerHandler, AFinishLineCrossedBetweenTwoStepsCountsWhateverMovedTheCar) {
  struct Case {
    const char* name;
    float kmh;      // below 5 the status check puts the car back 10 m further on
    float jump;     // metres the test itself moves the car past the line
    bool finished;
  };
  const std::vector<Case> cases = {
      {"put back on the road past the line", 2, 0, true},
      {"moved past the line by hand", 120, 8, true},
      {"stopping short of the line", 120, 1, false},
  };
  for (const Case& c : cases) {
    RaceScene scene;
    scene.kinematicCar = false;
    scene.withRoad = true;
    LogCapture quiet;  // the road has no segments here
    Prefs::setInt(keys::kSelectedModeIndex, 2);
    // Puts the finish line at z = 1000, 4 m beyond where the car is placed first.
    Prefs::setInt(keys::kTimeAttackDistance, 1000);
    Prefs::setFloat(keys::kTimeAttackTime, 60);
    KB_PlayerHandler& handler = scene.race();
    Rigidbody& body = *handler.rigid;
    body.setVelocity({});
    scene.vehicle().speed = 120;
    scene.car().transform().setPosition({0, 1, 996});
    // Gives the handler a position short of the line, from which the next step can be seen to
    // cross it.
    scene.engine.step(kFrame);
    ASSERT_FALSE(handler.finish) << c.name;
    scene.vehicle().speed = c.kmh;
    body.setVelocity({});
    // With the body at rest, just the jump or the recovery moves the car: 996 + 8 = 1004 and 996 +
    // 10 = 1006 are past the line, while 997 is not.
    scene.car().transform().setPosition({0, 1, 996 + c.jump});
    scene.runSeconds(3 * kFrame);
    EXPECT_EQ(handler.finish, c.finished) << c.name;
    EXPECT_EQ(handler.gameOver, c.finished) << c.name;
    if (c.finished) {
      // Time left on the clock shows that the line ended the race, not the timer.
      EXPECT_GT(handler.timeLeft, 0) << c.name;
    }
  }
}

TEST(KB_PlayerHandler, EveryCatalogueCarModelCarriesOneHandler) {
  Engine engine;
  LogCapture quiet;
  addPlayerHandlerToCars();
  // Registering twice must not add a second handler, which would count each race double.
  addPlayerHandlerToCars();
  GameObject& car = buildCarModel(engine, CarModelDef{.name = "Test Car", .displayName = "TEST"});
  EXPECT_EQ(car.getComponents<KB_PlayerHandler>().size(), 1u);
}

TEST(KB_PlayerHandler, ScoresADrivenCatalogueCar) {
  RaceScene scene;
  LogCapture quiet;
  addPlayerHandlerToCars();
  GameObject& model = buildCarModel(scene.engine, CarModelDef{.name = "Driven", .displayName = "DRIVEN"});
  // Has to come before race(), which spawns the car from this entry.
  KB_PlayerCars::instance().cars[0].playerCar = model;
  // The box is 1 m thick and centred at y = -0.5, so its surface lies at y = 0. It reaches from z
  // = -500 to 4500, long enough for the whole run.
  GameObject& ground = scene.engine.create(ObjectDef{.name = "Asphalt", .layer = Layers::kAsphalt, .localPosition = {0, -0.5f, 2000}});
  ground.addComponent<BoxCollider>().setSize({20, 1, 5000});

  KB_PlayerHandler& handler = scene.race();
  for (int frame = 0; frame < 400; ++frame) {
    scene.vehicle().input.throttle = 1;
    scene.engine.step(kFrame);
  }
  EXPECT_EQ(handler.speed, scene.vehicle().speed);
  EXPECT_GT(handler.speed, 60);
  EXPECT_GT(handler.score, 0);
  // Counting starts with a measurement from the origin, so on a straight run along z the distance
  // in metres matches the car's z, give or take small sideways and vertical movements.
  EXPECT_NEAR(handler.distance * 1000, scene.car().transform().position().z, 1.0f);
  EXPECT_FALSE(handler.gameOver);
}

}  // namespace
}  // namespace nm

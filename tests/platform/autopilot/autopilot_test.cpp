/*
 * Drives a car with an Autopilot down a generated road among moving boxes and checks its crashes,
 * pace and near misses. Highway builds the whole scene in its own engine, and driveTo steps that
 * engine in fixed steps; during those steps Traffic moves the boxes while components on the car
 * count what happens to it, for the tests to read afterwards. Traffic goes on drawing from the
 * seeded Random during the drive, so runs are driven one after another, each reseeding first. The
 * wreck test sets up a scene of its own, without Traffic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/autopilot/autopilot.h"
#include "platform/core/random.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/test_car.h"

namespace nm {
namespace {

// Lane centres in metres along x, 3.5 m apart. Traffic::laneOf holds indices into this array, and
// the cars under test start in lane 2, at x 1.75.
constexpr float kLanes[] = {-5.25f, -1.75f, 1.75f, 5.25f};

// Boxes moving along +z in the lanes, each at its own speed and slowing down behind a box or the followed
// car close ahead in its lane; moved ahead again once they fall behind the followed car.
struct Traffic final : Component {
  Handle<GameObject> followed;
  // These four vectors share one index: box i needs its entry in all of them before placeAhead(i)
  // or a step runs.
  std::vector<Handle<GameObject>> boxes;
  std::vector<int> laneOf;
  std::vector<float> cruiseOf;  // m/s
  std::vector<float> speedOf;   // m/s, changing by at most 5 m/s²

  // Gives box i a new cruise speed and looks for a free spot 120 to 320 m ahead of fromZ, trying
  // up to 20 random pairs of lane and distance. A spot is taken if another box in that lane is
  // less than 25 m from it, measured centre to centre.
  void placeAhead(std::size_t i, float fromZ) {
    cruiseOf[i] = Random::range(14.0f, 28.0f);
    speedOf[i] = cruiseOf[i];
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int lane = Random::range(0, 4);
      const float z = fromZ + Random::range(120.0f, 320.0f);
      bool free = true;
      for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (k != i && laneOf[k] == lane && std::fabs(boxes[k]->transform().position().z - z) < 25) free = false;
      }
      if (!free) continue;
      laneOf[i] = lane;
      boxes[i]->transform().setPosition({kLanes[lane], 0, z});
      return;
    }
    // No try found room: the box keeps its lane and goes beyond the random range, with 30 m per
    // index so that boxes sent here from the same fromZ stay apart. Box 3 lands at fromZ + 490.
    boxes[i]->transform().setPosition({kLanes[laneOf[i]], 0, fromZ + 400 + 30.0f * static_cast<float>(i)});
  }
  void fixedUpdate() override {
    const Vector3 car = followed->transform().position();
    const float carZ = car.z;
    const float carSpeed = followed->getComponent<Rigidbody>()->velocity().z;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Transform& t = boxes[i]->transform();
      const Vector3 p = t.position();
      // A box more than 30 m behind is used again ahead, which keeps the traffic dense with a
      // fixed number of boxes. The step ends here for it, as p still holds the old position.
      if (p.z < carZ - 30) {
        placeAhead(i, carZ);
        continue;
      }
      // The target starts at the cruise speed and can only be lowered. With a cruise speed of 25
      // and a box 15 m ahead doing 20, it becomes 18, so the gap opens again.
      float speed = cruiseOf[i];
      for (std::size_t k = 0; k < boxes.size(); ++k) {
        const float ahead = boxes[k]->transform().position().z - p.z;
        if (k != i && laneOf[k] == laneOf[i] && ahead > 0 && ahead < 20) speed = std::min(speed, speedOf[k] * 0.9f);
      }
      const float behindCar = carZ - p.z;
      // The car has no lane index, so its lane is judged by sideways distance. Halfway between two
      // lanes it is 1.75 m from both centres, and boxes close behind it in either lane slow down.
      if (std::fabs(car.x - p.x) < 2.5f && behindCar > 0 && behindCar < 20) speed = std::min(speed, carSpeed * 0.9f);
      speedOf[i] = moveTowards(speedOf[i], speed, 5 * Engine::kFixedDeltaTime);
      t.setPosition({p.x, p.y, p.z + speedOf[i] * Engine::kFixedDeltaTime});
    }
  }
};

struct CrashRecorder final : Component {
  int crashes = 0;
  // Counts contacts as they begin, so one long scrape adds one, while touching again after parting
  // adds another.
  void onCollisionEnter(const Collision& c) override {
    if (c.gameObject && c.gameObject->layer() == Layers::kTrafficCar) ++crashes;
  }
};

struct Highway {
  // Holds the objects the pointers below refer to, so those are good only as long as this Highway
  // exists.
  Engine engine;
  DV_CarController* car = nullptr;
  Autopilot* pilot = nullptr;
  CrashRecorder* recorder = nullptr;
  Traffic* traffic = nullptr;

  Highway(std::uint32_t seed, int boxCount, AutopilotSkill skill) {
    // Must come before the boxes are placed, since placeAhead draws lanes, distances and speeds
    // from this generator.
    Random::seed(seed);
    testing::makeRoad(engine);
    car = &testing::makeCar(engine, {kLanes[2], 0, 0});
    pilot = &car->gameObject().addComponent<Autopilot>();
    pilot->skill = skill;
    pilot->lanes.assign(std::begin(kLanes), std::end(kLanes));
    recorder = &car->gameObject().addComponent<CrashRecorder>();
    traffic = &engine.createObject("Traffic").addComponent<Traffic>();
    // Needed before the first step: Traffic::fixedUpdate reads the followed car without a check.
    traffic->followed = car->gameObject();
    for (int i = 0; i < boxCount; ++i) {
      GameObject& box = engine.create(ObjectDef{.name = "Box" + std::to_string(i), .layer = Layers::kTrafficCar});
      // Kinematic, so that Traffic alone decides how a box moves and a hit does not throw it off
      // its lane.
      box.addComponent<Rigidbody>().setKinematic(true);
      auto& shape = box.addComponent<BoxCollider>();
      shape.setSize({2.0f, 1.5f, 4.5f});
      shape.setCenter({0, 0.75f, 0});
      traffic->boxes.emplace_back(box);
      // Placeholders: placeAhead sets both speeds at once, and lane 0 stays only if it finds no
      // free spot.
      traffic->laneOf.push_back(0);
      traffic->cruiseOf.push_back(0);
      traffic->speedOf.push_back(0);
      // The starting points cycle through -90, -30, 30 and 90, so the first random spots lie
      // between z 30 and z 410, clear of the car at 0.
      traffic->placeAhead(static_cast<std::size_t>(i), static_cast<float>(i % 4) * 60.0f - 90);
    }
  }
  float z() const { return car->transform().position().z; }
  // Drives until the car has gone `metres` or the time is up; false on a timeout.
  bool driveTo(float metres, float seconds, const std::function<void()>& eachStep = {}) {
    for (float t = 0; t < seconds; t += Engine::kFixedDeltaTime) {
      // Tested before the step, so a car that reaches the mark in the very last step still counts
      // as timed out.
      if (z() >= metres) return true;
      engine.step(Engine::kFixedDeltaTime);
      if (eachStep) eachStep();
    }
    return false;
  }
};

// Every seed must arrive, which takes an average of 12.5 m/s, but one of the twenty may have a
// crash.
TEST(Autopilot, ExpertDrivesFiveKilometresWithoutACrashInNineteenOfTwentySeeds) {
  int clean = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Highway road(seed, 16, AutopilotSkill::Expert);
    const bool arrived = road.driveTo(5000, 400);
    EXPECT_TRUE(arrived) << "seed " << seed << " at z " << road.z();
    if (arrived && road.recorder->crashes == 0) ++clean;
  }
  EXPECT_GE(clean, 19);
}

// Counts what the race counts as a near miss: a traffic car leaving a 2 m ray to either side.
struct NearMissCounter final : Component {
  int nearMisses = 0;
  // What each side's ray found in the previous step, left first.
  bool touching[2] = {false, false};
  void fixedUpdate() override {
    auto* car = getComponent<DV_CarController>();
    const Vector3 from = car->worldCenterOfMass();
    for (int side = 0; side < 2; ++side) {
      RaycastHit hit;
      const Vector3 dir = side == 0 ? -transform().right() : transform().right();
      const bool now = Physics::raycast(engine(), from, dir, 2.0f, hit, LayerMask::maskOf(Layers::kTrafficCar));
      // Counted when the ray loses the car, not when it finds it: driving alongside one car for
      // many steps is a single near miss, and a car still alongside at the end of the drive is not
      // counted.
      if (touching[side] && !now) ++nearMisses;
      touching[side] = now;
    }
  }
};

TEST(Autopilot, SkillSetsPaceAndNearMisses) {
  struct Result {
    float seconds = 0;
    int nearMisses = 0;
    int crashes = 0;
  };
  // Sums three drives of 2 km over the same seeds for each skill, so both start among the same
  // boxes. The times compare fairly only if each drive arrives, hence the check inside.
  auto drive = [](AutopilotSkill skill) {
    Result r;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      Highway road(seed, 16, skill);
      auto& counter = road.car->gameObject().addComponent<NearMissCounter>();
      const double start = road.engine.time();
      EXPECT_TRUE(road.driveTo(2000, 200));
      r.seconds += static_cast<float>(road.engine.time() - start);
      r.nearMisses += counter.nearMisses;
      r.crashes += road.recorder->crashes;
    }
    return r;
  };
  const Result cautious = drive(AutopilotSkill::Cautious);
  const Result expert = drive(AutopilotSkill::Expert);
  EXPECT_LT(expert.seconds, cautious.seconds);
  EXPECT_GT(expert.nearMisses, cautious.nearMisses);
  EXPECT_GE(expert.nearMisses, 10);
  EXPECT_EQ(cautious.crashes, 0);
}

TEST(Autopilot, SeekingNearMissesPassesCloseEvenWhenCautious) {
  auto nearMisses = [](bool seek) {
    int count = 0;
    int crashes = 0;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      Highway road(seed, 16, AutopilotSkill::Cautious);
      road.pilot->seekNearMisses = seek;
      auto& counter = road.car->gameObject().addComponent<NearMissCounter>();
      EXPECT_TRUE(road.driveTo(2000, 200));
      count += counter.nearMisses;
      crashes += road.recorder->crashes;
    }
    EXPECT_EQ(crashes, 0) << (seek ? "seeking" : "plain");
    return count;
  };
  const int plain = nearMisses(false);
  const int seeking = nearMisses(true);
  EXPECT_GE(seeking, 5);
  // Seeking has to bring at least four more than plain driving over the three seeds, so a chance
  // pass or two is not enough.
  EXPECT_GT(seeking, plain + 3);
}

// A crashed car stopped right against the front bumper, nearer than the bumper's reach: no skill pushes it.
TEST(Autopilot, NoSkillPushesAWreckAgainstItsBumper) {
  for (AutopilotSkill skill : {AutopilotSkill::Cautious, AutopilotSkill::Average, AutopilotSkill::Expert}) {
    Engine engine;
    testing::makeRoad(engine);
    DV_CarController& car = testing::makeCar(engine, {kLanes[2], 0, 0});
    auto& pilot = car.gameObject().addComponent<Autopilot>();
    pilot.skill = skill;
    pilot.lanes.assign(std::begin(kLanes), std::end(kLanes));
    // The wreck's centre is at z 4.5 and half its length is 2.25, so its rear face stands 2.25 m
    // ahead of the car's origin, 0.15 m past the 2.1 m mark.
    GameObject& wreck = engine.create(ObjectDef{.name = "Wreck", .layer = Layers::kTrafficCar,
                                                .localPosition = {kLanes[2], 0, 2.1f + 0.15f + 2.25f}});
    // Left non-kinematic, so that a push from the car would really move it and show in its z.
    wreck.addComponent<Rigidbody>().setMass(1200);
    auto& shape = wreck.addComponent<BoxCollider>();
    shape.setSize({2.0f, 1.5f, 4.5f});
    shape.setCenter({0, 0.75f, 0});
    const float wreckZ = wreck.transform().position().z;
    for (int i = 0; i < 150; ++i) engine.step(Engine::kFixedDeltaTime);
    EXPECT_LT(wreck.transform().position().z - wreckZ, 0.05f) << static_cast<int>(skill);
    EXPECT_LT(car.transform().position().z, 0.1f) << static_cast<int>(skill);
  }
}

TEST(Autopilot, SameSeedSameDrive) {
  float ends[2];
  for (float& end : ends) {
    Highway road(7, 16, AutopilotSkill::Expert);
    // The distance is out of reach on purpose: the drive runs its full 30 s and the false it
    // returns is ignored.
    road.driveTo(1e9f, 30);
    end = road.z();
  }
  // Compared exactly, as one differing draw or step would soon move the end position.
  EXPECT_EQ(ends[0], ends[1]);
}

}  // namespace
}  // namespace nm

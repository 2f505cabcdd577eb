/*
 * Plays a car's engine, effect and horn sounds in a stepped simulation and checks them through the
 * audio sources that the controller hands out. A shared helper builds the road and the car and
 * attaches the clips. The tests then set the car's input directly, run a stretch of simulated time
 * and read pitch, volume, clip or play state. Sources are fetched after the first steps have run.
 */
#include <gtest/gtest.h>

#include "platform/settings/prefs.h"
#include "platform/vehicle/test_car.h"

namespace nm {
namespace {

using testing::makeCar;
using testing::makeRoad;

struct SoundTrack {
  Engine engine;
  DV_CarController* car = nullptr;

  explicit SoundTrack(std::string name = "Sounder(Clone)") {
    makeRoad(engine);
    // This outer build also spans the clip assignments, so that the controller wakes with its
    // sounds set as well as its wheels. The build inside makeCar nests in it.
    Engine::SceneBuild build(engine);
    car = &makeCar(engine, {0, 0, 0}, std::move(name));
    car->sounds = {.engine = makeAudioClip("Engine", 2),
                   .gearShift = makeAudioClip("Gear Shift", 0.3f),
                   .skid = makeAudioClip("Tyre Skid", 0.8f),
                   .horn = makeAudioClip("Horn", 1),
                   .siren = makeAudioClip("Siren", 2.5f)};
  }
  void run(float seconds) {
    // Runs whole steps, so a length that is not a multiple of the step overshoots by less than one
    // step.
    for (float t = 0; t < seconds; t += Engine::kFixedDeltaTime) engine.step(Engine::kFixedDeltaTime);
  }
};

TEST(DV_CarController, EnginePitchRisesWithRpmAndItsVolumeWithThrottle) {
  SoundTrack track;
  track.run(1);
  AudioSource* engine = track.car->engineSound();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->isPlaying());
  const float idlePitch = engine->pitch();
  const float idleVolume = engine->volume();
  EXPECT_NEAR(idleVolume, DV_CarController::kIdleEngineVolume, 1e-4f);

  track.car->input.throttle = 1;
  track.run(0.5f);
  EXPECT_GT(track.car->engineRPM, 2000);
  EXPECT_GT(engine->pitch(), idlePitch + 0.2f);
  EXPECT_FLOAT_EQ(engine->volume(), 1);
  float previousRpm = track.car->engineRPM;
  float previousPitch = engine->pitch();
  for (int i = 0; i < 10; ++i) {  // within first gear the rpm only rises
    track.engine.step(Engine::kFixedDeltaTime);
    // An upshift lowers the rpm, so the comparison ends there. Until then the pitch must rise in
    // exactly those steps in which the rpm rises, which a frozen pitch would fail.
    if (track.car->currentGear != 0) break;
    EXPECT_GE(engine->pitch(), previousPitch - 1e-5f);
    EXPECT_EQ(engine->pitch() > previousPitch, track.car->engineRPM > previousRpm);
    previousRpm = track.car->engineRPM;
    previousPitch = engine->pitch();
  }

  track.car->KillEngine();
  track.run(0.1f);
  EXPECT_FALSE(engine->isPlaying());
}

TEST(DV_CarController, GearChangesAndSkidsPlayTheirOneShots) {
  SoundTrack track;
  track.run(1);
  AudioSource* effects = track.car->effectSound();
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->oneShotsPlaying(), 0);
  track.car->input.throttle = 1;
  // The limit of 1000 steps ends the loop even if the car never shifts. The loop stops once the
  // gear has changed, and one more step gives the sound time to start.
  for (int i = 0; i < 1000 && track.car->currentGear == 0; ++i) track.engine.step(Engine::kFixedDeltaTime);
  track.engine.step(Engine::kFixedDeltaTime);
  EXPECT_EQ(effects->oneShotsPlaying(), 1) << "the shift";
  // The shift clip lasts 0.3 s, so after a second it has run out and the skid check below does not
  // rest on it.
  track.run(1);

  // Sets 100 km/h, about 27.8 m/s, without having to accelerate. Replacing the whole input puts
  // every control except the brake back to its default, the throttle included.
  track.car->rigid()->setVelocity({0, 0, 100 / 3.6f});
  track.car->input = {.brake = 1};
  track.engine.step(Engine::kFixedDeltaTime);
  track.engine.step(Engine::kFixedDeltaTime);
  EXPECT_TRUE(track.car->skidding());
  EXPECT_GE(effects->oneShotsPlaying(), 1) << "the skid";
}

TEST(DV_CarController, HornIsTheSirenOnlyWhenSirenAttachedReadsExactlyOne) {
  struct Case {
    const char* label;
    // Empty means that the key is not written at all, which differs from a stored 0.
    std::optional<int> stored;
    const char* clip;
  };
  const Case cases[] = {{"missing", std::nullopt, "Horn"}, {"attached", 1, "Siren"}, {"0", 0, "Horn"}, {"2", 2, "Horn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedPrefs prefs;
    // The key is the car's full object name, "(Clone)" included, with the suffix joined directly.
    // It is stored before the car is built, so it is there whenever the controller reads it.
    if (c.stored) Prefs::setInt("Sounder(Clone)SirenAttached", *c.stored);
    SoundTrack track;
    track.run(0.1f);
    AudioSource* horn = track.car->hornSound();
    ASSERT_NE(horn, nullptr);
    EXPECT_FALSE(horn->isPlaying());
    track.car->input.horn = true;
    track.run(0.1f);
    ASSERT_TRUE(horn->isPlaying());
    EXPECT_EQ(horn->clip()->name, c.clip);
    track.car->input.horn = false;
    track.run(0.1f);
    EXPECT_FALSE(horn->isPlaying());
  }
  ScopedPrefs prefs;
  Prefs::setString("Sounder(Clone)SirenAttached", "1");
  SoundTrack track;
  track.car->input.horn = true;
  track.run(0.1f);
  EXPECT_EQ(track.car->hornSound()->clip()->name, "Horn") << "a string is not the plain integer";
}

}  // namespace
}  // namespace nm

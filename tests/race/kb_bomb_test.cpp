/*
 * Tests the bomb's warning light and beeper by setting the meter on the car's handler, stepping
 * the engine, and counting lit frames and played sounds. The bomb finds the handler and the light
 * on its own car and makes its own sound source. Nothing blinks or beeps until the handler is
 * marked as triggered; after that a lower meter gives a faster cycle.
 */
#include "race/kb_bomb.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/settings/prefs.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

// A player car with a bomb light on a child object; outside a race its handler only holds the meter.
class KB_BombTest : public ::testing::Test {
protected:
  KB_BombTest() {
    // The clip is registered before the bomb is added, so that it is there when the bomb makes its
    // sound source.
    GameSettings::instance().bombTimerAudioClip = makeAudioClip("BombTimer", 0.1f);
    Engine::SceneBuild build(engine);
    GameObject& car = engine.create(ObjectDef{.name = "Car(Clone)", .tag = "Player"});
    handler = &car.addComponent<KB_PlayerHandler>();
    GameObject& lamp = engine.create(ObjectDef{.name = "BombLight", .parent = &car});
    light = &lamp.addComponent<Light>();
    // Switched off first, so that finding it enabled later proves the bomb turned it on.
    light->setEnabled(false);
    bomb = &car.addComponent<KB_Bomb>();
  }

  std::size_t beeps() { return AudioSystem::of(engine).playedCount("BombTimer"); }

  // Runs `seconds` of 0.02 s frames; returns the share of physics steps with the light lit.
  float run(float seconds) {
    int lit = 0;
    // Adding 0.5 rounds to the nearest whole, so a quotient just under 100 does not lose a step
    // when cut to an integer.
    const int steps = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < steps; ++i) {
      engine.step(0.02f);
      // Judged by intensity and not by the enabled flag, because the light stays enabled while
      // dark.
      lit += light->intensity() > 0.99f;
    }
    return static_cast<float>(lit) / static_cast<float>(steps);
  }

  // Declared before the engine, so it is destroyed after it and still covers the components'
  // teardown.
  ScopedPrefs prefs;
  Engine engine;
  KB_PlayerHandler* handler = nullptr;
  Light* light = nullptr;
  KB_Bomb* bomb = nullptr;
};

TEST_F(KB_BombTest, StartsDarkAndSilentWithItsTimerSound) {
  engine.step(0.02f);
  EXPECT_EQ(bomb->handler.get(), handler);
  EXPECT_EQ(bomb->bombLight.get(), light);
  EXPECT_TRUE(light->enabled());
  EXPECT_EQ(light->intensity(), 0);
  ASSERT_TRUE(bomb->bombTimerAudioSource);
  const AudioSource& sound = *bomb->bombTimerAudioSource;
  EXPECT_EQ(sound.gameObject().name(), "Bomb Timer AudioSource");
  EXPECT_EQ(sound.clip()->name, "BombTimer");
  EXPECT_EQ(sound.volume(), 0.25f);
  EXPECT_FALSE(sound.loop());
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_FALSE(sound.destroyWhenFinished());

  EXPECT_EQ(run(2), 0) << "not armed: dark";
  EXPECT_EQ(beeps(), 0u);
}

TEST_F(KB_BombTest, BlinksAndBeepsFasterAsTheMeterFalls) {
  engine.step(0.02f);
  handler->bombTriggered = true;
  struct Case {
    float meter;
    float seconds;
    float beepsPerSecond;
  };
  // The three rates fit 5 - meter / 25 beeps per second: 100 gives 1, 50 gives 3 and 0 gives 5.
  // Over the given times that means 10, 12 and 20 beeps.
  for (const Case& c : std::vector<Case>{{100, 10, 1}, {50, 4, 3}, {0, 4, 5}}) {
    handler->bombHealth = c.meter;
    // Starts each case at the beginning of a cycle; otherwise the rest of the previous one would
    // shift the count.
    bomb->signalTimer = 0;
    const std::size_t before = beeps();
    const float litShare = run(c.seconds);
    EXPECT_NEAR(static_cast<float>(beeps() - before), c.beepsPerSecond * c.seconds, 1) << c.meter;
    // At 5 beeps per second a cycle is only 10 frames, so one frame more or less moves the share
    // by 0.1.
    EXPECT_NEAR(litShare, 0.5f, 0.11f) << c.meter << ": lit in the first half of each cycle";
  }
}

TEST_F(KB_BombTest, FullMeterLightsTheFirstHalfOfTheCycle) {
  engine.step(0.02f);
  handler->bombTriggered = true;
  handler->bombHealth = 100;
  std::vector<bool> lit;
  // With a full meter one cycle lasts 1 s, which is 50 frames.
  for (int i = 0; i < 50; ++i) {
    engine.step(0.02f);
    lit.push_back(light->intensity() > 0.99f);
  }
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(lit[static_cast<std::size_t>(i)]) << i;
  // Frames 24 and 25 are left out, because rounding in the summed time may put the switch at 0.5 s
  // on either side.
  for (int i = 26; i < 50; ++i) EXPECT_FALSE(lit[static_cast<std::size_t>(i)]) << i;
}

TEST(KB_Bomb, CarWithoutAPlayerHandlerStaysIdle) {
  Engine engine;
  // Created before the bomb is added, so that the error about the light is caught whenever it is
  // logged.
  LogCapture log;
  GameObject& car = engine.createObject("Car(Clone)");
  auto& bomb = car.addComponent<KB_Bomb>();
  for (int i = 0; i < 10; ++i) engine.step(0.02f);
  EXPECT_FALSE(bomb.handler);
  // A timer still at zero shows that the cycle never ran, not just that nothing was lit.
  EXPECT_EQ(bomb.signalTimer, 0);
  EXPECT_TRUE(log.containsError("no bomb light"));
}

}  // namespace
}  // namespace nm

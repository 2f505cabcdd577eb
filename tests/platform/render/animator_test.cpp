/*
 * Steps an engine by hand and checks what an animator then reports about its current state, its
 * time in seconds and its time as a fraction of the state's length. Each test builds its own
 * engine and starts from the same two-state list, so the expected numbers follow from state
 * length, step size, speed and time scale. The failure cases capture the log before the call they
 * examine.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"

namespace nm::test {
namespace {

// The second field is the length in seconds: half a second of "idle" reads as 0.5, and halfway
// through "luckywheelCark" is 10 s.
std::vector<AnimatorState> wheelStates() {
  return {{"idle", 1, true}, {"luckywheelCark", 20, false}};
}

TEST(Animator, EntersTheFirstStateAndPlaysNamedStatesFromTheGivenTime) {
  Engine engine;
  Animator& animator = engine.createObject("cark").addComponent<Animator>(wheelStates());
  EXPECT_EQ(animator.currentState(), "idle");
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);

  animator.play("luckywheelCark");
  EXPECT_EQ(animator.currentState(), "luckywheelCark");
  EXPECT_EQ(animator.stateTime(), 0.0f);
  for (int i = 0; i < 25; ++i) engine.step(0.2f);  // 5 s
  EXPECT_NEAR(animator.stateTime(), 5.0f, 1e-4f);
  EXPECT_FALSE(animator.finished());
  animator.play("luckywheelCark");  // playing the running state starts it over
  EXPECT_EQ(animator.stateTime(), 0.0f);
  // The start time is a fraction of the state's length, not seconds: 0.5 * 20 = 10.
  animator.play("luckywheelCark", 0.5f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 10.0f);

  // A failed play must leave the running state alone, not stop it or fall back to the first one.
  LogCapture cap;
  animator.play("missing");
  EXPECT_TRUE(cap.contains("no state named \"missing\""));
  EXPECT_EQ(animator.currentState(), "luckywheelCark");
}

TEST(Animator, AdvancesOnlyWhileEnabledByScaledTimeAndSpeed) {
  Engine engine;
  Animator& animator = engine.createObject("cark").addComponent<Animator>(wheelStates());
  animator.play("luckywheelCark");
  animator.setEnabled(false);
  engine.step(1.0f / 3.0f);
  EXPECT_EQ(animator.stateTime(), 0.0f);

  animator.setEnabled(true);
  animator.setSpeed(2);
  // 0.25 s at speed 2 moves the state by 0.5 s; the disabled step before it added nothing.
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.5f);
  engine.setTimeScale(0);
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.5f);

  engine.setTimeScale(1);
  // Starts at 0.99 * 20 = 19.8 s. Speed is still 2, so the step adds 0.5 s and reaches 20.3 s,
  // just beyond the length.
  animator.play("luckywheelCark", 0.99f);
  engine.step(0.25f);
  EXPECT_TRUE(animator.finished());
  EXPECT_GT(animator.normalizedTime(), 1.0f);  // goes on past the end
}

TEST(Animator, ACopyKeepsItsStatesAndAnAnimatorWithoutStatesPlaysNothing) {
  Engine engine;
  GameObject& prefab = engine.createAsset("Wheel");
  prefab.addComponent<Animator>(wheelStates()).setSpeed(3);
  Animator* copied = engine.instantiate(prefab).getComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->currentState(), "idle");  // woke in the copy
  EXPECT_EQ(copied->speed(), 3.0f);
  EXPECT_TRUE(copied->hasState("luckywheelCark"));

  // With no states there is no length to divide by, so the normalized time must come out as plain
  // 0.
  Animator& bare = engine.createObject("bare").addComponent<Animator>();
  LogCapture cap;
  bare.play("luckywheelCark");
  EXPECT_EQ(bare.currentState(), "");
  EXPECT_EQ(bare.normalizedTime(), 0.0f);
  EXPECT_FALSE(bare.finished());
}

}  // namespace
}  // namespace nm::test

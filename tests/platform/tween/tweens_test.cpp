/*
 * Runs tweens and delayed calls against simulated time and checks where values, angles and
 * callbacks stand at chosen moments. Apart from a plain check of the easing curves, the tests
 * share a fixture whose engine, tween service and target object are built afresh for each test. A
 * test queues its tweens, steps the engine through run() and then reads the result. Tween values
 * change through those steps, so setting up a tween without running frames would show nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

namespace nm {
namespace {

class TweensTest : public ::testing::Test {
protected:
  // Members are initialised in this order: the service and the icon are both taken from the
  // engine, so it has to come first.
  Engine engine;
  Tweens& tweens = Tweens::of(engine);
  GameObject& icon = engine.createObject("Icon");

  // Whole frames of 0.05 s, so tween times land on frame boundaries.
  void run(float seconds) {
    // Rounded, because a float quotient such as 0.95 / 0.05 can land just under 19, and a plain
    // cast would then lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / 0.05f));
    for (int i = 0; i < frames; ++i) engine.step(0.05f);
  }
  float z() const { return icon.transform().eulerAngles().z; }
};

// Equal as angles, whichever way round they read back.
void expectAngle(float actual, float expected) { EXPECT_NEAR(deltaAngle(actual, expected), 0.0f, 1e-3f) << actual; }

TEST(Ease, CurvesRunFromZeroToOne) {
  struct Case {
    Ease ease;
    float t;
    float value;
  };
  // InOutSine at 0.25 is (1 - cos(45°)) / 2 = 0.1464466, and OutQuad at 0.5 is 1 - 0.5² = 0.75.
  // Times outside 0..1 are clamped first: OutQuad at 2 would otherwise give 1 - (1 - 2)² = 0, not
  // 1.
  const std::vector<Case> cases = {
      {Ease::Linear, 0.25f, 0.25f},    {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 1.0f, 1.0f},   {Ease::OutQuad, 0.5f, 0.75f},  {Ease::OutQuad, 2.0f, 1.0f},
      {Ease::Linear, -1.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(evaluate(c.ease, c.t), c.value, 1e-6f) << c.t;
}

TEST_F(TweensTest, UnscaledTweensRunWhileTheTimeScaleIsZeroAndScaledOnesWait) {
  GameObject& other = engine.createObject("Other");
  tweens.moveY(icon, 10, 1).setEase(Ease::Linear).setUpdateUnscaled();
  tweens.moveY(other, 10, 1).setEase(Ease::Linear);
  engine.setTimeScale(0);
  run(0.5f);
  EXPECT_NEAR(icon.transform().position().y, 5, 1e-4f);
  EXPECT_EQ(other.transform().position().y, 0);
  engine.setTimeScale(1);
  // The icon has half a second left and the other object a whole one, so one more second finishes
  // both.
  run(1);
  EXPECT_EQ(icon.transform().position().y, 10);
  EXPECT_EQ(other.transform().position().y, 10);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweensTest, MoveYLeavesXAndZToOtherCode) {
  icon.transform().setPosition({3, -200, 7});
  tweens.moveY(icon, 0, 1).setEase(Ease::Linear);
  run(0.5f);
  // Changes x and z in mid-tween but keeps the y the tween wrote. A tween that put back the whole
  // starting position would return them to 3 and 7.
  icon.transform().setPosition({4, icon.transform().position().y, 8});
  run(0.5f);
  EXPECT_EQ(icon.transform().position(), (Vector3{4, 0, 8}));
}

TEST_F(TweensTest, YoyoRocksBackAndForthForeverOnUnscaledTime) {
  tweens.rotateTo(icon, {0, 0, 20}, 0.5f, RotateMode::FastBeyond360)
      .setEase(Ease::InOutSine)
      .setLoops(-1, LoopType::Yoyo)
      .setUpdateUnscaled();
  engine.setTimeScale(0);
  // Half of a 0.5 s leg, where InOutSine passes exactly 0.5, hence 10 of 20 degrees.
  run(0.25f);
  expectAngle(z(), 10);
  run(0.25f);
  expectAngle(z(), 20);
  run(0.25f);
  expectAngle(z(), 10);
  run(0.25f);
  expectAngle(z(), 0);
  // Brings the total to 11.5 s, which is 23 legs; an odd count ends at the far side, at 20.
  run(10.5f);
  expectAngle(z(), 20);
  EXPECT_EQ(tweens.activeCount(icon), 1);
}

TEST_F(TweensTest, IncrementalLoopsKeepTurningBeyond360) {
  // A target of 360 taken the short way from 0 would be no turn at all, so the mode must allow a
  // full circle.
  tweens.rotateTo(icon, {0, 0, 360}, 4, RotateMode::FastBeyond360)
      .setEase(Ease::Linear)
      .setLoops(-1, LoopType::Incremental)
      .setUpdateUnscaled();
  run(1);
  expectAngle(z(), 90);
  run(5);  // 6 s: a full turn and a half
  expectAngle(z(), 180);
}

TEST_F(TweensTest, FastRotationTakesTheShortWayRound) {
  icon.transform().setEulerAngles({0, 0, 350});
  // From 350 to 10 the short way is +20 degrees, so halfway is 360, the same angle as 0. The long
  // way would pass through 180.
  tweens.rotateTo(icon, {0, 0, 10}, 1).setEase(Ease::Linear);
  run(0.5f);
  expectAngle(z(), 0);
}

TEST_F(TweensTest, FiniteLoopsEndByTheirLoopTypeAndCompleteOnce) {
  struct Case {
    LoopType type;
    int loops;
    float endY;
  };
  // Each pass covers 10: Restart ends on a full pass, Yoyo is back at 0 after an even count and at
  // 10 after an odd one, and Incremental adds the passes up to 20.
  const std::vector<Case> cases = {
      {LoopType::Restart, 2, 10}, {LoopType::Yoyo, 2, 0}, {LoopType::Yoyo, 3, 10}, {LoopType::Incremental, 2, 20},
  };
  for (const Case& c : cases) {
    GameObject& object = engine.createObject("Looped");
    int completed = 0;
    tweens.moveY(object, 10, 1).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { ++completed; });
    // Stops one frame before the last loop ends. The following second covers that frame and 19
    // more, which would expose a repeated completion.
    run(static_cast<float>(c.loops) - 0.05f);
    EXPECT_EQ(completed, 0) << c.loops;
    run(1);
    EXPECT_EQ(completed, 1) << c.loops;
    EXPECT_NEAR(object.transform().position().y, c.endY, 1e-4f) << c.loops;
  }
}

TEST_F(TweensTest, FadeThenDeactivateOnCompletion) {
  Text& label = icon.addComponent<Text>("tip", Color{0.2f, 0.4f, 0.6f, 1});
  tweens.fadeText(label, 0, 0.5f).setEase(Ease::Linear).onComplete([&] { icon.setActive(false); });
  run(0.25f);
  EXPECT_NEAR(label.color().a, 0.5f, 1e-4f);
  EXPECT_TRUE(icon.activeSelf());
  run(0.25f);
  EXPECT_EQ(label.color(), (Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_FALSE(icon.activeSelf());
}

TEST_F(TweensTest, KillingAnObjectsTweensStopsThemWhereTheyAreAndLeavesItsLabelsFade) {
  Text& label = icon.addComponent<Text>("tip");
  int completed = 0;
  Tween move = tweens.moveY(icon, 10, 1).setEase(Ease::Linear).onComplete([&] { ++completed; });
  tweens.fadeText(label, 0, 1).setEase(Ease::Linear).onComplete([&] { ++completed; });
  run(0.5f);
  // The count is 1 because the fade targets the Text component, not the object. The killed move
  // keeps y at 5 and skips its completion.
  EXPECT_EQ(tweens.kill(icon), 1);
  EXPECT_FALSE(move.isActive());
  run(1);
  EXPECT_NEAR(icon.transform().position().y, 5, 1e-4f);
  EXPECT_EQ(label.color().a, 0);
  EXPECT_EQ(completed, 1);  // only the fade
  EXPECT_EQ(tweens.kill(icon), 0);
}

TEST_F(TweensTest, DelayedCallsWaitOnUnscaledTimeByDefault) {
  int unscaled = 0;
  int scaled = 0;
  tweens.delayedCall(1, [&] { ++unscaled; });
  // The last argument puts this call on scaled time, so it stays pending while the time scale is
  // zero.
  tweens.delayedCall(1, [&] { ++scaled; }, false);
  engine.setTimeScale(0);
  run(0.95f);
  EXPECT_EQ(unscaled, 0);
  run(0.05f);
  EXPECT_EQ(unscaled, 1);
  run(2);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(scaled, 0);
  Tween pending = tweens.delayedCall(0.5f, [&] { ++unscaled; });
  pending.kill();
  run(1);
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweensTest, CallbacksCanChainTweensAndTheirFailuresAreLogged) {
  Text& label = icon.addComponent<Text>("tip");
  bool faded = false;
  tweens.moveY(icon, 0, 1).onComplete([&] {
    tweens.delayedCall(1, [&] {
      tweens.fadeText(label, 0, 0.5f).onComplete([&] {
        faded = true;
        throw std::runtime_error("listener failed");
      });
    });
  });
  LogCapture log;
  // The chain needs 1 + 1 + 0.5 = 2.5 s, so this stops a frame short of it. The 0.15 s that follow
  // leave two spare frames for links that start late.
  run(2.45f);
  EXPECT_FALSE(faded);
  run(0.15f);
  EXPECT_TRUE(faded);
  EXPECT_TRUE(log.containsError("tween completion: listener failed"));
}

TEST_F(TweensTest, TweensOfADestroyedTargetEndSilently) {
  int completed = 0;
  tweens.moveY(icon, 10, 1).onComplete([&] { ++completed; });
  run(0.5f);
  // Halfway through the move. The log is captured from here on, so a complaint about the missing
  // target would fail the test.
  engine.destroy(icon);
  LogCapture log;
  run(1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.activeCount(), 0);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(TweensTest, AZeroLengthTweenJumpsToItsEnd) {
  int completed = 0;
  tweens.moveY(icon, 4, 0).onComplete([&] { ++completed; });
  // One frame is enough for a duration of 0, and the position must be the exact end value, with
  // one completion.
  run(0.05f);
  EXPECT_EQ(icon.transform().position().y, 4);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace nm

/*
 * Checks the engine's clocks and the work scheduled on them: fixed steps, coroutine routines and
 * delayed operations. The tests drive time by hand through step(), whose argument is real seconds,
 * and the time scale turns that into game time. Small components record what ran and when. Where a
 * log is shared with a component, it is declared before the engine so that it is destroyed after
 * it.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace nm::test {
namespace {

struct StepCounter : Component {
  int steps = 0;
  float deltaSeen = 0;
  void fixedUpdate() override {
    ++steps;
    // Inside a fixed step the global delta is expected to be the fixed step length, not the length
    // of the frame.
    deltaSeen = Time::deltaTime();
  }
};

TEST(EngineTime, PhysicsStepsFollowScaledTime) {
  struct Case {
    float frame;
    float scale;
    int frames;
    int expectedSteps;
  };
  // Game time is frame × scale × frames. For example, 0.01 × 1 × 100 and 0.02 × 0.5 × 100 both
  // give 1 s, hence 50 steps, while scale 0 gives none.
  const std::vector<Case> cases = {
      {0.02f, 1, 50, 50}, {0.01f, 1, 100, 50}, {1.0f / 60, 1, 60, 50}, {0.02f, 0.5f, 100, 50}, {0.02f, 0, 100, 0},
  };
  for (const Case& c : cases) {
    Engine engine;
    StepCounter& counter = engine.createObject("o").addComponent<StepCounter>();
    engine.setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) engine.step(c.frame);
    // Accumulated float rounding can move the last step across a frame boundary, so one step
    // either way is accepted.
    EXPECT_NEAR(counter.steps, c.expectedSteps, 1) << "frame " << c.frame << " scale " << c.scale;
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(counter.deltaSeen, Engine::kFixedDeltaTime);
    }
  }
}

TEST(EngineTime, ClocksAdvanceAsTheTimeScaleSays) {
  Engine engine;
  engine.setTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) engine.step(0.1f);
  // Ten frames of 0.1 s make 1.0 s of real time, and half of that, 0.5 s, at scale 0.5.
  EXPECT_NEAR(engine.time(), 0.5, 1e-5);
  EXPECT_NEAR(engine.realtimeSinceStartup(), 1.0, 1e-5);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), 0.1f);
  // A negative scale is clamped to 0, so game time cannot run backwards.
  engine.setTimeScale(-3);
  EXPECT_EQ(engine.timeScale(), 0);
}

struct Waiter : Component {
  std::vector<std::string>* log;
  explicit Waiter(std::vector<std::string>* l) : log(l) {}
  Routine scaled() {
    co_await WaitSeconds{1.0f};
    log->push_back("scaled");
  }
  Routine real() {
    co_await WaitRealSeconds{1.0f};
    log->push_back("real");
    co_await NextFrame{};
    log->push_back("real+1");
  }
  Routine failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  }
};

TEST(EngineRoutines, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
  std::vector<std::string> log;
  Engine engine;
  Waiter& w = engine.createObject("o").addComponent<Waiter>(&log);
  w.startRoutine(w.scaled());
  w.startRoutine(w.real());
  engine.setTimeScale(0);
  for (int i = 0; i < 60; ++i) engine.step(0.02f);  // 1.2 s of real time
  EXPECT_EQ(log, (std::vector<std::string>{"real", "real+1"}));
  engine.setTimeScale(1);
  // 49 × 0.02 = 0.98 s of game time, just short of the 1 s wait. Two more frames bring it to 1.02
  // s, which leaves room for rounding.
  for (int i = 0; i < 49; ++i) engine.step(0.02f);
  EXPECT_EQ(log.size(), 2u);
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_EQ(log.back(), "scaled");
}

TEST(EngineRoutines, StopWithDeactivationAndLogFailures) {
  std::vector<std::string> log;
  Engine engine;
  GameObject& o = engine.createObject("o");
  Waiter& w = o.addComponent<Waiter>(&log);
  w.startRoutine(w.scaled());
  engine.step(0.5f);
  o.setActive(false);
  // Reactivating the object must not revive the routine. It had waited 0.5 s, and the 2 s stepped
  // next would be ample for it to finish.
  o.setActive(true);
  for (int i = 0; i < 10; ++i) engine.step(0.2f);
  EXPECT_TRUE(log.empty());

  LogCapture capture;
  w.startRoutine(w.failing());
  // Two steps carry the routine past its NextFrame wait to the throw. The exception ends up in the
  // log and does not escape from step().
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_TRUE(capture.containsError("routine broke"));

  const RoutineId id = w.startRoutine(w.scaled());
  w.stopRoutine(id);
  for (int i = 0; i < 10; ++i) engine.step(0.2f);
  EXPECT_TRUE(log.empty());
}

struct Ticker : Component {
  std::vector<double> at;
  int pongs = 0;
  bool callOperation(std::string_view name, const OperationArg&) override {
    if (name == "Tick") {
      at.push_back(engine().time());
      return true;
    }
    if (name == "Pong") {
      ++pongs;
      return true;
    }
    return false;
  }
};

TEST(EngineInvoke, RepeatingInvocationsKeepTheirPeriodUntilCancelled) {
  Engine engine;
  Ticker& t = engine.createObject("o").addComponent<Ticker>();
  t.invokeRepeating("Tick", 0.5f, 0.25f);
  t.invoke("Pong", 0.1f);
  // 51 × 0.02 = 1.02 s, which covers the calls due at 0.5, 0.75 and 1.0 s but not the one at 1.25
  // s.
  for (int i = 0; i < 51; ++i) engine.step(0.02f);  // just past 1.0 s
  ASSERT_EQ(t.at.size(), 3u);
  // A call runs in a frame, not at its exact due time, so the tolerance is one 0.02 s frame plus a
  // little for rounding.
  EXPECT_NEAR(t.at[0], 0.5, 0.021);
  EXPECT_NEAR(t.at[1], 0.75, 0.021);
  EXPECT_NEAR(t.at[2], 1.0, 0.021);
  EXPECT_EQ(t.pongs, 1);
  EXPECT_TRUE(t.isInvoking("Tick"));
  t.cancelInvoke("Tick");
  EXPECT_FALSE(t.isInvoking("Tick"));
  for (int i = 0; i < 50; ++i) engine.step(0.02f);
  EXPECT_EQ(t.at.size(), 3u);

  LogCapture capture;
  // Ticker answers false to this name, and the engine reports the unanswered operation as an
  // error.
  t.invoke("Missing", 0);
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_TRUE(capture.containsError("no operation \"Missing\""));
}

TEST(EngineInvoke, StopsWhenTheComponentIsDestroyed) {
  Engine engine;
  GameObject& o = engine.createObject("o");
  Ticker& t = o.addComponent<Ticker>();
  t.invokeRepeating("Tick", 0.1f, 0.1f);
  engine.step(0.05f);
  // The first call is due at 0.1 s and only 0.05 s has passed, so the invocation is still pending
  // here. The reference t must not be used after this.
  engine.destroy(o);
  for (int i = 0; i < 20; ++i) engine.step(0.05f);  // a dangling invocation would touch freed memory here
  SUCCEED();
}

}  // namespace
}  // namespace nm::test

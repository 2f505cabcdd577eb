/*
 * Feeds queued key, axis and touch events to an engine's input and checks what can be read back
 * after each frame. Queued events change nothing until the next Engine::step, which applies them
 * and also ends the one-frame states left by the frame before. The tests therefore follow one
 * pattern: queue, step, read, and often step again to see what persists.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace nm {
namespace {

TEST(Input, AQueuedKeyIsDownForExactlyTheNextFrame) {
  Engine engine;
  Input& input = Input::of(engine);
  // Asking again for the same engine's input must give the same object, or events queued through
  // one reference would be lost to readers using the other.
  EXPECT_EQ(&Input::of(engine), &input);
  input.queueKeyDown(Key::Escape);
  // The event is still waiting in the queue, so nothing is visible before the step.
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
  engine.step(0.02f);
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  EXPECT_FALSE(input.getKeyDown(Key::C));
  engine.step(0.02f);
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
}

TEST(Input, AKeyIsHeldUntilItComesUpAndATapWithinAFrameStillReadsHeld) {
  Engine engine;
  Input& input = Input::of(engine);
  input.queueKeyDown(Key::W);
  engine.step(0.02f);
  EXPECT_TRUE(input.getKey(Key::W));
  engine.step(0.02f);
  EXPECT_TRUE(input.getKey(Key::W));
  EXPECT_FALSE(input.getKeyDown(Key::W));
  input.queueKeyUp(Key::W);
  engine.step(0.02f);
  EXPECT_FALSE(input.getKey(Key::W));

  // Down and up land in one frame. The press must not cancel out: both reads are true for that
  // frame, and the key is released in the next.
  input.queueKeyDown(Key::Space);
  input.queueKeyUp(Key::Space);
  engine.step(0.02f);
  EXPECT_TRUE(input.getKeyDown(Key::Space));
  EXPECT_TRUE(input.getKey(Key::Space));
  engine.step(0.02f);
  EXPECT_FALSE(input.getKey(Key::Space));
}

TEST(Input, AnAxisKeepsItsLastValue) {
  Engine engine;
  Input& input = Input::of(engine);
  EXPECT_EQ(input.axis(Axis::TiltX), 0);
  // Of two values queued before one step the later wins, so 0.25 is read and -0.5 is never seen.
  // Unlike a key press, it stays in later frames without new events.
  input.queueAxis(Axis::TiltX, -0.5f);
  input.queueAxis(Axis::TiltX, 0.25f);
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(input.axis(Axis::TiltX), 0.25f);
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(input.axis(Axis::TiltX), 0.25f);
}

// Quits on the back key, the way the game's own components read input in their update.
class QuitOnBack : public Component {
public:
  void update() override {
    if (Input::of(engine()).getKeyDown(Key::Escape)) engine().quit();
  }
};

TEST(Input, ComponentsSeeKeysInTheFrameTheyWentDown) {
  Engine engine;
  engine.createObject("Quitter").addComponent<QuitOnBack>();
  engine.step(0.02f);
  Input::of(engine).queueKeyDown(Key::C);
  // The C key goes down here to show that the component reacts to Escape and not to just any key.
  engine.step(0.02f);
  EXPECT_FALSE(engine.quitRequested());
  Input::of(engine).queueKeyDown(Key::Escape);
  // The quit request is set within this step, so update() already sees the key applied.
  engine.step(0.02f);
  EXPECT_TRUE(engine.quitRequested());
}

TEST(Input, ATouchGoesThroughItsPhasesWithMovementSinceTheLastFrame) {
  Engine engine;
  Input& input = Input::of(engine);
  input.queueTouchDown(0, {100, 100});
  engine.step(0.02f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);

  input.queueTouchMove(0, {110, 95});
  // Both moves fall in one frame and are merged. The delta runs from the last frame's position,
  // (130, 90) - (100, 100) = (30, -10), and not from the intermediate (110, 95).
  input.queueTouchMove(0, {130, 90});
  engine.step(0.02f);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).position, (Vector2{130, 90}));
  EXPECT_EQ(input.touch(0).deltaPosition, (Vector2{30, -10}));

  engine.step(0.02f);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(0).deltaPosition, (Vector2{}));

  input.queueTouchUp(0);
  engine.step(0.02f);
  // A lifted finger stays listed for one more frame so that readers can see Ended, and is gone
  // after the next step.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  engine.step(0.02f);
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, TouchesAreListedInTheOrderTheyWentDownAndCheckedByIndex) {
  Engine engine;
  Input& input = Input::of(engine);
  input.queueTouchDown(7, {1, 1});
  input.queueTouchDown(3, {2, 2});
  engine.step(0.02f);
  ASSERT_EQ(input.touchCount(), 2);
  // The argument of touch() is a position in the list, not a finger id: finger 7 went down first
  // and comes before finger 3.
  EXPECT_EQ(input.touch(0).fingerId, 7);
  EXPECT_EQ(input.touch(1).fingerId, 3);
  input.queueTouchCancel(7);
  engine.step(0.02f);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Stationary);
  // The cancelled touch is still listed in this frame, so two entries exist and the valid indices
  // are 0 and 1.
  EXPECT_THROW(input.touch(2), std::out_of_range);
  EXPECT_THROW(input.touch(-1), std::out_of_range);
}

TEST(Input, EventsForFingersInTheWrongStateAreIgnoredWithAWarning) {
  Engine engine;
  Input& input = Input::of(engine);
  LogCapture log;
  input.queueTouchMove(1, {5, 5});
  input.queueTouchDown(2, {0, 0});
  input.queueTouchDown(2, {9, 9});
  engine.step(0.02f);
  ASSERT_EQ(input.touchCount(), 1);
  // The second down for finger 2 is dropped whole: it neither adds a touch nor moves the first one
  // to (9, 9). The move for finger 1 creates no touch either.
  EXPECT_EQ(input.touch(0).position, (Vector2{0, 0}));
  EXPECT_TRUE(log.contains("finger 1 is not down"));
  EXPECT_TRUE(log.contains("finger 2 is already down"));
}

TEST(Key, NamesRoundTrip) {
  // Relies on the key values running from 0 to kKeyCount - 1 without gaps.
  for (int i = 0; i < kKeyCount; ++i) {
    const auto key = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(key)), key);
  }
  EXPECT_EQ(keyFromName("escape"), Key::Escape);
  EXPECT_EQ(keyFromName("Esc"), std::nullopt);
}

}  // namespace
}  // namespace nm

/*
 * Tests widgets that wait off screen and slide to their place when a reveal starts them. A slide
 * remembers its place, moves at a constant speed on unscaled time, plays a shared sound meanwhile,
 * and reports its end. That end is held back by a count on a child object and in turn releases a
 * slide chained to it. The fixture's screen supplies the camera, clips and engine, and runUntil
 * returns the time a condition took.
 */
#include "race/kb_button_slide_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "race/kb_count_animation.h"
#include "reveal_fixture.h"

namespace nm {
namespace {

using testing::RevealScreen;

Vector2 positionOf(const KB_ButtonSlideAnimation& s) { return s.getRect->anchoredPosition(); }

TEST(KB_ButtonSlideAnimation, WaitsOffScreenOnItsSide) {
  RevealScreen screen;
  struct Case {
    SlideFrom from;
    Vector2 start;
  };
  // Sideways slides replace only x with -1000 or 1000, vertical ones only y with 500 or -500. The
  // start does not depend on how far the widget's place is from the edge.
  const std::vector<Case> cases = {
      {SlideFrom::Left, {-1000, 40}},
      {SlideFrom::Right, {1000, 40}},
      {SlideFrom::Top, {-30, 500}},
      {SlideFrom::Buttom, {-30, -500}},
  };
  for (const Case& c : cases) {
    KB_ButtonSlideAnimation& s = screen.slide("Widget", {-30, 40}, c.from);
    // The place must be stored before the widget is moved off screen, or the slide would have no
    // way back.
    EXPECT_EQ(s.originalPosition, (Vector2{-30, 40}));
    EXPECT_EQ(positionOf(s), c.start) << static_cast<int>(c.from);
  }
}

TEST(KB_ButtonSlideAnimation, SlidesInOnUnscaledTimeWithItsSound) {
  RevealScreen screen;
  // Game time stands still here, so any movement seen below must come from unscaled time.
  screen.engine.setTimeScale(0);
  KB_ButtonSlideAnimation& s = screen.slide("Coins", {0, 120}, SlideFrom::Left);
  screen.engine.step(0.05f);
  EXPECT_EQ(positionOf(s), (Vector2{-1000, 120}));  // nothing moves before "Animate"

  screen.reveal();
  const GameObject* soundObject = screen.engine.find("LabelSlide");
  ASSERT_NE(soundObject, nullptr);
  // With no object of the clip's name in the scene, the source is created under the camera.
  EXPECT_EQ(soundObject->transform().parent(), &screen.camera().transform());
  const AudioSource& sound = *s.slidingAudioSource;
  EXPECT_EQ(&sound.gameObject(), soundObject);
  EXPECT_TRUE(sound.ignoreListenerPause());
  EXPECT_TRUE(sound.ignoreListenerVolume());
  EXPECT_FALSE(sound.loop());
  EXPECT_TRUE(sound.destroyWhenFinished());
  EXPECT_EQ(sound.maxDistance(), 0);
  // The source is ready after the reveal but stays silent until the first frame that moves the
  // widget.
  EXPECT_FALSE(sound.isPlaying());

  for (int frame = 1; frame <= 4; ++frame) {
    screen.engine.step(0.05f);
    // The speed is 4000 units per second, so a 0.05 s frame moves 200: four frames lead from -1000
    // to -200 and the fifth arrives.
    EXPECT_EQ(positionOf(s), (Vector2{-1000.0f + 200.0f * frame, 120})) << frame;
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_FALSE(s.endedAnimation);
  }
  screen.engine.step(0.05f);  // 0.25 s: arrived
  EXPECT_EQ(positionOf(s), (Vector2{0, 120}));
  EXPECT_TRUE(s.endedAnimation);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_FALSE(s.enabled());
  // The sound was playing in each of the four frames but was started once, not once per frame.
  EXPECT_EQ(screen.audio().playedCount("LabelSlide"), 1u);
}

TEST(KB_ButtonSlideAnimation, AChainedSlideWaitsForItsPredecessorAndTheCountItHolds) {
  RevealScreen screen;
  KB_ButtonSlideAnimation& first = screen.slide("Distance", {0, 0}, SlideFrom::Left);
  KB_CountAnimation& count = screen.count("Value", first.gameObject(), "300");
  KB_ButtonSlideAnimation& second = screen.slide("Total", {0, -100}, SlideFrom::Right, &first);
  // A second slide naming the same predecessor shares the one sliding sound.
  screen.reveal();
  EXPECT_EQ(second.slidingAudioSource, first.slidingAudioSource);

  bool countStartedBeforeArrival = false;
  const float firstEnds = screen.runUntil([&] {
    // The count may begin only when the widget stands in its place; a start during the slide is
    // recorded here and fails the test after the run.
    if (count.actNow && positionOf(first) != first.originalPosition) countStartedBeforeArrival = true;
    EXPECT_EQ(first.endedAnimation, count.endedAnimation);
    if (!first.endedAnimation) {
      // The chained slide must not leave its starting point while the count still holds its
      // predecessor.
      EXPECT_EQ(positionOf(second), (Vector2{1000, -100}));
    }
    return first.endedAnimation;
  });
  EXPECT_FALSE(countStartedBeforeArrival);
  EXPECT_EQ(count.text->text(), "300");
  // 1000 units at 4000 per second take 0.25 s, plus about a frame; the count adds 300 / 1500 = 0.2
  // s.
  EXPECT_NEAR(firstEnds, 0.26f + 0.2f, 0.05f);  // the slide, then 300 at 1500 per second

  const float secondEnds = screen.runUntil([&] { return second.endedAnimation; });
  // Measured from the end of the first slide, so it is one slide's time and nothing more.
  EXPECT_NEAR(secondEnds, 0.26f, 0.03f);
  EXPECT_EQ(positionOf(second), second.originalPosition);
}

TEST(KB_ButtonSlideAnimation, ActWhenEnabledReplaysFromItsOffsetEveryTime) {
  RevealScreen screen;
  KB_ButtonSlideAnimation& s = screen.slide("Banner", {10, 10}, SlideFrom::Top, nullptr, true);
  KB_CountAnimation& count = screen.count("Value", s.gameObject(), "50");
  EXPECT_TRUE(s.actNow);  // enabling it started it
  // This test makes no reveal() call, so the count is told directly to take its number.
  count.GetNumber();
  screen.runUntil([&] { return s.endedAnimation; });
  EXPECT_TRUE(count.endedAnimation);
  // Unlike a slide started by a reveal, this one stays enabled after its end, ready to be
  // replayed.
  EXPECT_TRUE(s.enabled());
  EXPECT_EQ(count.text->text(), "50");

  // Switching the object off and on enables the component again, which must put the widget back at
  // its offset and clear the ended flag.
  s.gameObject().setActive(false);
  s.gameObject().setActive(true);
  EXPECT_EQ(positionOf(s), (Vector2{10, 500}));
  EXPECT_FALSE(s.endedAnimation);
  // The count cannot run a second time; the replayed slide ends on arrival instead of waiting for it.
  const float replay = screen.runUntil([&] { return s.endedAnimation; });
  // Only 490 units are left to cover, from 500 down to 10: about 0.12 s plus a frame.
  EXPECT_NEAR(replay, 0.14f, 0.03f);
  EXPECT_EQ(positionOf(s), (Vector2{10, 10}));
}

TEST(KB_ButtonSlideAnimation, UsesTheSceneObjectNamedAfterTheClipAndSlidesSilentlyWithoutSound) {
  RevealScreen screen;
  GameObject& speaker = screen.engine.createObject("LabelSlide");
  AudioSource& existing = speaker.addComponent<AudioSource>(GameSettings::instance().labelSlideAudioClip);
  KB_ButtonSlideAnimation& a = screen.slide("A", {0, 0}, SlideFrom::Left);
  a.Animate();
  // An object already carrying the clip's name is used as it is, and the listener settings are
  // applied to its source.
  EXPECT_EQ(a.slidingAudioSource.get(), &existing);
  EXPECT_TRUE(existing.ignoreListenerPause());

  struct Case {
    bool clip;
    bool camera;
    bool playSound;
  };
  // Three separate reasons for silence: no clip, no active camera, and sound turned off. In the
  // last one the source is still found or made, just not played.
  const std::vector<Case> cases = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    RevealScreen other;
    LogCapture log;
    if (!c.clip) other.setClips(nullptr, nullptr);
    if (!c.camera) other.camera().setActive(false);
    KB_ButtonSlideAnimation& s = other.slide("B", {0, 0}, SlideFrom::Buttom);
    // Set before Animate(), so the choice is known by the time the slide runs.
    s.playSound = c.playSound;
    s.Animate();
    EXPECT_EQ(s.slidingAudioSource.empty(), !(c.clip && c.camera));
    // Missing sound must not hold up the slide, which still has to arrive and report its end.
    other.runUntil([&] { return s.endedAnimation; });
    EXPECT_EQ(positionOf(s), (Vector2{0, 0}));
    EXPECT_EQ(other.audio().playedCount("LabelSlide"), 0u);
  }
}

}  // namespace
}  // namespace nm

/*
 * Drives a number label that counts up from zero to the value written in it. GetNumber parses the
 * label text and puts "0" in its place, Count starts the climb and its looping sound, and
 * endedAnimation tells whoever waits that the climb is over. Parsing has to come before counting,
 * and a label that cannot be parsed still has to report its end, because a later slide in the
 * reveal waits for it.
 */
#include "race/kb_count_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "race/kb_button_slide_animation.h"
#include "reveal_fixture.h"

namespace nm {
namespace {

using testing::RevealScreen;

TEST(KB_CountAnimation, CountsUpOnUnscaledTimeWhileItsSoundLoops) {
  RevealScreen screen;
  screen.engine.setTimeScale(0);
  KB_CountAnimation& count = screen.count("Coins", *screen.panel, "2500");
  EXPECT_EQ(count.originalText, "2500");
  screen.panel->broadcastMessage("GetNumber");
  EXPECT_EQ(count.originalValue, 2500);
  EXPECT_EQ(count.text->text(), "0");

  count.Count();
  const AudioSource& sound = *count.countingAudioSource;
  EXPECT_EQ(&sound.gameObject(), screen.engine.find("CountingPoints"));
  EXPECT_TRUE(sound.loop());
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_TRUE(sound.ignoreListenerPause());

  std::vector<std::string> shown;
  const float took = screen.runUntil([&] {
    shown.push_back(count.text->text());
    return count.endedAnimation;
  });
  // The climb runs at 1500 a second, so 2500 takes about 1.67 s, and the second text seen, "30",
  // is 0.02 s worth of it.
  EXPECT_NEAR(took, 2500.0f / 1500.0f, 0.03f);
  EXPECT_EQ(shown[1], "30");
  EXPECT_EQ(count.text->text(), "2500");
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_FALSE(count.enabled());
}

TEST(KB_CountAnimation, EndsShowingTheValueInTheWholeNumberFormat) {
  struct Case {
    std::string written;
    std::string shown;
  };
  // Halves go up rather than to the even neighbour: 2.5 shows 3 and 0.5 shows 1.
  const std::vector<Case> cases = {
      {"3.46", "3"}, {"2.5", "3"}, {"0.5", "1"}, {"1e3", "1000"}, {" 42 ", "42"}, {"+7", "7"},
      {"-5", "-5"},  // nothing to count up to: it ends at once
  };
  for (const Case& c : cases) {
    RevealScreen screen;
    KB_CountAnimation& count = screen.count("Value", *screen.panel, "x");
    count.text->setText(c.written);
    count.GetNumber();
    count.Count();
    screen.runUntil([&] { return count.endedAnimation; });
    EXPECT_EQ(count.text->text(), c.shown) << c.written;
  }
}

TEST(KB_CountAnimation, ALabelThatIsNoNumberKeepsItsTextAndDoesNotHoldUpTheReveal) {
  for (const std::string written : {"", "abc", "12abc", "nan", "inf", "1e60", "+-3"}) {
    RevealScreen screen;
    LogCapture log;
    KB_ButtonSlideAnimation& first = screen.slide("Best", {0, 0}, SlideFrom::Left);
    KB_CountAnimation& count = screen.count("Value", first.gameObject(), written);
    // The second slide is chained after the first, whose object carries the label, so it ends only
    // if the unreadable label lets go.
    KB_ButtonSlideAnimation& second = screen.slide("Next", {0, 0}, SlideFrom::Right, &first);
    screen.reveal();
    EXPECT_TRUE(log.containsError("is not a number")) << written;
    screen.runUntil([&] { return second.endedAnimation; });
    EXPECT_TRUE(second.endedAnimation) << written;
    EXPECT_TRUE(count.endedAnimation);
    EXPECT_EQ(count.text->text(), written);
  }
}

}  // namespace
}  // namespace nm

/*
 * Synthesises clips by name and checks their length and level. Requested lengths are held between
 * 0.05 and 20 seconds, and one that is not a number becomes one second. The spread between the
 * lowest and highest sample tells sound from silence.
 */
#include "platform/window/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nm::window {
namespace {

TEST(ClipSynth, EveryClipIsAsLongAsItSaysWithinLimitsAndNeverClips) {
  struct Case {
    const char* name;
    float seconds;
    float expected;
  };
  for (const Case c : {Case{"Police Siren", 2, 2}, Case{"nearMissAudioClip", 0.5f, 0.5f}, Case{"Engine", 1, 1},
                       Case{"bombTimerAudioClip", 0, 0.05f}, Case{"Crash", -3, 0.05f}, Case{"Menu Music", 600, 20},
                       Case{"labelSlideAudioClip", NAN, 1}}) {
    const std::vector<float> samples = synthesiseClip(c.name, c.seconds);
    EXPECT_NEAR(static_cast<float>(samples.size()) / kSampleRate, c.expected, 1e-3f) << c.name;
    // Dereferencing the results needs at least one sample, which the minimum length provides.
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*low, -1.0f);
    EXPECT_LE(*high, 1.0f);
    EXPECT_GT(*high - *low, 0.05f) << c.name << " is silent";
  }
}

}  // namespace
}  // namespace nm::window

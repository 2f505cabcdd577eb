/*
 * Computes a clip sample by sample from formulas chosen by words in its name. The first matching
 * branch wins, so their order matters: a name with both "police" and "engine" gives a siren. The
 * noise and the default pitch come from a hash of the name, so the same name and length give the
 * same samples each time.
 */
#include "platform/window/clip_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace nm::window {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kShortestSeconds = 0.05f;
constexpr float kLongestSeconds = 20;

// Finds the words anywhere inside the name, not just as whole words. The name must already be in
// lower case.
bool mentions(const std::string& lower, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
}

// Unsigned arithmetic, so the multiplication wraps around by definition.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

std::vector<float> synthesiseClip(std::string_view name, float lengthSeconds) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Non-finite lengths are replaced first, because NaN would pass through the clamp and make the
  // sample count undefined. A length of 0 becomes 0.05 s, or about 2205 samples.
  const float seconds = std::clamp(std::isfinite(lengthSeconds) ? lengthSeconds : 1.0f, kShortestSeconds, kLongestSeconds);
  const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
  std::vector<float> out(count);
  // The shifts and xors below would stay at 0 forever if they started there; setting the lowest
  // bit rules that out.
  std::uint32_t noise = nameHash(name) | 1u;
  const auto nextNoise = [&] {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    // Maps the low 16 bits to -1 up to just below 1: 0 gives -1 and 32768 gives 0.
    return static_cast<float>(noise & 0xffff) / 32768.0f - 1.0f;
  };
  // Summed up sample by sample, so the wave stays continuous when the frequency changes.
  float phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float left = seconds - t;
    // Rises over the first 10 ms and falls over the last: 0.5 at 5 ms.
    const float edge = std::min({1.0f, t / 0.01f, left / 0.01f});  // no clicks at either end
    float v = 0;
    if (mentions(lower, {"siren", "police"})) {
      const float f = 650 + 250 * std::sin(kTwoPi * t * 1.5f);
      phase += kTwoPi * f / kSampleRate;
      v = 0.35f * (std::sin(phase) > 0 ? 1.0f : -1.0f) * 0.5f + 0.2f * std::sin(phase);
    } else if (mentions(lower, {"engine", "motor"})) {
      phase += kTwoPi * 85 / kSampleRate;
      const float saw = std::fmod(phase / kTwoPi, 1.0f) * 2 - 1;
      v = 0.3f * saw + 0.15f * std::sin(phase * 2) + 0.05f * nextNoise();
    } else if (mentions(lower, {"crash", "explo", "hit", "bomb"}) && !mentions(lower, {"timer"})) {
      v = 0.6f * nextNoise() * std::exp(-t * 4);
    } else if (mentions(lower, {"music", "theme", "song"})) {
      static constexpr float kNotes[] = {220.0f, 277.18f, 329.63f, 440.0f, 329.63f, 277.18f};
      // Four notes a second, repeating after six: at 1.6 s, 6.4 becomes step 6, which wraps to
      // note 0.
      const int step = static_cast<int>(t * 4) % 6;
      const float local = std::fmod(t * 4, 1.0f);
      phase += kTwoPi * kNotes[step] / kSampleRate;
      v = 0.18f * std::sin(phase) * std::exp(-local * 3) + 0.06f * std::sin(kTwoPi * 110 * t);
    } else if (mentions(lower, {"timer", "count", "slide", "tick", "click", "button"})) {
      // A slide falls from 900 to 400 Hz over the clip's length; the rest stay at 1200.
      const float f = mentions(lower, {"slide"}) ? 900 - 500 * t / seconds : 1200;
      phase += kTwoPi * f / kSampleRate;
      // The decay restarts every 0.125 s, which makes eight ticks a second.
      v = 0.3f * std::sin(phase) * std::exp(-std::fmod(t, 0.125f) * 40);
    } else {
      // Between 400 and 999 Hz. The hash takes the name as given, so a change of case changes the
      // pitch.
      const float f = 400 + static_cast<float>(nameHash(name) % 600);
      phase += kTwoPi * f / kSampleRate;
      v = 0.3f * std::sin(phase) * std::exp(-t * 6);
    }
    out[i] = std::clamp(v * edge, -1.0f, 1.0f);
  }
  return out;
}

}  // namespace nm::window

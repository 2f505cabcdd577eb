#pragma once
// The sounds of the game's clips, made from the clip's name and length when first needed: nothing is read
// from disk. A name decides the kind of sound (a siren, an engine, a crash, a tick, music); anything else
// is a short tone pitched by its name. Mono float samples in -1..1.

#include <string_view>
#include <vector>

namespace nm::window {

inline constexpr int kSampleRate = 44100;

std::vector<float> synthesiseClip(std::string_view name, float lengthSeconds);

}  // namespace nm::window

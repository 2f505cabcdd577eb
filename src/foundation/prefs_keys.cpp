/*
 * Makes stored keys by plain concatenation and recognises boolean ones by their ending. Stored
 * values are found only under the exact same text, so changing a literal or the order of parts
 * here cuts the game off from what players have already saved.
 */
#include "foundation/prefs_keys.h"

#include <array>

namespace nm::keys {
namespace {

// Parts left out are empty and append nothing, so one helper serves two to four parts.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {}) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size() + d.size());
  key.append(a).append(b).append(c).append(d);
  return key;
}

constexpr std::array kBooleanSuffixes = {
    kSirenSuffix,         kSirenAttachedSuffix, kNosSuffix,        kTurboSuffix,         tuning::kAbs,
    tuning::kEsp,         tuning::kTcs,         tuning::kSh,       tuning::kExhaustFlame, tuning::kSteeringSensitivity,
    tuning::kRevLimiter,  tuning::kClutchMargin,
};

}  // namespace

std::string carKey(std::string_view carName, std::string_view suffix) { return joined(carName, suffix); }

std::string plateKey(std::string_view carName) { return joined("plate", carName); }

std::string ownedColorKey(std::string_view carName, std::string_view colorName) {
  return joined(carName, "OwnedColor", colorName);
}

// Car "A" with wheel 3 gives "AOwnedWheel3"; the index is written in decimal without padding.
std::string ownedWheelKey(std::string_view carName, int wheelIndex) {
  return joined(carName, "OwnedWheel", std::to_string(wheelIndex));
}

std::string ownedCaliperKey(std::string_view carName, int caliperIndex) {
  return joined(carName, "OwnedCaliper", std::to_string(caliperIndex));
}

std::string ownedStickerKey(std::string_view carName, int stickerIndex) {
  return joined(carName, "OwnedSticker", std::to_string(stickerIndex));
}

std::string ownedCamberKey(std::string_view carName, std::string_view frontText, std::string_view rearText) {
  return joined(carName, "OwnedCamber", frontText, rearText);
}

std::string ownedSuspKey(std::string_view carName, std::string_view frontText, std::string_view rearText) {
  return joined(carName, "OwnedSusp", frontText, rearText);
}

bool isBooleanKey(std::string_view key) {
  for (std::string_view suffix : kBooleanSuffixes) {
    // The size test demands a car name before the suffix: "ATurbo" counts, a bare "Turbo" does
    // not.
    if (key.size() > suffix.size() && key.ends_with(suffix)) return true;
  }
  return false;
}

}  // namespace nm::keys

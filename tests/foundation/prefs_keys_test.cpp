/*
 * Pins the exact text of the keys under which car data is stored, and the rule that tells boolean
 * keys by their ending; saved values are found by that text, so a changed spelling would orphan
 * them.
 */
#include "foundation/prefs_keys.h"

#include <gtest/gtest.h>

namespace nm {
namespace {

TEST(PrefsKeys, PerCarKeysAppendWithoutSeparator) {
  // The name has hyphens, dots and brackets of its own, which must pass into the keys unchanged.
  const std::string car = "2-BMW-1.18(Clone)";
  struct Case {
    std::string built;
    std::string expected;
  };
  // Parts are simply joined, so camber -2 and 1.5 end as -21.5. The plate key alone puts its word
  // before the car.
  const std::vector<Case> cases = {
      {keys::ownedKey(car), car + "Owned"},
      {keys::bodyColorKey(car), car + "BodyColor"},
      {keys::sirenAttachedKey(car), car + "SirenAttached"},
      {keys::carKey(car, keys::tuning::kFrontCamber), car + "_FrontCamber"},
      {keys::plateKey(car), "plate" + car},
      {keys::ownedColorKey(car, "Red"), car + "OwnedColorRed"},
      {keys::ownedWheelKey(car, 10), car + "OwnedWheel10"},
      {keys::ownedStickerKey(car, 0), car + "OwnedSticker0"},
      {keys::ownedCamberKey(car, "-2", "1.5"), car + "OwnedCamber-21.5"},
      {keys::ownedSuspKey(car, "0.1", "0.2"), car + "OwnedSusp0.10.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(PrefsKeys, BooleanKeysAreKnownBySuffix) {
  EXPECT_TRUE(keys::isBooleanKey(keys::nosKey("car(Clone)")));
  EXPECT_TRUE(keys::isBooleanKey(keys::carKey("car(Clone)", keys::tuning::kAbs)));
  EXPECT_FALSE(keys::isBooleanKey(keys::ownedKey("car(Clone)")));
  EXPECT_FALSE(keys::isBooleanKey(keys::kCurrency));
  // The word alone, with no car before it, does not count.
  EXPECT_FALSE(keys::isBooleanKey("NOS"));
}

}  // namespace
}  // namespace nm

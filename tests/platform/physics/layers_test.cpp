/*
 * Checks the lookup between layer names and numbers, the building of bit masks from either, and
 * the test of a layer against a mask, including unknown names and numbers outside 0 to 31.
 */
#include "platform/physics/layers.h"

#include <gtest/gtest.h>

namespace nm {
namespace {

TEST(LayerMask, NamesAndMasks) {
  EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::nameToLayer("TrafficCarVolume"), Layers::kTrafficCarVolume);
  EXPECT_EQ(LayerMask::nameToLayer("TrafficCar"), Layers::kTrafficCar);
  EXPECT_EQ(LayerMask::nameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::nameToLayer(""), -1);
  EXPECT_EQ(LayerMask::layerToName(Layers::kTrafficCarVolume), "TrafficCarVolume");
  // 31 is a valid layer without a name; 32 and -1 are out of range. All three give an empty name.
  EXPECT_EQ(LayerMask::layerToName(31), "");
  EXPECT_EQ(LayerMask::layerToName(32), "");
  EXPECT_EQ(LayerMask::layerToName(-1), "");

  // An unknown name adds no bit; its lookup result of -1 must not be used as a shift.
  EXPECT_EQ(LayerMask::getMask("Default", "TrafficCar", "NoSuchLayer"), 1 | 1 << Layers::kTrafficCar);
  EXPECT_EQ(LayerMask::getMask(), 0);
  EXPECT_EQ(LayerMask::maskOf(31), static_cast<int>(1u << 31));
  EXPECT_EQ(LayerMask::maskOf(32), 0);

  const LayerMask traffic{LayerMask::maskOf(Layers::kTrafficCar)};
  EXPECT_TRUE(traffic.contains(Layers::kTrafficCar));
  EXPECT_FALSE(traffic.contains(Layers::kTrafficCarVolume));
  EXPECT_FALSE(traffic.contains(40));
  EXPECT_FALSE(LayerMask{LayerMask::kDefaultRaycastLayers}.contains(Layers::kIgnoreRaycast));
  EXPECT_TRUE(LayerMask{LayerMask::kEverything}.contains(31));
}

}  // namespace
}  // namespace nm

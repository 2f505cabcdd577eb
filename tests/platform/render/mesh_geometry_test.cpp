/*
 * Builds the box, wheel, road and guard rail meshes and checks their vertex lists directly, with
 * no renderer involved. The shapes share one contract: unindexed triangles in a unit box centred
 * on the origin.
 */
#include "platform/render/mesh_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nm {
namespace {

TEST(MeshGeometry, EveryShapeIsTrianglesInsideTheUnitBoxWithUnitNormals) {
  for (const MeshShape shape : {MeshShape::Box, MeshShape::Wheel, MeshShape::Road, MeshShape::GuardRail}) {
    const std::vector<MeshVertex> vertices = buildMeshGeometry(shape);
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices.size() % 3, 0u);
    // Starts below -0.5, the lowest height allowed, so any vertex replaces it.
    float top = -1;
    for (const MeshVertex& v : vertices) {
      for (const float p : v.position) {
        EXPECT_LE(std::fabs(p), 0.5f + 1e-6f) << static_cast<int>(shape);
      }
      top = std::max(top, v.position[1]);
      EXPECT_NEAR(std::hypot(v.normal[0], v.normal[1], v.normal[2]), 1, 1e-4f) << static_cast<int>(shape);
      EXPECT_GT(v.shade, 0);
    }
    // Every shape reaches the top of its box: a mesh's bounds are what is drawn.
    EXPECT_NEAR(top, 0.5f, 1e-6f) << static_cast<int>(shape);
  }
}

TEST(MeshGeometry, RoadsHavePaintedLines) {
  const auto countSlot = [](MeshShape shape, float slot) {
    int n = 0;
    for (const MeshVertex& v : buildMeshGeometry(shape)) n += v.slot == slot ? 1 : 0;
    return n;
  };
  EXPECT_GT(countSlot(MeshShape::Road, kMarkingSlot), 0);
  // Slot 1 and the marking slot must both be absent from a box; the sum is zero only if each count
  // is.
  EXPECT_EQ(countSlot(MeshShape::Box, 1) + countSlot(MeshShape::Box, kMarkingSlot), 0);
}

}  // namespace
}  // namespace nm

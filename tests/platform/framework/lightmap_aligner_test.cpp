/*
 * Checks that baked lightmap data can be carried from a source hierarchy to another one. Renderers
 * are paired by their position in the hierarchy, and align() returns how many pairs it handled.
 * One test uses an exact copy, the other a target with fewer renderers.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/lightmap_aligner.h"
#include "platform/render/mesh_renderer.h"

namespace nm {
namespace {

// A road model baked into two lightmaps: a road surface and an inactive guard rail under it.
struct BakedRoad {
  // Must stay the first member: the two references below are initialised from it, in declaration
  // order.
  Engine engine;
  GameObject& road = engine.createObject("Road");
  GameObject& rail = engine.create(ObjectDef{.name = "Rail", .active = false, .parent = &road});

  BakedRoad() {
    auto& surface = road.addComponent<MeshRenderer>();
    surface.setLightmapIndex(2);
    surface.setLightmapScaleOffset({0.5f, 0.5f, 0.25f, 0});
    auto& railRenderer = rail.addComponent<MeshRenderer>();
    railRenderer.setLightmapIndex(3);
    railRenderer.setLightmapScaleOffset({0.25f, 0.25f, 0, 0.75f});
  }
};

TEST(LightmapAligner, CopyGetsTheBakedLightingOfEachMatchingRenderer) {
  BakedRoad s;
  GameObject& copy = s.engine.instantiate(s.road);
  auto* copySurface = copy.getComponent<MeshRenderer>();
  // Instantiating does not carry over the lightmap index; -1 is what the copy has until it is
  // aligned.
  EXPECT_EQ(copySurface->lightmapIndex(), -1);

  EXPECT_EQ(LightmapAligner::align(s.road, copy), 2);
  EXPECT_EQ(copySurface->lightmapIndex(), 2);
  EXPECT_EQ(copySurface->lightmapScaleOffset(), (LightmapScaleOffset{0.5f, 0.5f, 0.25f, 0}));
  // Passing true includes inactive objects, without which the rail would be missed. It comes last,
  // after the renderer on the root.
  auto* copyRail = copy.getComponentsInChildren<MeshRenderer>(true).back();
  EXPECT_EQ(copyRail->lightmapIndex(), 3);
  EXPECT_EQ(copyRail->lightmapScaleOffset(), (LightmapScaleOffset{0.25f, 0.25f, 0, 0.75f}));
}

TEST(LightmapAligner, DifferentHierarchiesAlignTheLeadingRenderersAndWarn) {
  BakedRoad s;
  GameObject& other = s.engine.createObject("Other");
  auto& only = other.addComponent<MeshRenderer>();
  LogCapture cap;
  EXPECT_EQ(LightmapAligner::align(s.road, other), 1);
  // The only pair is the first renderer of both sides, so the target gets the surface's index 2
  // and not the rail's 3.
  EXPECT_EQ(only.lightmapIndex(), 2);
  EXPECT_TRUE(cap.contains("\"Road\" has 2 renderers but \"Other\" has 1"));
}

}  // namespace
}  // namespace nm

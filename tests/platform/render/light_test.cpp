/*
 * Checks how lights and projectors store their settings, without rendering anything. One test
 * feeds edge values to the setters and reads them straight back; the other fills a prefab,
 * instantiates it and compares the copy with what was set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/light.h"
#include "platform/render/projector.h"
#include "platform/render/shader.h"

namespace nm::test {
namespace {

TEST(Light, KeepsIntensityAndRangeNonNegative) {
  struct Case {
    float set;
    float expected;
  };
  Engine engine;
  Light& light = engine.createObject("Brake").addComponent<Light>();
  EXPECT_EQ(light.intensity(), 1.0f);
  // Negative values and NaN both become 0, and a plain comparison with NaN is false, so a clamp
  // rewritten the other way round could let it through. The 8 shows that values above 1 are not
  // cut.
  for (const Case& c : std::vector<Case>{{0.4f, 0.4f}, {0, 0}, {-2, 0}, {std::nanf(""), 0}, {8, 8}}) {
    light.setIntensity(c.set);
    EXPECT_EQ(light.intensity(), c.expected) << c.set;
    light.setRange(c.set);
    EXPECT_EQ(light.range(), c.expected) << c.set;
  }
}

TEST(Light, LightsAndProjectorsKeepTheirValuesInACopy) {
  Engine engine;
  GameObject& prefab = engine.createAsset("HeadLight");
  Light& light = prefab.addComponent<Light>();
  light.setType(Light::Type::Spot);
  light.setIntensity(0.5f);
  light.setColor(Color::yellow());
  light.setRenderMode(LightRenderMode::ForceVertex);
  // Every bit except bit 8. The projector below gets the opposite form, with only bit 8 set, so a
  // copy that mixed up the two masks would be noticed.
  light.setCullingMask(~(1 << 8));
  light.setEnabled(false);
  Projector& projector = prefab.addComponent<Projector>();
  projector.setMaterial(std::make_shared<Material>(Shader::find("Standard"), "LightPool"));
  projector.setFarClipPlane(30);
  projector.setIgnoreLayers(1 << 8);

  GameObject& copy = engine.instantiate(prefab);
  Light* l = copy.getComponent<Light>();
  Projector* p = copy.getComponent<Projector>();
  // Both pointers are checked before the first dereference; a component lost in the copy ends the
  // test here.
  ASSERT_TRUE(l && p);
  EXPECT_EQ(l->type(), Light::Type::Spot);
  EXPECT_EQ(l->intensity(), 0.5f);
  EXPECT_EQ(l->color(), Color::yellow());
  EXPECT_EQ(l->renderMode(), LightRenderMode::ForceVertex);
  EXPECT_EQ(l->cullingMask(), ~(1 << 8));
  EXPECT_FALSE(l->enabled());
  // Compares pointers, not contents: a duplicate material with equal values would fail.
  EXPECT_EQ(p->material(), projector.material());  // materials are shared assets
  EXPECT_EQ(p->farClipPlane(), 30.0f);
  EXPECT_EQ(p->ignoreLayers(), 1 << 8);
}

}  // namespace
}  // namespace nm::test

#include "menu/crisp_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/crisp_shader.h"
#include "menu/effect_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/ui/slider.h"

namespace nm {
namespace {

// A grey 6x3 image whose left half is darker: one vertical edge between x = 2 and x = 3.
FrameBuffer edgeImage(float dark, float bright) {
  FrameBuffer image(6, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const float v = x < 3 ? dark : bright;
      image.at(x, y) = {v, v, v, 0.5f};
    }
  }
  return image;
}

FrameBuffer sharpen(const FrameBuffer& src, float strength, float edges) {
  Material material(defineCrispShader());
  material.setFloat(kCrispStrength, strength);
  material.setFloat(kCrispEdges, edges);
  FrameBuffer dst;
  blit(src, dst, &material);
  return dst;
}

TEST(CrispShader, SharpensEdgesWithinTheEdgeLimitAndLeavesFlatAreas) {
  struct Case {
    float dark, bright, strength, edges;
    float darkSide, brightSide;  // the values at x = 2 and x = 3 afterwards
  };
  // Next to the edge the blur is a quarter of the way to the other side: detail = ±(bright - dark) / 4.
  const std::vector<Case> cases = {
      {0.2f, 0.6f, 0.5f, 0.2f, 0.15f, 0.65f},  // 0.5 * 0.1 = 0.05, under the limit
      {0.2f, 0.6f, 4.0f, 0.2f, 0.0f, 0.8f},    // 4 * 0.1 = 0.4, limited to 0.2 (and no channel below 0)
      {0.2f, 0.6f, 0.0f, 0.2f, 0.2f, 0.6f},    // no strength
      {0.2f, 0.6f, 0.5f, 0.0f, 0.2f, 0.6f},    // no room for change
      {0.2f, 0.6f, 0.5f, -1.f, 0.2f, 0.6f},    // a negative limit counts as none
      {0.4f, 0.4f, 2.0f, 0.2f, 0.4f, 0.4f},    // flat: nothing to sharpen
  };
  for (const Case& c : cases) {
    const FrameBuffer out = sharpen(edgeImage(c.dark, c.bright), c.strength, c.edges);
    ASSERT_EQ(out.width(), 6);
    ASSERT_EQ(out.height(), 3);
    for (int y = 0; y < 3; ++y) {
      EXPECT_NEAR(out.at(2, y).g, c.darkSide, 1e-6f) << c.strength << " " << c.edges;
      EXPECT_NEAR(out.at(3, y).r, c.brightSide, 1e-6f) << c.strength << " " << c.edges;
      EXPECT_NEAR(out.at(0, y).b, c.dark, 1e-6f);  // away from the edge (and past the border) unchanged
      EXPECT_NEAR(out.at(5, y).b, c.bright, 1e-6f);
      EXPECT_EQ(out.at(3, y).a, 0.5f);
    }
  }
}

TEST(CrispShader, KeepsColourWhileSharpeningLuminance) {
  FrameBuffer image(3, 1, Color{0.1f, 0.1f, 0.1f, 1});
  image.at(1, 0) = {0.9f, 0.3f, 0.3f, 1};
  const FrameBuffer out = sharpen(image, 1, 1);
  const Color c = out.at(1, 0);
  EXPECT_GT(c.g, 0.3f);
  EXPECT_NEAR(c.r - c.g, 0.6f, 1e-6f);
  EXPECT_NEAR(c.g, c.b, 1e-6f);
}

// A main camera showing the test pattern, with the effect on the same object.
class CrispEffectTest : public ::testing::Test {
protected:
  CrispEffectTest() {
    for (Camera* c : {&camera, &plain}) {
      c->setClear(CameraClear::TestPattern);
      c->setPixelSize(32, 16);
    }
  }
  bool sharpened() const { return camera.frameBuffer() != plain.frameBuffer(); }

  Engine engine;
  GameObject& cameraObject = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera"});
  Camera& camera = cameraObject.addComponent<Camera>();
  CrispEffect& effect = cameraObject.addComponent<CrispEffect>();
  Camera& plain = engine.createObject("Reference Camera").addComponent<Camera>();
};

TEST_F(CrispEffectTest, MakesItsOwnMaterialFromTheNamedShaderAtWake) {
  ASSERT_NE(effect.shader, nullptr);
  EXPECT_EQ(effect.shader->name(), "Hidden/VexaEffects/Image Effects/CrispEffect");
  EXPECT_TRUE(effect.shader->pass());
  ASSERT_NE(effect.material, nullptr);
  EXPECT_EQ(effect.material->shader(), effect.shader);
  EXPECT_EQ(effect._strength, 0.5f);
  EXPECT_EQ(effect._edges, 0.2f);

  GameObject& copy = engine.instantiate(cameraObject);
  const CrispEffect* copied = copy.getComponent<CrispEffect>();
  ASSERT_NE(copied->material, nullptr);
  EXPECT_NE(copied->material, effect.material);
}

TEST_F(CrispEffectTest, FieldChangesShowFromTheNextFrame) {
  engine.step(0.02f);
  EXPECT_FALSE(sharpened());  // the material has no values before the first frame
  EXPECT_EQ(effect.material->getFloat("_strength"), 0.5f);
  EXPECT_EQ(effect.material->getFloat("_edges"), 0.2f);
  engine.step(0.02f);
  EXPECT_TRUE(sharpened());
  effect._strength = 0;
  engine.step(0.02f);
  EXPECT_TRUE(sharpened());
  engine.step(0.02f);
  EXPECT_FALSE(sharpened());
}

TEST_F(CrispEffectTest, EffectControlSetsBothParametersFromSliders) {
  GameObject& panel = engine.createObject("EffectPanel");
  effectControl& control = panel.addComponent<effectControl>();
  control._effect = effect;
  Slider& strength = engine.createObject("Strength").addComponent<Slider>();
  Slider& edges = engine.createObject("Edges").addComponent<Slider>();
  strength.onValueChanged().push_back({.target = control, .operation = "Strenght", .arg = {}, .action = {}});
  edges.onValueChanged().push_back({.target = control, .operation = "Edges", .arg = {}, .action = {}});
  strength.setValue(0.8f);
  edges.setValue(0.05f);
  EXPECT_EQ(effect._strength, 0.8f);
  EXPECT_EQ(effect._edges, 0.05f);
  EXPECT_FALSE(control.callOperation("Strength", 1.0f));

  LogCapture log;
  EXPECT_TRUE(control.callOperation("Edges", std::string("wide")));
  EXPECT_TRUE(log.containsError("needs a float"));
  control._effect.reset();
  control.Strenght(2);
  EXPECT_TRUE(log.contains("no effect to adjust"));
  EXPECT_EQ(effect._strength, 0.8f);
}

}  // namespace
}  // namespace nm

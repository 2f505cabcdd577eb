/*
 * Renders small camera images in memory and compares single pixels, so the clear, the chain of
 * image effects and the order of cameras can be checked by arithmetic. The effects defined here
 * are probes: each changes the red channel in a known way, fails on purpose, or records that it
 * ran. An engine step makes the cameras render; each effect reads the image left by the one before
 * it, and the result lands in the camera's frame buffer. Settings therefore have to be made before
 * the step that should show them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/image_effect.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"

namespace nm::test {
namespace {

// Adds a value to the red channel of every pixel and notes what it saw.
struct AddRed : ImageEffect {
  // The pixel loop writes by source index, so the destination must already have the source's size
  // when the effect is called.
  explicit AddRed(float amount) : amount(amount) {}
  void renderImage(const FrameBuffer& src, FrameBuffer& dst) override {
    seenWidth = src.width();
    seenRed = src.at(0, 0).r;
    for (std::size_t i = 0; i < src.pixels().size(); ++i) {
      dst.pixels()[i] = src.pixels()[i];
      dst.pixels()[i].r += amount;
    }
  }
  float amount;
  int seenWidth = 0;
  // No image here has negative red, so -1 still standing after a frame proves that the effect
  // never ran.
  float seenRed = -1;
};

struct DoubleRed : ImageEffect {
  // Copies first and then doubles in place, because the destination's earlier content is not part
  // of the input.
  void renderImage(const FrameBuffer& src, FrameBuffer& dst) override {
    blit(src, dst);
    for (Color& c : dst.pixels()) c.r *= 2;
  }
};

struct Broken : ImageEffect {
  // Spoils the destination before throwing, so a half-written image would show up as green further
  // down the chain.
  void renderImage(const FrameBuffer&, FrameBuffer& dst) override {
    dst.fill(Color::green());
    throw std::runtime_error("effect failed");
  }
};

// Runs a material through blit, the way a sharpening effect does.
struct ThroughMaterial : ImageEffect {
  void renderImage(const FrameBuffer& src, FrameBuffer& dst) override { blit(src, dst, material.get()); }
  std::shared_ptr<Material> material;
};

// Members are initialised in declaration order: the engine has to come first, since the object is
// made by it and the camera is added to that object.
struct CameraFixture : ::testing::Test {
  Engine engine;
  GameObject& object = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera"});
  Camera& camera = object.addComponent<Camera>();
};

TEST_F(CameraFixture, RendersItsClearColourEveryFrameAtItsSize) {
  EXPECT_NE(engine.system<RenderSystem>(), nullptr);  // installed when the camera woke
  EXPECT_TRUE(camera.frameBuffer().empty());
  camera.setBackgroundColor(Color::blue());
  camera.setPixelSize(8, 4);
  engine.step(0.02f);
  ASSERT_EQ(camera.frameBuffer().width(), 8);
  ASSERT_EQ(camera.frameBuffer().height(), 4);
  EXPECT_EQ(camera.frameBuffer().at(7, 3), Color::blue());
  EXPECT_EQ(camera.renderCount(), 1u);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);

  camera.setClear(CameraClear::TestPattern);
  engine.step(0.02f);
  EXPECT_NE(camera.frameBuffer().at(0, 0), camera.frameBuffer().at(7, 0));  // a ramp inside one cell
  // At 32x16, x = 8 lies in the next cell. One cell across and one cell down give the same colour,
  // as on a chessboard.
  camera.setPixelSize(32, 16);
  engine.step(0.02f);
  EXPECT_NE(camera.frameBuffer().at(0, 0), camera.frameBuffer().at(8, 0));  // neighbouring cells differ
  EXPECT_EQ(camera.frameBuffer().at(8, 0), camera.frameBuffer().at(0, 8));
  EXPECT_EQ(camera.frameBuffer().at(0, 0).a, 1.0f);

  LogCapture cap;
  // Zero and one past the maximum are both refused as a whole: the valid 10 in each call is not
  // taken over, and 32x16 stays.
  camera.setPixelSize(0, 10);
  camera.setPixelSize(10, kMaxFrameBufferSide + 1);
  EXPECT_TRUE(cap.containsError("outside"));
  EXPECT_EQ(camera.pixelWidth(), 32);
  EXPECT_EQ(camera.pixelHeight(), 16);
}

TEST_F(CameraFixture, RunsActiveEffectsInComponentOrderEachOnThePreviousImage) {
  camera.setPixelSize(4, 2);
  camera.setBackgroundColor(Color{0.1f, 0, 0, 1});
  // Sum and product do not commute, so the numbers reveal the order: doubling first would give 0.1
  // * 2 + 0.2 = 0.4 instead of 0.6.
  AddRed& first = object.addComponent<AddRed>(0.2f);
  object.addComponent<DoubleRed>();
  AddRed& skipped = object.addComponent<AddRed>(5.0f);
  skipped.setEnabled(false);
  AddRed& last = object.addComponent<AddRed>(0.05f);
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(first.seenRed, 0.1f);
  EXPECT_EQ(first.seenWidth, 4);
  EXPECT_FLOAT_EQ(last.seenRed, 0.6f);  // (0.1 + 0.2) * 2
  EXPECT_FLOAT_EQ(camera.frameBuffer().at(3, 1).r, 0.65f);
  EXPECT_FLOAT_EQ(skipped.seenRed, -1);

  // Without the first effect the chain is 0.1 * 2 + 0.05 = 0.25. Starting from the last frame's
  // 0.65 would give 1.35.
  first.setEnabled(false);
  engine.step(0.02f);  // a fresh image every frame: nothing accumulates
  EXPECT_FLOAT_EQ(camera.frameBuffer().at(0, 0).r, 0.25f);
}

TEST_F(CameraFixture, AFailingEffectIsLoggedAndPassesItsSourceOn) {
  camera.setPixelSize(2, 2);
  camera.setBackgroundColor(Color::black());
  object.addComponent<Broken>();
  AddRed& after = object.addComponent<AddRed>(0.5f);
  LogCapture cap;
  engine.step(0.02f);
  EXPECT_TRUE(cap.containsError("effect failed"));
  EXPECT_FLOAT_EQ(after.seenRed, 0.0f);
  // Zero green is the telling part: black and green both have no red, so the red value seen by the
  // next effect cannot tell them apart.
  EXPECT_EQ(camera.frameBuffer().at(1, 1), (Color{0.5f, 0, 0, 1}));
}

TEST_F(CameraFixture, MaterialParametersSetAfterABlitShowFromTheNextFrame) {
  // The added colour has zero alpha, so only red changes. An unset "_add" reads as 0, which makes
  // the first frame a plain copy.
  const Shader* shader = Shader::define("Test/Brightness", [](const FrameBuffer& in, FrameBuffer& out, const Material& m) {
    for (std::size_t i = 0; i < in.pixels().size(); ++i) out.pixels()[i] = in.pixels()[i] + Color{m.getFloat("_add"), 0, 0, 0};
  });
  struct Brightness : ThroughMaterial {
    void renderImage(const FrameBuffer& src, FrameBuffer& dst) override {
      ThroughMaterial::renderImage(src, dst);
      // Set after the base call, so this frame's pass has already run with the old value; 0.25
      // first counts in the second frame.
      material->setFloat("_add", strength);
    }
    float strength = 0.25f;
  };
  Brightness& effect = object.addComponent<Brightness>();
  effect.material = std::make_shared<Material>(shader);
  camera.setBackgroundColor(Color::black());
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(camera.frameBuffer().at(0, 0).r, 0.0f);
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(camera.frameBuffer().at(0, 0).r, 0.25f);
}

TEST_F(CameraFixture, OnlyActiveEnabledCamerasRenderLowestDepthFirst) {
  struct Order : ImageEffect {
    // The log is borrowed, so the vector must outlive every step that renders this effect.
    explicit Order(std::vector<std::string>* log) : log(log) {}
    void renderImage(const FrameBuffer& src, FrameBuffer& dst) override {
      log->push_back(gameObject().name());
      blit(src, dst);
    }
    std::vector<std::string>* log;
  };
  std::vector<std::string> order;
  object.addComponent<Order>(&order);
  // The main camera is created first but given the higher depth, so rendering in creation order
  // would produce the opposite list.
  camera.setDepth(1);
  GameObject& ui = engine.createObject("UI Camera");
  ui.addComponent<Camera>().setDepth(-1);
  ui.addComponent<Order>(&order);
  GameObject& off = engine.createObject("Off Camera");
  Camera& offCamera = off.addComponent<Camera>();
  offCamera.setEnabled(false);
  engine.step(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"UI Camera", "Main Camera"}));
  EXPECT_EQ(offCamera.renderCount(), 0u);

  EXPECT_EQ(Camera::main(), &camera);
  // The UI camera is still active here, but it was created without the main camera's tag and must
  // not take its place.
  object.setActive(false);
  EXPECT_EQ(Camera::main(engine), nullptr);
}

TEST_F(CameraFixture, FieldOfViewStaysInRangeAndACopyKeepsTheSettings) {
  struct Case {
    float set;
    float expected;
  };
  // Values clamp to 1 to 179. NaN fails every comparison, so where it ends up depends on how the
  // clamp is written; the last row pins it to the upper bound.
  for (const Case& c : std::vector<Case>{{55, 55}, {0, 1}, {500, 179}, {std::nanf(""), 179}}) {
    camera.setFieldOfView(c.set);
    EXPECT_EQ(camera.fieldOfView(), c.expected) << c.set;
  }
  camera.setFieldOfView(65);
  camera.setPixelSize(16, 9);
  camera.setCullingMask(1 << 3);
  GameObject& copy = engine.instantiate(object);
  Camera* copied = copy.getComponent<Camera>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->fieldOfView(), 65);
  EXPECT_EQ(copied->pixelWidth(), 16);
  EXPECT_EQ(copied->cullingMask(), 8);
  // The copy is a working camera, not just a set of values: it renders at the copied size on the
  // next step.
  engine.step(0.02f);
  EXPECT_EQ(copied->frameBuffer().width(), 16);
}

}  // namespace
}  // namespace nm::test

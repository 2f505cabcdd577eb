/*
 * Covers the path from a shader name to pixels: shaders are looked up or defined by name, a
 * material holds a shader with its parameters, and blit runs the shader's pass from one frame
 * buffer into another. The frame buffer tests fix the size limits, pixel access and conversion to
 * bytes that this path relies on. Shader lookup and definition are static calls, so the tests
 * share the registered names and use names of their own for new shaders.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/render/frame_buffer.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace nm::test {
namespace {

TEST(Shader, FindsKnownNamesAndReportsEachUnknownNameOnce) {
  const Shader* crisp = Shader::find("Hidden/VexaEffects/Image Effects/CrispEffect");
  ASSERT_NE(crisp, nullptr);
  EXPECT_EQ(crisp->name(), "Hidden/VexaEffects/Image Effects/CrispEffect");
  EXPECT_EQ(Shader::find("Hidden/VexaEffects/Image Effects/CrispEffect"), crisp);
  EXPECT_NE(Shader::find("Standard"), nullptr);

  LogCapture cap;
  EXPECT_EQ(Shader::find("Custom/NoSuchShader"), nullptr);
  // The second lookup must fail as quietly as it returns null. The name has to be unused
  // elsewhere, since an earlier lookup would already have spent the single report and left the
  // capture empty.
  EXPECT_EQ(Shader::find("Custom/NoSuchShader"), nullptr);
  EXPECT_EQ(cap.entries().size(), 1u);
  EXPECT_TRUE(cap.containsError("Custom/NoSuchShader"));
}

TEST(Shader, DefineAddsANameOrGivesAKnownOneItsPass) {
  const Shader* standard = Shader::find("Standard");
  EXPECT_EQ(Shader::define("Standard"), standard);  // same pointer: materials holding it stay valid
  const Shader* added = Shader::define("Test/Defined");
  EXPECT_EQ(Shader::find("Test/Defined"), added);
  // A shader defined without a function has an empty pass; blit then falls back to copying.
  EXPECT_FALSE(added->pass());
}

TEST(Material, HoldsColourTextureAndNamedParameters) {
  Material m(Shader::find("Standard"), "Body");
  // Unset values differ by kind: the main colour starts white, other colours read as clear, and
  // floats read as 0. Reading does not create the property.
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.getColor(Material::kColor), Color::white());
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_FALSE(m.hasProperty(Material::kMainTexture));
  EXPECT_EQ(m.getFloat("_strength"), 0.0f);
  EXPECT_FALSE(m.hasProperty("_strength"));
  EXPECT_EQ(m.getColor("_EmissionColor"), Color::clear());

  m.setColor(Color::red());
  EXPECT_EQ(m.getColor("_Color"), Color::red());  // the main colour is the "_Color" property
  m.setFloat("_strength", 0.5f);
  m.setFloat("_strength", 0.75f);
  EXPECT_EQ(m.getFloat("_strength"), 0.75f);
  EXPECT_TRUE(m.hasProperty("_strength"));
  auto texture = std::make_shared<Texture>(Texture{"paint", 1, 1, {1, 2, 3, 4}});
  m.setMainTexture(texture);
  EXPECT_TRUE(m.hasProperty("_MainTex"));

  // Parameters are copied by value, while the texture and shader pointers still lead to the same
  // objects.
  Material copy = m;  // an independent material
  copy.setFloat("_strength", 2);
  copy.setColor(Color::blue());
  EXPECT_EQ(m.getFloat("_strength"), 0.75f);
  EXPECT_EQ(m.color(), Color::red());
  EXPECT_EQ(copy.mainTexture(), texture);
  EXPECT_EQ(copy.shader(), m.shader());
}

TEST(FrameBuffer, ChecksSizesAndPixelAccess) {
  EXPECT_THROW(FrameBuffer(0, 4), std::invalid_argument);
  EXPECT_THROW(FrameBuffer(4, kMaxFrameBufferSide + 1), std::invalid_argument);
  FrameBuffer fb(3, 2, Color::black());
  EXPECT_EQ(fb.pixels().size(), 6u);
  fb.at(2, 1) = Color::red();
  EXPECT_EQ(fb.at(2, 1), Color::red());
  EXPECT_THROW(fb.at(3, 0), std::out_of_range);
  EXPECT_THROW(fb.at(0, -1), std::out_of_range);
  // Coordinates are pulled to the nearest edge on each axis: (9, 9) becomes (2, 1) and (-5, -5)
  // becomes (0, 0).
  EXPECT_EQ(fb.clampedAt(9, 9), Color::red());
  EXPECT_EQ(fb.clampedAt(-5, -5), Color::black());

  // One channel for each conversion case: 2 is cut to 255, -1 to 0, 0.5 * 255 = 127.5 rounds up to
  // 128, and NaN becomes 0.
  fb.at(0, 0) = Color{2.0f, -1.0f, 0.5f, std::nanf("")};
  const Texture t = fb.toTexture("frame");
  ASSERT_TRUE(t.isValid());
  EXPECT_EQ((std::vector<std::uint8_t>(t.rgba.begin(), t.rgba.begin() + 4)), (std::vector<std::uint8_t>{255, 0, 128, 0}));
  EXPECT_EQ((std::vector<std::uint8_t>(t.rgba.end() - 4, t.rgba.end())), (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(Blit, CopiesWithoutAPassAndRunsTheMaterialsPassOtherwise) {
  FrameBuffer src(4, 2, Color{0.2f, 0.4f, 0.6f, 1});
  // An empty destination, and later one of the wrong size, both have to take on the source's 4x2
  // size.
  FrameBuffer dst;
  blit(src, dst);
  EXPECT_EQ(dst, src);

  Material plain(Shader::find("Standard"));
  FrameBuffer dst2(1, 1, Color::red());
  blit(src, dst2, &plain);
  EXPECT_EQ(dst2, src);

  // The size checks run inside the pass, which proves that blit sizes the output before calling
  // it. The gain applies to alpha too, so 1 becomes 0.5.
  const Shader* scale = Shader::define("Test/Scale", [](const FrameBuffer& in, FrameBuffer& out, const Material& m) {
    EXPECT_EQ(out.width(), in.width());
    EXPECT_EQ(out.height(), in.height());
    for (std::size_t i = 0; i < in.pixels().size(); ++i) out.pixels()[i] = in.pixels()[i] * m.getFloat("_gain");
  });
  Material gain(scale);
  gain.setFloat("_gain", 0.5f);
  FrameBuffer dst3;
  blit(src, dst3, &gain);
  EXPECT_EQ(dst3.at(3, 1), (Color{0.1f, 0.2f, 0.3f, 0.5f}));

  // A pass may read neighbouring pixels while it writes, so source and destination must be
  // different buffers.
  EXPECT_THROW(blit(src, src, &gain), std::invalid_argument);
}

}  // namespace
}  // namespace nm::test

#include "menu/crisp_shader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/frame_buffer.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace nm {

namespace {

// Rec. 709 weights on linear values.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

void crispPass(const FrameBuffer& src, FrameBuffer& dst, const Material& material) {
  const float strength = material.getFloat(kCrispStrength);
  const float limit = std::max(0.0f, material.getFloat(kCrispEdges));
  const int width = src.width();
  const int height = src.height();
  const auto in = src.pixels();
  auto out = dst.pixels();
  // Each pixel's luminance once rather than in all nine of its neighbourhoods; the buffer is kept between
  // frames.
  thread_local std::vector<float> luma;
  luma.resize(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) luma[i] = luminance(in[i]);
  for (int y = 0; y < height; ++y) {
    // The rows above and below, the edge rows standing in for the missing ones.
    const float* above = luma.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * width;
    const float* row = luma.data() + static_cast<std::size_t>(y) * width;
    const float* below = luma.data() + static_cast<std::size_t>(std::min(y + 1, height - 1)) * width;
    const Color* from = in.data() + static_cast<std::size_t>(y) * width;
    Color* to = out.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const int left = std::max(x - 1, 0);
      const int right = std::min(x + 1, width - 1);
      const float centre = row[x];
      const float blur = (above[left] + above[right] + below[left] + below[right] +
                          2.0f * (above[x] + below[x] + row[left] + row[right]) + 4.0f * centre) /
                         16.0f;
      const float delta = std::clamp(strength * (centre - blur), -limit, limit);
      const Color c = from[x];
      to[x] = {std::max(0.0f, c.r + delta), std::max(0.0f, c.g + delta), std::max(0.0f, c.b + delta), c.a};
    }
  }
}

const Shader* defineCrispShader() { return Shader::define(std::string(kCrispShaderName), &crispPass); }

}  // namespace nm

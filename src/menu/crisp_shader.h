#pragma once
// The sharpening pass behind the screen effect: a luminance unsharp mask.
//
// Each pixel's luminance detail is its difference from a 3x3 Gaussian blur of its neighbourhood (edge
// pixels repeat past the border). The detail times "_strength" is added to red, green and blue alike,
// limited to ±"_edges" so that hard edges get no bright or dark halos. "_strength" 0 or "_edges" 0 (or
// less) leave the image as it is; alpha always passes through; no channel goes below 0.

#include <string_view>

namespace nm {

class FrameBuffer;
class Material;
class Shader;

inline constexpr std::string_view kCrispShaderName = "Hidden/VexaEffects/Image Effects/CrispEffect";
inline constexpr std::string_view kCrispStrength = "_strength";
inline constexpr std::string_view kCrispEdges = "_edges";

// Writes dst (already src's size) from src with the material's "_strength" and "_edges".
void crispPass(const FrameBuffer& src, FrameBuffer& dst, const Material& material);

// Gives the shader of that name the sharpening pass; safe to call any number of times.
const Shader* defineCrispShader();

}  // namespace nm

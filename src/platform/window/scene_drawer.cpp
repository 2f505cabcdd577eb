/*
 * Draws one frame of the engine's scene with OpenGL. The object tree is first walked into lists of
 * items, lamps and plates, which are then culled, sorted and drawn in fixed passes: opaque items,
 * sky, plates, translucent items, weather, speed streaks and lamp glows, with an optional
 * sharpening pass at the end. The lists hold plain pointers into the scene and are rebuilt on each
 * draw, so they mean nothing once the scene changes. Passes that build their geometry on the fly
 * share one scratch array and one vertex buffer, each filling and drawing it before the next
 * begins. An OpenGL context must be current from construction to destruction.
 */
#include "platform/window/scene_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/image_effect.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_geometry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/ui/text_mesh.h"

namespace nm::window {
namespace {

// The sharpening effect's shader and parameters, as the effect's material names them.
constexpr std::string_view kSharpenShader = "Hidden/VexaEffects/Image Effects/CrispEffect";
// Must match the length of uLampPos and uLampColor in the mesh fragment shader: uLampCount can
// reach this value, and the shader's loop indexes both arrays up to it.
constexpr int kMaxLitLamps = 2;
// Items that would cover less than this many pixels across are not drawn.
constexpr float kSmallestPixels = 1.5f;
constexpr int kRainDrops = 900;
constexpr int kSnowFlakes = 700;
// Side of the cube of rain or snow around the eye, in world units. At 40, particles fall from 20
// above the eye to 20 below it.
constexpr float kWeatherBox = 40;

// Faces are flat, so the sun's light, the highlight and the glows are worked out once per vertex; only the
// car lamps' light, the windows and the fog, which change across a face, are left to each pixel. A software
// renderer shades every pixel with all of a shader's branches, so the pixel shader is kept short.
// Slots as VertexPaint names them: 0 and 1 the materials, 2 and up the vertex colour, of which 3..8 glow.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aSlotShade;
layout(location = 4) in vec3 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uColor0;
uniform vec4 uColor1;
uniform vec3 uSun;
uniform vec3 uToSun;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uNight;
uniform vec2 uGlow;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out int vSlot;
out vec4 vBase;
out vec3 vLight;
out vec3 vAdd;
out vec4 vEmit;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 toEye = normalize(uEye - world.xyz);
  if (dot(n, toEye) < 0.0) n = -n;
  vNormal = n;
  vUv = aUv;
  int slot = int(aSlotShade.x + 0.5);
  vSlot = slot;
  float shade = aSlotShade.y;
  vec4 base = slot == 0 ? uColor0 * vec4(aColor, 1.0) : (slot == 1 ? uColor1 * vec4(aColor, 1.0) : vec4(aColor, uColor0.a));
  if (slot != 6) base.rgb = min(base.rgb * shade, vec3(1.0));
  vBase = base;
  // Flat shading wants walls facing away from the sun to keep their shape: a little more sky on them.
  vLight = uAmbient * (1.0 + 0.35 * (1.0 - abs(n.y))) + uSun * max(dot(n, uToSun), 0.0);
  // The highlight's power 40 by squaring.
  float s1 = max(dot(n, normalize(uToSun + toEye)), 0.0);
  float s8 = s1 * s1;
  s8 *= s8;
  s8 *= s8;
  float s32 = s8 * s8;
  s32 *= s32;
  vAdd = uSun * (s32 * s8) * (slot == 1 ? 0.9 : (slot == 0 ? 0.3 : 0.05));
  // Glows: vEmit.rgb replaces the lit colour by vEmit.a, or adds to it where vEmit.a is 0.
  vEmit = vec4(0.0);
  if (slot == 3) vEmit = vec4(aColor * 1.5, uGlow.x);
  else if (slot == 4) vEmit = vec4(aColor * (1.2 + 1.3 * uGlow.y), min(uGlow.y * 1.5, 1.0));
  else if (slot == 7) vEmit = vec4(aColor * 1.4, 1.0);
  else if (slot == 5) vAdd += aColor * uNight * 1.1;
  else if (slot == 6) vAdd += vec3(1.0, 0.78, 0.45) * (uNight * shade * 0.6);
  gl_Position = uViewProj * world;
})";

// Compiled once per variant: TEXTURED for items with a main texture, WINDOWS for meshes with window walls.
// A software renderer runs both sides of every branch, so code that most pixels skip is left out.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in int vSlot;
in vec4 vBase;
in vec3 vLight;
in vec3 vAdd;
in vec4 vEmit;
uniform sampler2D uTex;
uniform vec3 uSky;
uniform vec3 uSun;
uniform vec3 uEye;
uniform float uFog;
uniform float uNight;
uniform int uLampCount;
uniform vec4 uLampPos[2];
uniform vec3 uLampColor[2];
out vec4 fragColor;
void main() {
  vec4 base = vBase;
#if TEXTURED
  if (vSlot == 0) base *= texture(uTex, vUv);
#endif
  vec3 light = vLight;
  for (int i = 0; i < uLampCount; ++i) {
    vec3 d = uLampPos[i].xyz - vWorld;
    float dist = max(length(d), 0.001);
    float fall = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
    light += uLampColor[i] * fall * fall * max(dot(vNormal, d / dist), 0.25);
  }
  vec3 c = mix(base.rgb * light + vAdd, vEmit.rgb, vEmit.a);
#if WINDOWS
  if (vSlot == 8 && abs(vNormal.y) < 0.5) {
    // Windows on the walls: a grid in world metres, some rooms lit at night.
    vec2 cell = vec2((abs(vNormal.x) > abs(vNormal.z) ? vWorld.z : vWorld.x) / 3.5, vWorld.y / 3.2);
    vec2 f = fract(cell);
    if (f.x > 0.2 && f.x < 0.75 && f.y > 0.3 && f.y < 0.82 && vWorld.y > 2.0) {
      float lit = step(0.35, fract(dot(floor(cell), vec2(0.6180, 0.3819)) * 7.13));
      c = mix(vec3(0.13, 0.17, 0.22) * light + uSun * 0.06, vec3(1.0, 0.84, 0.52), uNight * lit);
    }
  }
#endif
  float dist = length(uEye - vWorld);
  float f = exp(-(uFog * dist) * (uFog * dist));
  fragColor = vec4(mix(uSky, c, f), base.a);
})";

// Shared by the glow, particle and text programs. Positions arrive in world space, so there is no
// model matrix, and the three attributes match the nine floats per vertex of the dynamic buffer.
// The point size counts only while GL_PROGRAM_POINT_SIZE is enabled.
const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uPointSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_PointSize = uPointSize;
  gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// Meant for additive blending, so the strength in the alpha is multiplied into the colour here.
// Brightness falls with the square of the distance from the quad's centre: halfway out it is a
// quarter, and the corners, at 1.41, clamp to black, which makes the square look round.
const char* kGlowFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = clamp(1.0 - r, 0.0, 1.0);
  fragColor = vec4(vColor.rgb * a * a * vColor.a, 1.0);
})";

// The colour is interpolated between a line's two ends, so different alphas at the ends give a
// drop or streak its fade.
const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Text in the font atlas, whose alpha holds the glyphs' coverage.
const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).a); })";

// Number plates: dark print a line high within the plate, seen up to a few car lengths away.
constexpr Color kPlateInk{0.05f, 0.06f, 0.09f, 1};
constexpr float kPlateLine = 0.1f;
// Longer plate texts are shrunk by layoutLine until they fit this width, which also makes them
// lower than kPlateLine.
constexpr float kPlateWidth = 0.46f;
constexpr float kPlateSeen = 40;

// The user interface's font as the plates read it.
class ImGuiAtlas final : public GlyphAtlas {
public:
  // Keeps a reference to the font, so the adapter must not outlive the font atlas that owns it.
  explicit ImGuiAtlas(const ImFont& font) : font_(font) {}
  float lineHeight() const override { return font_.FontSize; }
  bool find(char32_t c, AtlasGlyph& out) const override {
    // The lookup without fallback returns null for a missing glyph, where the ordinary one would
    // hand back a substitute. The range check comes first because a 16-bit ImWchar would cut a
    // higher code point down to an unrelated character.
    const ImFontGlyph* g = c <= 0xffff ? font_.FindGlyphNoFallback(static_cast<ImWchar>(c)) : nullptr;
    if (!g) return false;
    out = {.x0 = g->X0, .y0 = g->Y0, .x1 = g->X1, .y1 = g->Y1, .u0 = g->U0, .v0 = g->V0, .u1 = g->U1, .v1 = g->V1, .advance = g->AdvanceX};
    return true;
  }

private:
  const ImFont& font_;
};

// One triangle that covers the screen without a vertex buffer. Vertex ids 0, 1 and 2 give (0,0),
// (2,0) and (0,2), which become the corners (-1,-1), (3,-1) and (-1,3); the part inside the screen
// has vUv from 0 to 1.
const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// The luminance unsharp mask of the sharpening effect: 3x3 Gaussian, detail times strength, limited to
// the edge value.
const char* kSharpenFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform float uStrength;
uniform float uEdges;
out vec4 fragColor;
float lum(vec2 o) { return dot(texture(uImage, vUv + o).rgb, vec3(0.2126, 0.7152, 0.0722)); }
void main() {
  vec2 t = 1.0 / vec2(textureSize(uImage, 0));
  vec4 c = texture(uImage, vUv);
  float centre = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  float blur = (lum(vec2(-t.x, -t.y)) + lum(vec2(t.x, -t.y)) + lum(vec2(-t.x, t.y)) + lum(vec2(t.x, t.y)) +
                2.0 * (lum(vec2(0, -t.y)) + lum(vec2(0, t.y)) + lum(vec2(-t.x, 0)) + lum(vec2(t.x, 0))) + 4.0 * centre) / 16.0;
  float limit = max(uEdges, 0.0);
  float delta = clamp(uStrength * (centre - blur), -limit, limit);
  fragColor = vec4(max(c.rgb + delta, 0.0), 1.0);
})";

// The sky behind everything drawn: a gradient up from the horizon's fog colour, the sun's disc by day or
// the moon and stars by night, and drifting clouds, thicker in bad weather.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// Each pixel's view direction is built from the camera axes, then coloured by its height and its
// angle to uToSun. Clouds are looked up as if on a flat ceiling; the 0.08 keeps that division
// finite at the horizon, where a smoothstep also fades them out. The cover sets the noise range
// that turns into cloud: 0.42 ramps from 0.58 to about 0.80, while 0.85 ramps from 0.15 to 0.54,
// so far more of the sky is filled.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uSky;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform float uNight;
uniform float uCloudCover;
uniform float uTime;
uniform sampler2D uClouds;
out vec4 fragColor;
float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
  vec3 dir = normalize(uForward + uRight * vNdc.x + uUp * vNdc.y);
  float up = max(dir.y, 0.0);
  vec3 zenith = mix(uSky * vec3(0.55, 0.72, 1.05), uSky * vec3(0.35, 0.4, 0.6), uNight);
  vec3 c = mix(uSky, zenith, pow(up, 0.6));
  float toSun = dot(dir, normalize(uToSun));
  if (uNight > 0.5) {
    vec2 cell = floor(dir.xz / max(dir.y, 0.05) * 60.0);
    float star = step(0.997, hash2(cell)) * smoothstep(0.02, 0.2, dir.y);
    c += vec3(star * 0.8);
    c = mix(c, vec3(0.92, 0.93, 0.88), smoothstep(0.9993, 0.9996, toSun));
    c += vec3(0.25, 0.27, 0.32) * pow(max(toSun, 0.0), 300.0);
  } else {
    c = mix(c, vec3(1.0, 0.98, 0.9), smoothstep(0.9990, 0.9994, toSun));
    c += uSun * 0.25 * pow(max(toSun, 0.0), 60.0);
  }
  if (dir.y > 0.0) {
    vec2 p = dir.xz / (dir.y + 0.08) * 0.25 + vec2(uTime * 0.002, uTime * 0.0008);
    float n = texture(uClouds, p).r;
    float cloud = smoothstep(1.0 - uCloudCover, 1.05 - uCloudCover * 0.6, n) * smoothstep(0.0, 0.12, dir.y);
    vec3 cloudColor = mix(vec3(1.0), vec3(0.75, 0.78, 0.82), uCloudCover) * max(length(uSky) * 0.75, 0.12);
    c = mix(c, cloudColor, cloud * 0.85);
  }
  fragColor = vec4(c, 1.0);
})";

// Bits of an index into meshPrograms_: 0 is plain, 1 textured, 2 with windows and 3 both. The
// constructor builds the programs in this order and drawItems computes the same index per item.
constexpr std::size_t kTextured = 1;
constexpr std::size_t kWindowed = 2;

constexpr int kStreaks = 48;
constexpr int kCloudSize = 256;

// Tileable value noise in four octaves, 0..255: the sky's clouds, made once.
std::vector<std::uint8_t> cloudNoise() {
  // Pseudo-random value from 0 to 1 for a lattice point. Coordinates wrap at the period, so point
  // 8 of an 8-cell octave equals point 0 and the texture's right edge blends into its left one
  // without a seam.
  const auto lattice = [](int x, int y, int period) {
    unsigned h = static_cast<unsigned>((x % period + period) % period) * 73856093u ^ static_cast<unsigned>((y % period + period) % period) * 19349663u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return static_cast<float>((h ^ (h >> 15)) & 0xffff) / 65535.0f;
  };
  std::vector<std::uint8_t> texels(kCloudSize * kCloudSize);
  for (int y = 0; y < kCloudSize; ++y) {
    for (int x = 0; x < kCloudSize; ++x) {
      float sum = 0, weight = 0.5f;
      // Each octave doubles the number of cells and halves the weight: 8, 16, 32 and 64 cells
      // across, weighing 0.5, 0.25, 0.125 and 0.0625. The weights sum to 0.9375, which the final
      // division undoes to fill the range 0 to 1.
      for (int octave = 0, period = 8; octave < 4; ++octave, period *= 2, weight *= 0.5f) {
        const float fx = static_cast<float>(x) * static_cast<float>(period) / kCloudSize;
        const float fy = static_cast<float>(y) * static_cast<float>(period) / kCloudSize;
        // The whole part picks the cell and the fraction the place within it. For x = 100 and 8
        // cells, fx is 3.125: cell 3, an eighth of the way in.
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        // Smoothing the fraction gives the noise zero slope at the lattice points, so no creases
        // show along the cell borders. The 0.125 above becomes about 0.043.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float top = lattice(ix, iy, period) + (lattice(ix + 1, iy, period) - lattice(ix, iy, period)) * tx;
        const float bottom = lattice(ix, iy + 1, period) + (lattice(ix + 1, iy + 1, period) - lattice(ix, iy + 1, period)) * tx;
        sum += weight * (top + (bottom - top) * ty);
      }
      texels[static_cast<std::size_t>(y * kCloudSize + x)] = static_cast<std::uint8_t>(std::clamp(sum / 0.9375f, 0.0f, 1.0f) * 255);
    }
  }
  return texels;
}
constexpr float kStreakSpeed = 30;  // m/s before the streaks show

// Repeatable pseudo-random number from 0 to 1. The same index and salt give the same value in each
// frame, so a raindrop or streak keeps its place and speed without being stored; different salts
// give one particle separate values for angle, radius, phase and so on.
float hash(int i, int salt) {
  unsigned x = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

void setColor(GLint location, Color c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

// A mask of -1 shows any layer, even one outside 0..31. For other masks the range check must come
// before the shift, which is undefined for negative or too large a count.
bool layerShown(const Camera& camera, int layer) {
  return camera.cullingMask() == -1 || (layer >= 0 && layer < 32 && (camera.cullingMask() & (1 << layer)) != 0);
}

// A camera mounted inside a car (the hood view) sees out of it: a box of a vehicle's size that holds the
// eye is not drawn. Larger ones, as the scenery around the road, always are.
bool holdsEye(const Mat4& model, Vector3 eye) {
  constexpr float kVehicleSize = 30;
  const Vector3 offset{eye.x - model.at(0, 3), eye.y - model.at(1, 3), eye.z - model.at(2, 3)};
  for (int c = 0; c < 3; ++c) {
    // A column of the model matrix is a box edge at full length, so the projection divided by the
    // squared length gives a position from -0.5 to 0.5 inside the box. With an edge of 4 and the
    // eye 1.5 along it, 6 / 16 = 0.375 is inside. An edge of no length counts as not holding the
    // eye, which also avoids dividing by zero.
    const Vector3 axis{model.at(0, c), model.at(1, c), model.at(2, c)};
    const float lengthSquared = axis.sqrMagnitude();
    if (lengthSquared > kVehicleSize * kVehicleSize) return false;
    if (lengthSquared <= 0 || std::fabs(Vector3::dot(offset, axis) / lengthSquared) > 0.5f) return false;
  }
  return true;
}

}  // namespace

SceneDrawer::ShapeBuffer SceneDrawer::upload(const std::vector<MeshVertex>& triangles) {
  // Corners that two triangles share are stored once: a software renderer shades each stored vertex of a
  // draw once, so a quad costs four vertices, not six.
  std::vector<MeshVertex> vertices;
  std::vector<GLuint> indices;
  indices.reserve(triangles.size());
  {
    // Vertices are compared byte by byte, so two corners merge only when all their attributes
    // match; 0.0 and -0.0 count as different, which costs just an extra vertex. The keys view the
    // input array, which stays put, and not the output vector, whose growth would leave them
    // dangling.
    const auto bytes = [](const MeshVertex& v) { return std::string_view(reinterpret_cast<const char*>(&v), sizeof v); };
    std::unordered_map<std::string_view, GLuint> seen;
    seen.reserve(triangles.size());
    for (const MeshVertex& v : triangles) {
      // The vector's size before the push is the index the new vertex will get. Two triangles a b
      // c and a c d thus store four vertices and the indices 0 1 2 0 2 3.
      const auto [at, fresh] = seen.try_emplace(bytes(v), static_cast<GLuint>(vertices.size()));
      if (fresh) vertices.push_back(v);
      indices.push_back(at->second);
    }
  }
  ShapeBuffer buffer;
  // Decides whether items with this buffer use the costlier shader variant that has the window
  // code.
  buffer.windows = std::any_of(vertices.begin(), vertices.end(),
                               [](const MeshVertex& v) { return v.slot == static_cast<float>(VertexPaint::Windows); });
  glGenVertexArrays(1, &buffer.vao);
  glGenBuffers(1, &buffer.vbo);
  glGenBuffers(1, &buffer.ibo);
  glBindVertexArray(buffer.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The element buffer's binding is recorded in the bound vertex array, so it must be bound after
  // glBindVertexArray; drawItem then needs to bind the vertex array alone. The vertex buffer is
  // recorded by the attribute pointer calls instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Reads two floats from one offset: the slot and the value stored right behind it, which the
  // shader takes as the shade. Moving either field in MeshVertex breaks this.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, slot)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Unbound so that a later element buffer binding cannot change this vertex array.
  glBindVertexArray(0);
  buffer.count = static_cast<GLsizei>(indices.size());
  return buffer;
}

// Needs the context current. The struct is reset so that the deleted names are not used again.
void SceneDrawer::release(ShapeBuffer& buffer) {
  glDeleteBuffers(1, &buffer.ibo);
  glDeleteBuffers(1, &buffer.vbo);
  glDeleteVertexArrays(1, &buffer.vao);
  buffer = {};
}

// Compiles the programs and uploads everything that stays the same from frame to frame. The
// offscreen target and the buffers of built meshes are made later, when first needed.
SceneDrawer::SceneDrawer()
    : glowProgram_(kColorVertex, kGlowFragment),
      particleProgram_(kColorVertex, kParticleFragment),
      sharpenProgram_(kScreenVertex, kSharpenFragment),
      skyProgram_(kSkyVertex, kSkyFragment),
      textProgram_(kColorVertex, kTextFragment) {
  for (std::size_t variant = 0; variant < meshPrograms_.size(); ++variant) {
    // GLSL wants the version line before anything else, so kMeshFragment carries none and gets it
    // here, followed by the switches its #if lines test. Variant 3 yields TEXTURED 1 and WINDOWS
    // 1.
    const std::string fragment = std::string("#version 330 core\n#define TEXTURED ") + ((variant & kTextured) ? "1" : "0") +
                                 "\n#define WINDOWS " + ((variant & kWindowed) ? "1" : "0") + "\n" + kMeshFragment;
    MeshProgram& mesh = meshPrograms_[variant];
    mesh.program = std::make_unique<GpuProgram>(kMeshVertex, fragment.c_str());
    // Locations of the uniforms that change per item are kept, since drawItem sets them for each
    // draw. The per-frame ones are looked up by name in setFrameUniforms.
    mesh.model = mesh.program->uniform("uModel");
    mesh.normalMatrix = mesh.program->uniform("uNormalMatrix");
    mesh.color0 = mesh.program->uniform("uColor0");
    mesh.color1 = mesh.program->uniform("uColor1");
    mesh.glow = mesh.program->uniform("uGlow");
    mesh.lampCount = mesh.program->uniform("uLampCount");
  }
  // Built is left out because such meshes have geometry of their own, which bufferFor uploads on
  // first use.
  constexpr MeshShape kShapes[] = {MeshShape::Box, MeshShape::Wheel, MeshShape::Road, MeshShape::GuardRail};
  for (const MeshShape shape : kShapes) shapes_[static_cast<std::size_t>(shape)] = upload(buildMeshGeometry(shape));
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // Nine floats a vertex: position 3, texture coordinate 2, colour 4. Whatever is appended to
  // dynamic_ must keep this layout, and drawDynamic divides by the same nine to count vertices.
  constexpr GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  // The core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes, as with the full-screen triangles of the sky and the sharpening.
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);
  const std::vector<std::uint8_t> clouds = cloudNoise();
  glGenTextures(1, &cloudTexture_);
  glBindTexture(GL_TEXTURE_2D, cloudTexture_);
  // The texels are tightly packed single bytes, so rows need no four-byte alignment whatever
  // kCloudSize is. The default of 4 is put back for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudSize, kCloudSize, 0, GL_RED, GL_UNSIGNED_BYTE, clouds.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The sky shader's cloud coordinates drift with time and leave the range 0 to 1, so the texture
  // has to repeat; the noise is made to tile for this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The context must still be current here and while the program members are destroyed afterwards.
// The offscreen target exists only if sharpening was used at least once.
SceneDrawer::~SceneDrawer() {
  for (ShapeBuffer& b : shapes_) release(b);
  for (auto& [mesh, built] : built_) release(built.buffer);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteTextures(1, &cloudTexture_);
  if (targetFbo_) {
    glDeleteFramebuffers(1, &targetFbo_);
    glDeleteTextures(1, &targetColor_);
    glDeleteRenderbuffers(1, &targetDepth_);
  }
}

// Standard shapes share one buffer each, while a built mesh is uploaded at its first use and
// cached by address. The cache entry also holds a shared pointer, so the mesh stays alive and its
// address cannot be reused by a different mesh while the entry exists.
const SceneDrawer::ShapeBuffer* SceneDrawer::bufferFor(const std::shared_ptr<const Mesh>& mesh) {
  if (mesh->shape != MeshShape::Built) return &shapes_[static_cast<std::size_t>(mesh->shape)];
  const auto found = built_.find(mesh.get());
  if (found != built_.end()) return &found->second.buffer;
  auto& entry = built_[mesh.get()];
  entry.mesh = mesh;
  entry.buffer = upload(buildMeshGeometry(*mesh));
  return &entry.buffer;
}

// Frees the buffers of meshes nobody else uses: a use count of one means that the cache's own
// pointer is the last. Without this pass, built meshes would pile up for as long as the drawer
// lives. Erasing yields the next iterator, so the loop advances itself only when it keeps an
// entry.
void SceneDrawer::collectMeshes() {
  for (auto it = built_.begin(); it != built_.end();) {
    if (it->second.mesh.use_count() == 1) {
      release(it->second.buffer);
      it = built_.erase(it);
    } else {
      ++it;
    }
  }
}

// Walks the tree depth first, parent before children. An inactive object returns at once and so
// hides its whole subtree, whereas a disabled component is skipped alone. The first enabled camera
// on an object tagged MainCamera wins.
void SceneDrawer::visit(const GameObject& object) {
  if (!object.activeSelf()) return;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
      addRenderer(*renderer);
    } else if (const auto* light = dynamic_cast<const Light*>(component.get())) {
      addLight(*light);
    } else if (const auto* text = dynamic_cast<const TextMesh*>(component.get())) {
      if (!text->text().empty()) plates_.push_back(text);
    } else if (const auto* camera = dynamic_cast<const Camera*>(component.get())) {
      if (!camera_ && object.compareTag("MainCamera")) camera_ = camera;
    }
  }
  // Weather is read from the scene: an active object named Rain or Snow whose parent carries a
  // light switches it on. The first one found stays, as the test for Clear blocks later ones.
  if (weather_ == Weather::Clear && object.transform().parent() &&
      object.transform().parent()->gameObject().getComponent<Light>()) {
    if (object.name() == "Rain") weather_ = Weather::Rain;
    if (object.name() == "Snow") weather_ = Weather::Snow;
  }
  if (!streetLights_ && object.name() == "Street Lights" && object.transform().parent() &&
      object.transform().parent()->gameObject().getComponent<Light>()) {
    streetLights_ = true;
  }
  for (const Transform* child : object.transform().children()) visit(child->gameObject());
}

// Turns a renderer into a draw item; without a mesh there is none. An alpha below 1 in either
// colour puts the item in the translucent list, which is sorted and blended differently.
void SceneDrawer::addRenderer(const MeshRenderer& renderer) {
  const auto* filter = renderer.gameObject().getComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return;
  const auto& slots = renderer.sharedMaterials();
  const Material* first = slots.empty() ? nullptr : slots[0].get();
  // A mesh with one material, or an empty second slot, paints its second material's faces with the
  // first one.
  const Material* second = slots.size() > 1 && slots[1] ? slots[1].get() : first;
  const Transform& t = renderer.transform();
  Item item{.model = modelMatrix(t.position(), t.rotation(), t.lossyScale(), filter->sharedMesh()->bounds),
            .normal = {},
            .colors = {first ? first->color() : Color::white(), second ? second->color() : Color::white()},
            .texture = first ? textures_.get(first->mainTexture()) : 0,
            .buffer = bufferFor(filter->sharedMesh()),
            .layer = renderer.gameObject().layer(),
            .glow = {0, 0},
            .distance = 0,
            .radius = 0};
  // The glow starts at 0 for both lamp kinds, so meshes that do not follow lights light up through
  // the night level alone.
  if (filter->sharedMesh()->lampsFollowLights) lampGlow(renderer, item.glow);
  // The normal matrix is the inverse transpose of the model matrix. As the columns are
  // perpendicular, dividing each by its squared length is enough: an edge (4, 0, 0) becomes (0.25,
  // 0, 0). An edge of no length gives zeros instead of a division by zero, and the shader
  // normalises the result.
  for (int c = 0; c < 3; ++c) {
    const float lengthSquared = item.model.at(0, c) * item.model.at(0, c) + item.model.at(1, c) * item.model.at(1, c) +
                                item.model.at(2, c) * item.model.at(2, c);
    const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
    for (int r = 0; r < 3; ++r) item.normal[c * 3 + r] = item.model.at(r, c) * inverse;
  }
  (item.colors[0].a < 1 || item.colors[1].a < 1 ? transparent_ : opaque_).push_back(item);
}

// Looks at the lights beside the mesh under the same parent and tells them apart by colour. A
// light of (1, 0.2, 0.1) has over twice as much red as green or blue and sets the tail lamps,
// glow[1]; (1, 0.95, 0.8) sets the head lamps, glow[0]; an amber (1, 0.6, 0) matches neither.
// Existing values are only raised, so the caller passes zeros.
void SceneDrawer::lampGlow(const MeshRenderer& renderer, float glow[2]) const {
  const Transform* parent = renderer.transform().parent();
  if (!parent) return;
  for (const Transform* sibling : parent->children()) {
    const GameObject& object = sibling->gameObject();
    if (!object.activeSelf()) continue;
    const Light* light = object.getComponent<Light>();
    if (!light || !light->enabled() || light->intensity() <= 0) continue;
    const Color c = light->color();
    if (c.r > 2 * c.g && c.r > 2 * c.b) {
      glow[1] = 1;
    } else if (c.g > 0.7f * c.r) {
      glow[0] = 1;
    }
  }
}

// The first directional light becomes the sun and later ones are ignored. Other lights become
// lamps with the intensity multiplied into the colour, so the shader needs no separate value. The
// range is at least 1 because the shader divides by it; the distance is filled in by draw.
void SceneDrawer::addLight(const Light& light) {
  if (light.type() == Light::Type::Directional) {
    if (!sun_) sun_ = &light;
    return;
  }
  if (light.intensity() <= 0) return;
  const Color c = light.color();
  const float i = light.intensity();
  lamps_.push_back({light.transform().position(), Color{c.r * i, c.g * i, c.b * i, 1}, std::max(light.range(), 1.0f), 0});
}

// Everything collected is reset before the walk, so nothing from the previous frame survives, such
// as a pointer to a destroyed camera or light.
void SceneDrawer::gather(const Engine& engine) {
  camera_ = nullptr;
  sun_ = nullptr;
  weather_ = Weather::Clear;
  streetLights_ = false;
  opaque_.clear();
  transparent_.clear();
  lamps_.clear();
  plates_.clear();
  for (const GameObject* root : engine.rootObjects()) visit(*root);
  // Cleared before the early return, so a frame without a camera or an enabled sharpening effect
  // draws unsharpened. If the camera carries several such effects, the last one sets the values.
  sharpenStrength_ = 0;
  sharpenEdges_ = 0;
  if (!camera_) return;
  for (const auto& component : camera_->gameObject().components()) {
    const auto* effect = dynamic_cast<const ImageEffect*>(component.get());
    if (!effect || !effect->enabled()) continue;
    const Material* material = effect->effectMaterial();
    if (material && material->shader() && material->shader()->name() == kSharpenShader) {
      sharpenStrength_ = material->getFloat("_strength");
      sharpenEdges_ = material->getFloat("_edges");
    }
  }
}

// Reallocates the storage only when the size changes; the object names are created once and
// reused. Leaves the offscreen framebuffer bound when it does any work, so draw binds the one it
// wants right afterwards.
void SceneDrawer::ensureTarget(int width, int height) {
  if (targetFbo_ && targetWidth_ == width && targetHeight_ == height) return;
  if (!targetFbo_) {
    glGenFramebuffers(1, &targetFbo_);
    glGenTextures(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The sharpening kernel reads one pixel past the border. Clamping repeats the edge pixel there,
  // where wrapping would bring in the opposite side of the picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  targetWidth_ = width;
  targetHeight_ = height;
}

// The order matters throughout: gather supplies the camera and lists, the look is worked out from
// them, and culling fills in the distances that the sorts, the lamp choice and the glows read.
void SceneDrawer::draw(const Engine& engine, int width, int height) {
  gather(engine);
  LookInputs in;
  if (sun_) {
    in.hasSun = true;
    in.sunColor = sun_->color();
    in.sunIntensity = sun_->intensity();
    in.sunForward = sun_->transform().forward();
  }
  if (camera_) in.background = camera_->backgroundColor();
  in.weather = weather_;
  in.streetLights = streetLights_;
  look_ = sceneLook(in);
  // Once in 600 frames, about every ten seconds at 60 frames a second. It runs after gather, whose
  // items already point at cached buffers; those meshes are still shared by their filters, so
  // their counts are above one and their buffers stay.
  if (++frames_ % 600 == 0) collectMeshes();

  // With an edge limit of 0 or a strength of 0 the pass would add nothing to any pixel, so the
  // offscreen target is skipped and the scene goes straight to the window.
  const bool sharpening = camera_ && sharpenStrength_ != 0 && sharpenEdges_ > 0;
  if (sharpening) ensureTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sharpening ? targetFbo_ : 0);
  glViewport(0, 0, width, height);
  glClearColor(look_.sky.r, look_.sky.g, look_.sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame is just the cleared sky colour. Sharpening is off in that case, so
  // the clear has gone to the window itself.
  if (!camera_) return;

  const Transform& eye = camera_->transform();
  eye_ = eye.position();
  const float dt = engine.deltaTime();
  // A paused frame has no time step to divide by and keeps the old speed. Otherwise the speed
  // closes part of the gap to the measured one, a tenth per frame at 60 frames a second; the cap
  // of 1 stops it from overshooting on frames longer than a sixth of a second.
  if (dt > 0) {
    const float moved = (eye_ - lastEye_).magnitude() / dt;
    // A cut to another view is a jump, not speed.
    if (moved < 150) eyeSpeed_ += (moved - eyeSpeed_) * std::min(1.0f, 6 * dt);
  }
  // Updated even after a cut or a pause, so the next frame measures from the new place and the
  // jump is ignored just once.
  lastEye_ = eye_;
  view_ = viewMatrix(eye_, eye.rotation());
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  aspect_ = aspect;
  // A near plane of 0 would zero the projection's depth offset and give every point the same
  // depth, hence the lower bound.
  viewProjection_ = perspective(camera_->fieldOfView(), aspect, std::max(camera_->nearClipPlane(), 0.01f),
                                camera_->farClipPlane()) * view_;

  // Keep what the camera's layers show, in front of it and within its far plane.
  const float farPlane = camera_->farClipPlane();
  // Pixels covered by one unit at distance 1: 720 rows and a 60 degree view give about 624. An
  // item of radius 0.1 then spans 1.25 pixels at distance 50 and is dropped, but 1.56 at distance
  // 40 and is kept.
  const float pixelsPerRadian = static_cast<float>(height) / (2 * std::tan(camera_->fieldOfView() * 0.5f * kDeg2Rad));
  const auto cull = [&](std::vector<Item>& items) {
    std::erase_if(items, [&](Item& item) {
      if (!layerShown(*camera_, item.layer)) return true;
      const Vector3 centre{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
      // Depth in eye space by the view matrix's third row. The eye looks along -z, so things ahead
      // are negative.
      const float eyeZ = view_.at(2, 0) * centre.x + view_.at(2, 1) * centre.y + view_.at(2, 2) * centre.z + view_.at(2, 3);
      // Radius of the sphere around the box, half its diagonal: edges of 2, 1 and 4 give half the
      // root of 21, about 2.29. It holds for any rotation.
      const float radius = 0.5f * std::sqrt(item.model.at(0, 0) * item.model.at(0, 0) + item.model.at(1, 0) * item.model.at(1, 0) +
                                            item.model.at(2, 0) * item.model.at(2, 0) + item.model.at(0, 1) * item.model.at(0, 1) +
                                            item.model.at(1, 1) * item.model.at(1, 1) + item.model.at(2, 1) * item.model.at(2, 1) +
                                            item.model.at(0, 2) * item.model.at(0, 2) + item.model.at(1, 2) * item.model.at(1, 2) +
                                            item.model.at(2, 2) * item.model.at(2, 2));
      // Drops what lies wholly behind the eye or beyond the far plane. Items off to the sides are
      // kept and left to the clipper.
      if (eyeZ > radius || -eyeZ > farPlane + radius) return true;
      // The size test applies only when the whole sphere is ahead, so something the eye is close
      // to or inside is not judged by a tiny or negative distance.
      if (-eyeZ > radius && radius * pixelsPerRadian < -eyeZ * kSmallestPixels) return true;
      if (holdsEye(item.model, eye_)) return true;
      // Stored for the items that stay: the sorts below use the distance and lampsReaching the
      // radius.
      item.distance = -eyeZ;
      item.radius = radius;
      return false;
    });
  };
  cull(opaque_);
  cull(transparent_);
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  // Near things first, so that the depth test spares the shading of what they hide.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
  for (Lamp& lamp : lamps_) lamp.distance = (lamp.position - eye_).magnitude();
  // Only the nearest lamps that can be lit are put in order at the front. The rest follow
  // unsorted, which is enough as they get just a glow.
  const std::size_t lit = std::min<std::size_t>(lamps_.size(), kMaxLitLamps);
  std::partial_sort(lamps_.begin(), lamps_.begin() + static_cast<std::ptrdiff_t>(lit), lamps_.end(),
                    [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });

  glEnable(GL_DEPTH_TEST);
  // Both sides of a face are drawn; the vertex shader turns the normal towards the eye, so back
  // faces are lit properly too.
  glDisable(GL_CULL_FACE);
  // Needs this frame's target bound, and switches blending and depth writes on its way, so the
  // state for the opaque items is set after it.
  warmUp(sharpening);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawItems(false);
  const auto seconds = static_cast<float>(engine.realtimeSinceStartup());
  // From here on nothing writes depth: the sky fills what nothing covers, then plates and translucent
  // items blend over what is drawn.
  glDepthMask(GL_FALSE);
  drawSky(seconds);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawPlates();
  drawItems(true);
  drawWeather(seconds);
  drawStreaks(seconds);
  // Glows add their light to what is there. Addition gives the same sum in any order, so the lamps
  // need no sorting.
  glBlendFunc(GL_ONE, GL_ONE);
  drawGlows();
  // glClear obeys the depth mask. Left off, the next frame's clear would keep this frame's depths
  // and hide new items behind old ones.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The sharpening triangle must reach every pixel of the window, whose depth buffer was not
  // cleared for this frame when the scene went offscreen.
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  if (sharpening) sharpen(width, height);
}

void SceneDrawer::drawItems(bool transparent) {
  const auto variant = [](const Item& item) { return (item.texture ? kTextured : 0) | (item.buffer->windows ? kWindowed : 0); };
  const std::vector<Item>& items = transparent ? transparent_ : opaque_;
  if (items.empty()) return;
  // Uniforms belong to a program, so each variant needs its own copy of the frame's values. This
  // leaves the last variant in use, and the code below picks the program again before drawing.
  for (const MeshProgram& mesh : meshPrograms_) setFrameUniforms(mesh.program->id());
  glActiveTexture(GL_TEXTURE0);
  if (transparent) {
    // Far to near whatever the variant, so that the blending adds up.
    std::size_t current = meshPrograms_.size();
    for (const Item& item : items) {
      // The starting value is one past the last variant, so the first item always selects its
      // program; after that a switch happens only where the variant changes.
      if (variant(item) != current) {
        current = variant(item);
        glUseProgram(meshPrograms_[current].program->id());
      }
      drawItem(item, meshPrograms_[current]);
    }
    return;
  }
  // One variant after another, each near things first.
  for (std::size_t v = 0; v < meshPrograms_.size(); ++v) {
    glUseProgram(meshPrograms_[v].program->id());
    for (const Item& item : items) {
      if (variant(item) == v) drawItem(item, meshPrograms_[v]);
    }
  }
}

// Makes the program current first, because glUniform calls act on the one in use. A variant may
// lack a name, as the untextured ones lack uTex; its location is then -1, which OpenGL ignores.
void SceneDrawer::setFrameUniforms(GLuint program) const {
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProjection_.m);
  glUniform3f(glGetUniformLocation(program, "uSun"), look_.sun.r, look_.sun.g, look_.sun.b);
  glUniform3f(glGetUniformLocation(program, "uToSun"), look_.toSun.x, look_.toSun.y, look_.toSun.z);
  glUniform3f(glGetUniformLocation(program, "uAmbient"), look_.ambient.r, look_.ambient.g, look_.ambient.b);
  glUniform3f(glGetUniformLocation(program, "uSky"), look_.sky.r, look_.sky.g, look_.sky.b);
  glUniform3f(glGetUniformLocation(program, "uEye"), eye_.x, eye_.y, eye_.z);
  glUniform1f(glGetUniformLocation(program, "uFog"), look_.fogDensity);
  glUniform1f(glGetUniformLocation(program, "uNight"), look_.night);
  glUniform1i(glGetUniformLocation(program, "uTex"), 0);
  // Takes the front of the lamp list and so depends on draw having moved the nearest ones there.
  // Entries beyond it are sent as zeros with range 0, by which the shader would divide; the lamp
  // count set per item keeps its loop away from them.
  const int lit = static_cast<int>(std::min<std::size_t>(lamps_.size(), kMaxLitLamps));
  float positions[kMaxLitLamps * 4] = {};
  float colors[kMaxLitLamps * 3] = {};
  for (int i = 0; i < lit; ++i) {
    const Lamp& lamp = lamps_[static_cast<std::size_t>(i)];
    positions[i * 4 + 0] = lamp.position.x;
    positions[i * 4 + 1] = lamp.position.y;
    positions[i * 4 + 2] = lamp.position.z;
    positions[i * 4 + 3] = lamp.range;
    colors[i * 3 + 0] = lamp.color.r;
    colors[i * 3 + 1] = lamp.color.g;
    colors[i * 3 + 2] = lamp.color.b;
  }
  glUniform4fv(glGetUniformLocation(program, "uLampPos"), kMaxLitLamps, positions);
  glUniform3fv(glGetUniformLocation(program, "uLampColor"), kMaxLitLamps, colors);
}

// Returns how many lamps the shader must loop over, not how many reach: the last reaching lamp's
// index plus one. If lamp 0 misses the item and lamp 1 touches it, the answer is 2, and lamp 0
// adds nothing since its falloff is clamped to 0. Reach is tested sphere against sphere, with
// squares to avoid a root.
int SceneDrawer::lampsReaching(const Item& item) const {
  const Vector3 centre{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
  int count = 0;
  const std::size_t lit = std::min<std::size_t>(lamps_.size(), kMaxLitLamps);
  for (std::size_t i = 0; i < lit; ++i) {
    const Lamp& lamp = lamps_[i];
    const float reach = lamp.range + item.radius;
    if ((lamp.position - centre).sqrMagnitude() < reach * reach) count = static_cast<int>(i) + 1;
  }
  return count;
}

// The given program must already be in use with its frame uniforms set. The item's own values,
// texture and vertex array are set here, so draws can follow one another in any order within a
// variant.
void SceneDrawer::drawItem(const Item& item, const MeshProgram& program) const {
  // Every pixel pays for each lamp in the loop, so lamps out of the item's reach are left out of it.
  glUniform1i(program.lampCount, lampsReaching(item));
  glUniformMatrix4fv(program.model, 1, GL_FALSE, item.model.m);
  // Head lamps burn all night; tail lamps glow dimly with them and brightly while braking.
  glUniform2f(program.glow, std::max(item.glow[0], look_.night), std::max(item.glow[1], 0.35f * look_.night));
  glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, item.normal);
  setColor(program.color0, item.colors[0]);
  setColor(program.color1, item.colors[1]);
  // An untextured item leaves the previous texture bound, which does no harm because its shader
  // variant does not sample it.
  if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
  glBindVertexArray(item.buffer->vao);
  glDrawElements(GL_TRIANGLES, item.buffer->count, GL_UNSIGNED_INT, nullptr);
}

// Builds a square around each near lamp from the camera's right and up axes, so it faces the
// viewer. The depth test is still on, so a lamp hidden behind a car shows no glow.
void SceneDrawer::drawGlows() {
  if (lamps_.empty()) return;
  const Transform& eye = camera_->transform();
  const Vector3 right = eye.right();
  const Vector3 up = eye.up();
  // Lamps glow more against a dark sky.
  const float skyLevel = 0.3f * look_.sky.r + 0.6f * look_.sky.g + 0.1f * look_.sky.b;
  // A black sky gives full strength, a sky level of 0.6 gives 0.5, and from 0.85 upwards it stays
  // at a quarter so that lamps still show by day.
  const float strength = std::clamp(1.1f - skyLevel, 0.25f, 1.0f);
  dynamic_.clear();
  for (const Lamp& lamp : lamps_) {
    if (lamp.distance > 250) continue;
    // Half the square's side, growing with the lamp's brightness: from 0.35 for a nearly dark lamp
    // to 0.95 once the channels sum to 6 or more.
    const float size = 0.35f + 0.1f * std::min(lamp.color.r + lamp.color.g + lamp.color.b, 6.0f);
    const Vector3 corners[4] = {lamp.position - right * size - up * size, lamp.position + right * size - up * size,
                                lamp.position + right * size + up * size, lamp.position - right * size + up * size};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (const int k : {0, 1, 2, 0, 2, 3}) {
      dynamic_.insert(dynamic_.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1],
                                       std::min(lamp.color.r, 1.5f), std::min(lamp.color.g, 1.5f), std::min(lamp.color.b, 1.5f),
                                       strength});
    }
  }
  if (dynamic_.empty()) return;
  glUseProgram(glowProgram_.id());
  glUniformMatrix4fv(glowProgram_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m);
  drawDynamic(GL_TRIANGLES);
}

// Prints the plates with the user interface's first font, so nothing is drawn before an ImGui
// context exists and the font texture has been uploaded. All plates go into one batch, which takes
// a single draw call.
void SceneDrawer::drawPlates() {
  if (plates_.empty() || !ImGui::GetCurrentContext()) return;
  const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
  if (fonts.Fonts.empty() || !fonts.TexID) return;
  const ImGuiAtlas atlas(*fonts.Fonts[0]);
  dynamic_.clear();
  for (const TextMesh* plate : plates_) {
    const Transform& t = plate->transform();
    const Vector3 at = t.position();
    const float distance = (at - eye_).magnitude();
    // Plates facing away or too far to read are skipped.
    if (distance > kPlateSeen || Vector3::dot(t.forward(), eye_ - at) <= 0) continue;
    // layoutLine appends, so the previous plate's glyphs must go first.
    glyphs_.clear();
    layoutLine(plate->text(), atlas, kPlateLine, kPlateWidth, glyphs_);
    // The plate faces along its forward axis, so its reader's right is its own left.
    const Vector3 right = t.right() * -t.lossyScale().x;
    const Vector3 up = t.up() * t.lossyScale().y;
    // The same falloff as the mesh shader's fog, worked out once per plate: the ink fades towards
    // the sky colour at the rate of the car it sits on.
    const float fog = std::exp(-(look_.fogDensity * distance) * (look_.fogDensity * distance));
    const Color ink = Color::lerp(look_.sky, kPlateInk, fog);
    for (const PlacedGlyph& g : glyphs_) {
      const float corners[4][4] = {{g.x0, g.y0, g.u0, g.v0}, {g.x1, g.y0, g.u1, g.v0}, {g.x1, g.y1, g.u1, g.v1}, {g.x0, g.y1, g.u0, g.v1}};
      for (const int k : {0, 1, 2, 0, 2, 3}) {
        const Vector3 p = at + right * corners[k][0] + up * corners[k][1];
        dynamic_.insert(dynamic_.end(), {p.x, p.y, p.z, corners[k][2], corners[k][3], ink.r, ink.g, ink.b, 1});
      }
    }
  }
  if (dynamic_.empty()) return;
  glUseProgram(textProgram_.id());
  glUniformMatrix4fv(textProgram_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m);
  glActiveTexture(GL_TEXTURE0);
  // ImGui's texture handle is pointer sized and carries the OpenGL texture name as its value,
  // hence the detour through an integer.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(fonts.TexID)));
  glUniform1i(textProgram_.uniform("uAtlas"), 0);
  drawDynamic(GL_TRIANGLES);
}

// Works out each particle's place from its index and the clock alone, so no state is kept between
// frames. The box follows the eye, and it stays full however far the camera travels.
void SceneDrawer::drawWeather(float seconds) {
  if (look_.weather == Weather::Clear) return;
  const bool rain = look_.weather == Weather::Rain;
  const int count = rain ? kRainDrops : kSnowFlakes;
  const float fallSpeed = rain ? 18.0f : 1.6f;
  dynamic_.clear();
  for (int i = 0; i < count; ++i) {
    // Each drop falls through a box that moves with the eye, wrapping at its floor.
    const float fall = std::fmod(hash(i, 3) * kWeatherBox + seconds * fallSpeed * (0.8f + 0.4f * hash(i, 4)), kWeatherBox);
    // Snow sways up to 0.8 to either side, once in about nine seconds, with a phase of its own for
    // each flake.
    const float drift = rain ? 0 : std::sin(seconds * 0.7f + hash(i, 5) * 6.28f) * 0.8f;
    const float x = eye_.x + (hash(i, 1) - 0.5f) * kWeatherBox + drift;
    const float z = eye_.z + (hash(i, 2) - 0.5f) * kWeatherBox;
    // A drop with both hashes at 0.5 starts 20 down and falls 18 a second; after two seconds that
    // is 56, which wraps to 16 and puts it 4 above the eye.
    const float y = eye_.y + kWeatherBox * 0.5f - fall;
    if (rain) {
      dynamic_.insert(dynamic_.end(), {x, y, z, 0, 0, 0.75f, 0.8f, 0.9f, 0.45f, x, y - 0.7f, z, 0, 0, 0.75f, 0.8f, 0.9f, 0.15f});
    } else {
      dynamic_.insert(dynamic_.end(), {x, y, z, 0, 0, 1, 1, 1, 0.9f});
    }
  }
  glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(particleProgram_.id());
  glUniformMatrix4fv(particleProgram_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m);
  glUniform1f(particleProgram_.uniform("uPointSize"), 3.0f);
  drawDynamic(rain ? GL_LINES : GL_POINTS);
}

// The sky triangle has depth 1, the same as the cleared buffer, so the test must accept equal
// depths; the usual GL_LESS would reject it everywhere.
void SceneDrawer::drawSky(float seconds) {
  // Drawn at the far plane after the opaque items, so only the pixels nothing covers are shaded.
  glDepthFunc(GL_LEQUAL);
  glUseProgram(skyProgram_.id());
  // The view's corners: the right and up axes reach the screen's edges at the far plane's distance 1.
  const Transform& eye = camera_->transform();
  // Half the view's height at distance 1; the aspect ratio widens it for the right axis. A 60
  // degree view at 16:9 gives 0.577 up and 1.026 to the right, so a corner pixel's direction
  // agrees with the projection used for the items.
  const float tanY = std::tan(camera_->fieldOfView() * 0.5f * kDeg2Rad);
  const Vector3 forward = eye.forward();
  const Vector3 right = eye.right() * (tanY * aspect_);
  const Vector3 up = eye.up() * tanY;
  glUniform3f(skyProgram_.uniform("uForward"), forward.x, forward.y, forward.z);
  glUniform3f(skyProgram_.uniform("uRight"), right.x, right.y, right.z);
  glUniform3f(skyProgram_.uniform("uUp"), up.x, up.y, up.z);
  glUniform3f(skyProgram_.uniform("uSky"), look_.sky.r, look_.sky.g, look_.sky.b);
  glUniform3f(skyProgram_.uniform("uToSun"), look_.toSun.x, look_.toSun.y, look_.toSun.z);
  glUniform3f(skyProgram_.uniform("uSun"), look_.sun.r, look_.sun.g, look_.sun.b);
  glUniform1f(skyProgram_.uniform("uNight"), look_.night);
  const float cover = look_.weather == Weather::Clear ? (look_.night > 0.5f ? 0.3f : 0.42f) : 0.85f;
  glUniform1f(skyProgram_.uniform("uCloudCover"), cover);
  glUniform1f(skyProgram_.uniform("uTime"), seconds);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cloudTexture_);
  glUniform1i(skyProgram_.uniform("uClouds"), 0);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Put back because the later passes and the next frame's items rely on the strict test.
  glDepthFunc(GL_LESS);
}

// Lines that rush past the camera at high speed. They come from the index, the clock and the
// smoothed speed, so a cut between views does not set them off.
void SceneDrawer::drawStreaks(float seconds) {
  if (eyeSpeed_ < kStreakSpeed) return;
  const Transform& eye = camera_->transform();
  const Vector3 forward = eye.forward();
  const Vector3 right = eye.right();
  const Vector3 up = eye.up();
  // Fades in with speed: nothing at 30, half strength at 42.5 and the full 0.55 from 55 on.
  const float strength = std::min((eyeSpeed_ - kStreakSpeed) / 25.0f, 1.0f) * 0.55f;
  // As long as the way travelled in 0.06 seconds: 3 units at a speed of 50.
  const float length = eyeSpeed_ * 0.06f;
  dynamic_.clear();
  for (int i = 0; i < kStreaks; ++i) {
    // Each streak rushes past the eye on a tube around the view, from 40 m ahead to just behind it.
    const float angle = hash(i, 7) * 6.2832f;
    // Between 2.5 and 6.5 from the view's axis, so the middle of the picture stays clear. The
    // height is cut to 0.6 of this below, which flattens the tube.
    const float radius = 2.5f + hash(i, 8) * 4.0f;
    const float ahead = 40.0f - std::fmod(hash(i, 9) * 40.0f + seconds * eyeSpeed_, 42.0f);
    const Vector3 side = right * (std::cos(angle) * radius) + up * (std::sin(angle) * radius * 0.6f);
    const Vector3 head = eye_ + forward * ahead + side;
    const Vector3 tail = head - forward * length;
    // The far end is transparent and the near end carries the strength, so a streak emerges
    // gradually out of the distance.
    dynamic_.insert(dynamic_.end(), {head.x, head.y, head.z, 0, 0, 1, 1, 1, 0, tail.x, tail.y, tail.z, 0, 0, 1, 1, 1, strength});
  }
  glUseProgram(particleProgram_.id());
  glUniformMatrix4fv(particleProgram_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m);
  glUniform1f(particleProgram_.uniform("uPointSize"), 1.0f);
  drawDynamic(GL_LINES);
}

// Draws what dynamic_ holds with the program the caller has in use. Respecifying the whole buffer
// lets the driver hand out new storage instead of waiting for an earlier draw that still reads the
// old contents.
void SceneDrawer::drawDynamic(GLenum mode) {
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamic_.size() * sizeof(float)), dynamic_.data(), GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(dynamic_.size() / 9));
}

// Runs once for each kind of target, the window and the offscreen one, since a driver may build
// its pipelines per target.
void SceneDrawer::warmUp(bool sharpening) {
  bool& done = warmed_[sharpening ? 1 : 0];
  if (done) return;
  done = true;
  // With a zero view projection every vertex lands at w = 0, where the clipper drops it: nothing shows,
  // but the driver builds each pass's pipeline for this target now, not when the pass first shows mid-race.
  constexpr float kNowhere[16] = {};
  dynamic_.assign(18, 0.0f);
  for (const MeshProgram& mesh : meshPrograms_) {
    glUseProgram(mesh.program->id());
    // The zero matrix stays in the program afterwards. Each pass uploads the real one before it
    // draws, and a new pass must do the same.
    glUniformMatrix4fv(mesh.program->uniform("uViewProj"), 1, GL_FALSE, kNowhere);
    glBindVertexArray(shapes_[static_cast<std::size_t>(MeshShape::Box)].vao);
    for (const bool transparent : {false, true}) {
      (transparent ? glEnable : glDisable)(GL_BLEND);
      glDepthMask(transparent ? GL_FALSE : GL_TRUE);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
  }
  // The loop above ends on its translucent round, so blending is on and depth writes are off here,
  // as they are when these passes really run. Only the blend function differs between them.
  for (const GpuProgram* program : {&textProgram_, &particleProgram_, &glowProgram_}) {
    glBlendFunc(program == &glowProgram_ ? GL_ONE : GL_SRC_ALPHA, program == &glowProgram_ ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program->id());
    glUniformMatrix4fv(program->uniform("uViewProj"), 1, GL_FALSE, kNowhere);
    for (const GLenum mode : {GL_TRIANGLES, GL_LINES, GL_POINTS}) drawDynamic(mode);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Reads the offscreen picture and writes to the window, so the window's framebuffer must be bound
// first: a texture may not be sampled while it is being drawn into. Expects depth test and
// blending to be off, as draw leaves them.
void SceneDrawer::sharpen(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glUseProgram(sharpenProgram_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targetColor_);
  glUniform1i(sharpenProgram_.uniform("uImage"), 0);
  // The detail, a pixel's brightness minus its blurred surroundings, is multiplied by the strength
  // and then held within the edge value. With strength 1.5 and limit 0.05, a pixel of 0.6 among
  // 0.5 would gain 0.15 but gets 0.05, which keeps hard edges from growing halos.
  glUniform1f(sharpenProgram_.uniform("uStrength"), sharpenStrength_);
  glUniform1f(sharpenProgram_.uniform("uEdges"), sharpenEdges_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace nm::window

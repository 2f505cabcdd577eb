#pragma once
// Draws the 3D scene as the main camera sees it: every shown mesh renderer with its shape, material colours
// and main texture, lit by the sun and the nearest car lamps, with glows on lit lamps, fog and weather, a
// sky with sun or moon, stars and clouds, the text of number plates in the user interface's font atlas,
// motion streaks when the eye moves fast, and the camera's sharpening effect as a screen pass. Reads the
// scene; changes nothing in it.
//
// A renderer with a material whose colour is translucent (alpha below 1) is drawn after everything
// opaque, far to near, blended and without writing depth; its vertex-coloured parts take its first
// material's alpha, so that a whole car fades.
//
// Built meshes get their vertices on first draw, kept while the mesh lives. Needs a current OpenGL 3.3
// context for its whole life. Nothing is allocated per frame once the lists have grown to the scene's size
// and its meshes are built; the driver is made to build every pass's pipeline on the first frame, so that a
// pass that first shows mid-race (motion streaks, a fading car) costs no stall.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh_geometry.h"
#include "platform/window/gl.h"
#include "platform/window/gl_math.h"
#include "platform/window/glyph_set.h"
#include "platform/window/gpu_program.h"
#include "platform/window/scene_look.h"
#include "platform/window/texture_cache.h"

namespace nm {
class Camera;
class Engine;
class GameObject;
class Light;
class MeshRenderer;
class TextMesh;
}  // namespace nm

namespace nm::window {

class SceneDrawer {
public:
  SceneDrawer();
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Draws into the default frame buffer of that size; clears to the sky when there is no camera.
  void draw(const Engine& engine, int width, int height);

  // The last frame's camera; the identity before one was drawn.
  const Mat4& viewProjection() const { return viewProjection_; }
  bool hadCamera() const { return camera_ != nullptr; }
  const SceneLook& look() const { return look_; }

private:
  struct ShapeBuffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei count = 0;  // indices
    bool windows = false;  // has VertexPaint::Windows vertices
  };
  // The mesh shader in one of its variants, with the locations of what changes per item.
  struct MeshProgram {
    std::unique_ptr<GpuProgram> program;
    GLint model, normalMatrix, color0, color1, glow, lampCount;
  };
  struct BuiltBuffer {
    std::shared_ptr<const Mesh> mesh;  // held so that the key stays unique while the buffer lives
    ShapeBuffer buffer;
  };
  struct Item {
    Mat4 model;
    float normal[9];  // the inverse transpose of the model's 3x3, column-major
    Color colors[2];
    GLuint texture;
    const ShapeBuffer* buffer;
    int layer;
    float glow[2];   // a head and a brake light beside it lit: 1, else 0
    float distance;  // from the eye along its view, once culled
    float radius;    // of a sphere about its centre that holds it, once culled
  };
  struct Lamp {
    Vector3 position;
    Color color;  // times intensity
    float range;
    float distance;
  };
  static ShapeBuffer upload(const std::vector<MeshVertex>& vertices);
  static void release(ShapeBuffer& buffer);
  void gather(const Engine& engine);
  void visit(const GameObject& object);
  void addRenderer(const MeshRenderer& renderer);
  void addLight(const Light& light);
  const ShapeBuffer* bufferFor(const std::shared_ptr<const Mesh>& mesh);
  // Whether a head and a brake light beside the renderer are lit (1) or not (0).
  void lampGlow(const MeshRenderer& renderer, float glow[2]) const;
  void collectMeshes();
  void drawSky(float seconds);
  void drawStreaks(float seconds);
  void drawItems(bool transparent);
  void setFrameUniforms(GLuint program) const;
  // How many of the lit lamps, nearest first, to shade the item with: up to the farthest that reaches it.
  int lampsReaching(const Item& item) const;
  void drawItem(const Item& item, const MeshProgram& program) const;
  void drawGlows();
  void drawPlates();
  void drawWeather(float seconds);
  // Uploads dynamic_'s vertices and draws them.
  void drawDynamic(GLenum mode);
  // Once per kind of target, before the first pass draws into it.
  void warmUp(bool sharpening);
  void sharpen(int width, int height);
  void ensureTarget(int width, int height);

  std::array<MeshProgram, 4> meshPrograms_;  // by variant: 1 textured, 2 with windows
  GpuProgram glowProgram_;
  GpuProgram particleProgram_;
  GpuProgram sharpenProgram_;
  GpuProgram skyProgram_;
  GpuProgram textProgram_;
  std::array<ShapeBuffer, 4> shapes_{};
  std::unordered_map<const Mesh*, BuiltBuffer> built_;
  std::uint64_t frames_ = 0;
  std::array<bool, 2> warmed_{};  // by target: the window, the sharpening buffer
  GLuint dynamicVao_ = 0;
  GLuint dynamicVbo_ = 0;
  GLuint emptyVao_ = 0;
  GLuint cloudTexture_ = 0;
  GLuint targetFbo_ = 0;
  GLuint targetColor_ = 0;
  GLuint targetDepth_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  TextureCache textures_;

  // Gathered each frame.
  const Camera* camera_ = nullptr;
  const Light* sun_ = nullptr;
  Weather weather_ = Weather::Clear;
  float sharpenStrength_ = 0;
  float sharpenEdges_ = 0;
  Vector3 eye_{};
  Vector3 lastEye_{};
  float aspect_ = 1;
  float eyeSpeed_ = 0;  // m/s, smoothed
  bool streetLights_ = false;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Lamp> lamps_;
  std::vector<const TextMesh*> plates_;
  std::vector<PlacedGlyph> glyphs_;
  std::vector<float> dynamic_;
  Mat4 view_;
  Mat4 viewProjection_;
  SceneLook look_{};
};

}  // namespace nm::window

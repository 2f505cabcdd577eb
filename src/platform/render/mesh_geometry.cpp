/*
 * Turns a mesh shape into a flat triangle list. A Built mesh gets its vertices from its own
 * recipe; the other shapes start a fresh Builder, and their boxes and quads all break down into
 * Builder::triangle, where each vertex is written. Nothing is kept between calls, so every call
 * builds the list anew.
 */
#include "platform/render/mesh_geometry.h"

#include <cmath>
#include <numbers>

namespace nm {
namespace {

struct P {
  float x, y, z;
};

P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P normalOf(P a, P b, P c) {
  const P u = sub(b, a);
  const P v = sub(c, a);
  P n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A triangle without area has a zero cross product; it keeps that zero normal instead of
  // dividing by zero.
  if (length > 0) n = {n.x / length, n.y / length, n.z / length};
  return n;
}

class Builder {
public:
  std::vector<MeshVertex> vertices;

  void triangle(P a, P b, P c, float slot, float shade) {
    const P n = normalOf(a, b, c);
    for (const P& p : {a, b, c}) {
      // All three vertices carry the face normal, so they can't be shared with neighbouring faces.
      // The uv is a flat projection along z: x -0.5, y 0.5 gives (0, 0), and faces square to x or
      // y get a constant u or v.
      vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {p.x + 0.5f, 0.5f - p.y}, slot, shade, {1, 1, 1}});
    }
  }
  // Corners must run around the outline, because the split follows the a-c diagonal.
  void quad(P a, P b, P c, P d, float slot, float shade) {
    triangle(a, b, c, slot, shade);
    triangle(a, c, d, slot, shade);
  }
  // With lo below hi on each axis, the corner orders below make every normal point outwards.
  void box(P lo, P hi, float slot, float shade) {
    const P c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                    {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    quad(c[0], c[3], c[2], c[1], slot, shade);  // back
    quad(c[4], c[5], c[6], c[7], slot, shade);  // front
    quad(c[0], c[4], c[7], c[3], slot, shade);  // left
    quad(c[1], c[2], c[6], c[5], slot, shade);  // right
    quad(c[3], c[7], c[6], c[2], slot, shade);  // top
    quad(c[0], c[1], c[5], c[4], slot, shade);  // bottom
  }
};

// A tyre along x: tread and side walls in the material, a lighter hub on each side.
void wheel(Builder& b) {
  constexpr int kSegments = 18;
  constexpr float kHub = 0.3f;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSegments;
    const float y0 = 0.5f * std::cos(a0), z0 = 0.5f * std::sin(a0);
    const float y1 = 0.5f * std::cos(a1), z1 = 0.5f * std::sin(a1);
    b.quad({-0.5f, y0, z0}, {-0.5f, y1, z1}, {0.5f, y1, z1}, {0.5f, y0, z0}, 0, 1);
    for (const float x : {-0.5f, 0.5f}) {
      // Rim points lie at radius 0.5, so the factor kHub * 2 = 0.6 brings them in to the hub
      // radius 0.3.
      b.quad({x, y0 * kHub * 2, z0 * kHub * 2}, {x, y0, z0}, {x, y1, z1}, {x, y1 * kHub * 2, z1 * kHub * 2}, 0, 1.5f);
      b.triangle({x, 0, 0}, {x, y0 * kHub * 2, z0 * kHub * 2}, {x, y1 * kHub * 2, z1 * kHub * 2}, 0, 6);
    }
  }
}

// Asphalt with dashed lane lines and solid edge lines painted on its top.
void road(Builder& b) {
  constexpr float kTop = 0.5f;
  // The slab stops at 0.48 so that the paint at 0.5 lies clear of it yet inside the unit box.
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.48f, 0.5f}, 0, 1);
  constexpr float kLine = 0.006f;
  for (const float x : {-0.47f, 0.47f}) {
    b.quad({x - kLine, kTop, -0.5f}, {x - kLine, kTop, 0.5f}, {x + kLine, kTop, 0.5f}, {x + kLine, kTop, -0.5f},
           kMarkingSlot, 0.9f);
  }
  constexpr int kDashes = 10;
  for (const float x : {-0.25f, 0.25f}) {
    for (int i = 0; i < kDashes; ++i) {
      const float z0 = -0.5f + static_cast<float>(i) / kDashes;
      // Half of each tenth is painted: dash 3 runs from -0.2 to -0.15.
      const float z1 = z0 + 0.5f / kDashes;
      b.quad({x - kLine, kTop, z0}, {x - kLine, kTop, z1}, {x + kLine, kTop, z1}, {x + kLine, kTop, z0},
             kMarkingSlot, 0.9f);
    }
  }
}

// A steel rail on posts.
void guardRail(Builder& b) {
  constexpr int kPosts = 20;
  for (int i = 0; i < kPosts; ++i) {
    // The half step centres each post in its share, from -0.475 to 0.475.
    const float z = -0.5f + (static_cast<float>(i) + 0.5f) / kPosts;
    b.box({-0.25f, -0.5f, z - 0.004f}, {0.25f, 0.2f, z + 0.004f}, 0, 0.7f);
  }
  // Starts below the post tops at 0.2, so rail and posts overlap without a gap.
  b.box({-0.5f, 0.1f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 1);
}

}  // namespace

std::vector<MeshVertex> buildMeshGeometry(MeshShape shape) {
  Builder b;
  switch (shape) {
    case MeshShape::Box: b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 1); break;
    case MeshShape::Wheel: wheel(b); break;
    case MeshShape::Road: road(b); break;
    case MeshShape::GuardRail: guardRail(b); break;
    case MeshShape::Built: break;
  }
  // A member isn't moved implicitly on return; without the move the whole list would be copied.
  return std::move(b.vertices);
}

std::vector<MeshVertex> buildMeshGeometry(const Mesh& mesh) {
  if (mesh.shape != MeshShape::Built) return buildMeshGeometry(mesh.shape);
  // Calling an empty std::function would throw, so a missing recipe gives no vertices.
  return mesh.recipe ? mesh.recipe() : std::vector<MeshVertex>{};
}

}  // namespace nm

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
  if (length > 0) n = {n.x / length, n.y / length, n.z / length};
  return n;
}

class Builder {
public:
  std::vector<MeshVertex> vertices;

  void triangle(P a, P b, P c, float slot, float shade) {
    const P n = normalOf(a, b, c);
    for (const P& p : {a, b, c}) {
      vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {p.x + 0.5f, 0.5f - p.y}, slot, shade});
    }
  }
  void quad(P a, P b, P c, P d, float slot, float shade) {
    triangle(a, b, c, slot, shade);
    triangle(a, c, d, slot, shade);
  }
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

// The lower body as a section with bevelled edges run along z, capped at both ends just inside the box so
// that the lamps on the ends do not fight with them.
void carLowerBody(Builder& b) {
  constexpr float kBodyEnd = 0.497f;
  static constexpr float kSection[][2] = {{-0.5f, -0.42f}, {-0.44f, -0.5f}, {0.44f, -0.5f}, {0.5f, -0.42f},
                                          {0.5f, -0.08f},  {0.42f, 0.0f},   {-0.42f, 0.0f}, {-0.5f, -0.08f}};
  constexpr int n = sizeof kSection / sizeof kSection[0];
  for (int i = 0; i < n; ++i) {
    const auto& s = kSection[i];
    const auto& t = kSection[(i + 1) % n];
    b.quad({s[0], s[1], -kBodyEnd}, {t[0], t[1], -kBodyEnd}, {t[0], t[1], kBodyEnd}, {s[0], s[1], kBodyEnd}, 0, 1);
  }
  for (int i = 1; i + 1 < n; ++i) {
    const auto& a = kSection[0];
    const auto& s = kSection[i];
    const auto& t = kSection[i + 1];
    b.triangle({a[0], a[1], kBodyEnd}, {s[0], s[1], kBodyEnd}, {t[0], t[1], kBodyEnd}, 0, 0.9f);
    b.triangle({a[0], a[1], -kBodyEnd}, {t[0], t[1], -kBodyEnd}, {s[0], s[1], -kBodyEnd}, 0, 0.9f);
  }
  // Lamps: bright strips at the front, dark red ones at the back.
  b.quad({-0.42f, -0.2f, 0.5f}, {-0.22f, -0.2f, 0.5f}, {-0.22f, -0.1f, 0.5f}, {-0.42f, -0.1f, 0.5f}, 2, 0.9f);
  b.quad({0.22f, -0.2f, 0.5f}, {0.42f, -0.2f, 0.5f}, {0.42f, -0.1f, 0.5f}, {0.22f, -0.1f, 0.5f}, 2, 0.9f);
  b.quad({-0.42f, -0.2f, -0.5f}, {-0.22f, -0.2f, -0.5f}, {-0.22f, -0.1f, -0.5f}, {-0.42f, -0.1f, -0.5f}, 1, 0.5f);
  b.quad({0.22f, -0.2f, -0.5f}, {0.42f, -0.2f, -0.5f}, {0.42f, -0.1f, -0.5f}, {0.22f, -0.1f, -0.5f}, 1, 0.5f);
}

P lerp(P a, P b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

// One side of the cabin in paint with a window of glass inset in it, pushed out a little along the side.
void cabinSide(Builder& b, P a, P c, P d, P e, P out) {
  b.quad(a, c, d, e, 0, 1);
  constexpr float kInset = 0.12f;
  const P wa = lerp(lerp(a, c, kInset), lerp(e, d, kInset), kInset);
  const P wc = lerp(lerp(a, c, 1 - kInset), lerp(e, d, 1 - kInset), kInset);
  const P wd = lerp(lerp(a, c, 1 - kInset), lerp(e, d, 1 - kInset), 1 - kInset);
  const P we = lerp(lerp(a, c, kInset), lerp(e, d, kInset), 1 - kInset);
  const auto push = [&](P p) { return P{p.x + out.x * 0.004f, p.y + out.y * 0.004f, p.z + out.z * 0.004f}; };
  b.quad(push(wa), push(wc), push(wd), push(we), 1, 1);
}

// The cabin: narrower at the roof, with a raked windscreen and rear window.
void carCabin(Builder& b) {
  const P lo[4] = {{-0.42f, 0, -0.38f}, {0.42f, 0, -0.38f}, {0.42f, 0, 0.22f}, {-0.42f, 0, 0.22f}};
  const P hi[4] = {{-0.36f, 0.5f, -0.26f}, {0.36f, 0.5f, -0.26f}, {0.36f, 0.5f, 0.04f}, {-0.36f, 0.5f, 0.04f}};
  b.quad(hi[0], hi[1], hi[2], hi[3], 0, 1.05f);                       // roof
  cabinSide(b, lo[3], lo[2], hi[2], hi[3], {0, 0, 1});                // windscreen
  cabinSide(b, lo[1], lo[0], hi[0], hi[1], {0, 0, -1});               // rear window
  cabinSide(b, lo[0], lo[3], hi[3], hi[0], {-1, 0, 0});               // left
  cabinSide(b, lo[2], lo[1], hi[1], hi[2], {1, 0, 0});                // right
}

void carBody(Builder& b) {
  // The unit box holds both parts: the lower body fills its lower 60 %, the cabin the rest.
  Builder lower;
  carLowerBody(lower);
  for (MeshVertex v : lower.vertices) {
    v.position[1] = -0.5f + (v.position[1] + 0.5f) * 1.2f;  // -0.5..0 becomes -0.5..0.1
    b.vertices.push_back(v);
  }
  Builder cabin;
  carCabin(cabin);
  for (MeshVertex v : cabin.vertices) {
    v.position[1] = 0.1f + v.position[1] * 0.8f;  // 0..0.5 becomes 0.1..0.5
    b.vertices.push_back(v);
  }
}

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
      b.quad({x, y0 * kHub * 2, z0 * kHub * 2}, {x, y0, z0}, {x, y1, z1}, {x, y1 * kHub * 2, z1 * kHub * 2}, 0, 1.5f);
      b.triangle({x, 0, 0}, {x, y0 * kHub * 2, z0 * kHub * 2}, {x, y1 * kHub * 2, z1 * kHub * 2}, 0, 6);
    }
  }
}

// Asphalt with dashed lane lines and solid edge lines painted on its top.
void road(Builder& b) {
  constexpr float kTop = 0.5f;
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
    const float z = -0.5f + (static_cast<float>(i) + 0.5f) / kPosts;
    b.box({-0.25f, -0.5f, z - 0.004f}, {0.25f, 0.2f, z + 0.004f}, 0, 0.7f);
  }
  b.box({-0.5f, 0.1f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 1);
}

}  // namespace

std::vector<MeshVertex> buildMeshGeometry(MeshShape shape) {
  Builder b;
  switch (shape) {
    case MeshShape::Box: b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 1); break;
    case MeshShape::CarBody: carBody(b); break;
    case MeshShape::Wheel: wheel(b); break;
    case MeshShape::Road: road(b); break;
    case MeshShape::GuardRail: guardRail(b); break;
  }
  return std::move(b.vertices);
}

}  // namespace nm

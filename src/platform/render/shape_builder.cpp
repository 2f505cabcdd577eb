/*
 * Breaks generic parts down into one flat list of unshared triangles, then rescales that list to a
 * box. The larger parts end in triangle(), which stamps its vertices with the paint, colour and
 * shade held at that moment, so paint() must come before the parts it is meant for. fittedTo()
 * works on a copy, which leaves the builder free to be extended or fitted again. builtMesh() ties
 * a recipe and its fit into one function that the Mesh holds.
 */
#include "platform/render/shape_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nm {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

Vector3 faceNormal(Vector3 a, Vector3 b, Vector3 c) {
  // Corner order decides which way the normal points. A triangle without area has a zero cross
  // product and gets up instead of a division by 0.
  const Vector3 n = Vector3::cross(b - a, c - a);
  const float length = n.magnitude();
  return length > 0 ? n / length : Vector3::up();
}

}  // namespace

void ShapeBuilder::paint(VertexPaint paint, Color color, float shade) {
  paint_ = paint;
  color_ = color;
  shade_ = shade;
}

void ShapeBuilder::triangle(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = faceNormal(a, b, c);
  for (const Vector3& p : {a, b, c}) {
    // All three corners carry the face's own normal, which keeps the edges hard. The texture
    // coordinates are the position seen from the side, (z, y).
    vertices_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {p.z, p.y}, static_cast<float>(paint_), shade_,
                         {color_.r, color_.g, color_.b}});
  }
}

void ShapeBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

void ShapeBuilder::polygon(std::span<const Vector3> corners) {
  // The size is unsigned, so size() - 1 would wrap on an empty span; i + 1 does not. Five corners
  // give three triangles, fewer than three give none.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) triangle(corners[0], corners[i], corners[i + 1]);
}

void ShapeBuilder::box(Vector3 lo, Vector3 hi) {
  // Corners 0 to 3 go round the lo.z face, 4 to 7 round the hi.z face. The quads below are wound
  // to face outwards, which holds only while lo is below hi on each axis.
  const Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  quad(c[0], c[3], c[2], c[1]);
  quad(c[4], c[5], c[6], c[7]);
  quad(c[0], c[4], c[7], c[3]);
  quad(c[1], c[2], c[6], c[5]);
  quad(c[3], c[7], c[6], c[2]);
  quad(c[0], c[1], c[5], c[4]);
}

void ShapeBuilder::prismX(std::span<const Vector2> outline, float x0, float x1) {
  const std::size_t n = outline.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 s = outline[i];
    const Vector2 t = outline[(i + 1) % n];
    quad({x0, s.y, s.x}, {x0, t.y, t.x}, {x1, t.y, t.x}, {x1, s.y, s.x});
  }
  // Both caps fan from corner 0, so the outline must be convex. The second cap swaps two corners
  // to face the opposite way from the first.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    triangle({x0, outline[0].y, outline[0].x}, {x0, outline[i].y, outline[i].x}, {x0, outline[i + 1].y, outline[i + 1].x});
    triangle({x1, outline[0].y, outline[0].x}, {x1, outline[i + 1].y, outline[i + 1].x}, {x1, outline[i].y, outline[i].x});
  }
}

void ShapeBuilder::cylinderX(float y, float z, float radius, float x0, float x1, int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const float y0 = y + radius * std::cos(a0), z0 = z + radius * std::sin(a0);
    const float y1 = y + radius * std::cos(a1), z1 = z + radius * std::sin(a1);
    quad({x0, y0, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z0});
  }
  ring({x0, y, z}, Vector3::up(), Vector3::forward(), 0, radius, segments);
  ring({x1, y, z}, Vector3::up(), Vector3::forward(), 0, radius, segments);
}

void ShapeBuilder::ring(Vector3 c, Vector3 u, Vector3 v, float inner, float outer, int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 d0 = u * std::cos(a0) + v * std::sin(a0);
    const Vector3 d1 = u * std::cos(a1) + v * std::sin(a1);
    // Without a hole both inner corners would be c, and the second triangle of a quad would have
    // no area.
    if (inner <= 0) {
      triangle(c, c + d0 * outer, c + d1 * outer);
    } else {
      quad(c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner);
    }
  }
}

void ShapeBuilder::coneY(Vector3 c, float radius, float height, int segments) {
  // Only the sloping side is built; the base stays open.
  const Vector3 tip{c.x, c.y + height, c.z};
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    triangle({c.x + radius * std::cos(a0), c.y, c.z + radius * std::sin(a0)}, tip,
             {c.x + radius * std::cos(a1), c.y, c.z + radius * std::sin(a1)});
  }
}

void ShapeBuilder::translate(Vector3 offset) {
  for (MeshVertex& v : vertices_) {
    v.position[0] += offset.x;
    v.position[1] += offset.y;
    v.position[2] += offset.z;
  }
}

void ShapeBuilder::append(const std::vector<MeshVertex>& vertices) {
  // The vertices keep the paint they were made with. They must not come from this same builder,
  // since insert may not read from the vector it is growing.
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
}

Bounds ShapeBuilder::bounds() const {
  if (vertices_.empty()) return {};
  // Starting from a real vertex, not from zero, keeps the origin out of the box of a shape that
  // lies away from it.
  Vector3 lo{vertices_[0].position[0], vertices_[0].position[1], vertices_[0].position[2]};
  Vector3 hi = lo;
  for (const MeshVertex& v : vertices_) {
    lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
    hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
  }
  return Bounds::fromMinMax(lo, hi);
}

std::vector<MeshVertex> ShapeBuilder::fittedTo(const Bounds& box) const {
  const Vector3 size = box.size();
  // Positions inside box land between -0.5 and 0.5: with centre 1 and size 4, 3 becomes 0.5. An
  // axis of size 0 collapses to 0.
  const auto scale = [](float v, float s) { return s > 0 ? v / s : 0.0f; };
  std::vector<MeshVertex> out = vertices_;
  for (MeshVertex& v : out) {
    v.position[0] = scale(v.position[0] - box.center.x, size.x);
    v.position[1] = scale(v.position[1] - box.center.y, size.y);
    v.position[2] = scale(v.position[2] - box.center.z, size.z);
  }
  // A normal goes the other way to a stretch: scale it by the size, then make it unit again.
  for (MeshVertex& v : out) {
    // For size (2, 1, 1), the normal (0.71, 0.71, 0) becomes (1.41, 0.71, 0), then (0.89, 0.45,
    // 0).
    Vector3 n{v.normal[0] * size.x, v.normal[1] * size.y, v.normal[2] * size.z};
    const float length = n.magnitude();
    n = length > 0 ? n / length : Vector3::up();
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
  }
  return out;
}

std::shared_ptr<const Mesh> builtMesh(std::string name, const Bounds& bounds, std::function<ShapeBuilder()> shape,
                                      bool lampsFollowLights) {
  // The captured box equals the mesh's own, so stretching by the mesh's bounds undoes the fit.
  // Each call runs shape afresh.
  return std::make_shared<const Mesh>(Mesh{std::move(name), bounds, MeshShape::Built,
                                           [shape = std::move(shape), bounds] { return shape().fittedTo(bounds); },
                                           lampsFollowLights});
}

}  // namespace nm

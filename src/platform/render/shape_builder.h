#pragma once
// Builds low-poly, flat-shaded meshes in metres from generic parts (triangles, quads, boxes, prisms,
// cylinders, discs), each part taking the paint and colour set last; then fits them into the unit box
// that a Mesh's bounds stretch (mesh.h). Used by the car, wheel, traffic and roadside recipes.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nm {

class ShapeBuilder {
public:
  // Paint and colour of the parts added from now on; Material0 in white until set.
  void paint(VertexPaint paint, Color color = Color::white(), float shade = 1);

  void triangle(Vector3 a, Vector3 b, Vector3 c);
  void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
  // A convex polygon, fanned from its first corner.
  void polygon(std::span<const Vector3> corners);
  void box(Vector3 min, Vector3 max);
  // The outline in the (z, y) plane, walked either way, made solid between x0 and x1.
  void prismX(std::span<const Vector2> outlineZY, float x0, float x1);
  // A cylinder along x between x0 and x1, centred on (y, z), with both ends closed.
  void cylinderX(float y, float z, float radius, float x0, float x1, int segments);
  // A flat ring in the plane of the unit vectors u and v around c, from the inner to the outer radius;
  // an inner radius of 0 gives a disc. The front end lights both faces alike, so either side may show.
  void ring(Vector3 c, Vector3 u, Vector3 v, float inner, float outer, int segments);
  // A cone along +y from a base of radius at c to its tip height above it.
  void coneY(Vector3 c, float radius, float height, int segments);

  // Every vertex added so far moved by offset.
  void translate(Vector3 offset);
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  void append(const std::vector<MeshVertex>& vertices);
  // The box around every vertex; a box of no size at the origin when there is none.
  Bounds bounds() const;
  // The vertices moved and scaled from box into the unit box, normals made again for the new space.
  std::vector<MeshVertex> fittedTo(const Bounds& box) const;

private:
  std::vector<MeshVertex> vertices_;
  VertexPaint paint_ = VertexPaint::Material0;
  Color color_ = Color::white();
  float shade_ = 1;
};

// A Built mesh over bounds whose recipe runs shape and fits what it builds into them; shape runs on first
// draw or measure only, and must fill bounds for the mesh to be drawn at its true size.
std::shared_ptr<const Mesh> builtMesh(std::string name, const Bounds& bounds, std::function<ShapeBuilder()> shape,
                                      bool lampsFollowLights = false);

}  // namespace nm

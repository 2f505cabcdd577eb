#pragma once
// Scene queries.

#include <limits>

#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace nm {

class Collider;
class Engine;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  // The surface normal at the point, facing the ray's origin side.
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  // The hit collider's body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The body's transform, or the collider's own when it has no body.
  Transform* transform = nullptr;
};

class Physics {
public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest solid collider on a layer in layerMask that the ray from origin along direction meets
  // within maxDistance. Triggers are never hit, nor a collider that contains the origin. Sees every
  // transform change made so far. A zero direction hits nothing. The hit's pointers hold for this frame.
  static bool raycast(Engine& engine, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask = LayerMask::kDefaultRaycastLayers);
};

}  // namespace nm

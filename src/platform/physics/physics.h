#pragma once
// Scene queries.

#include <limits>
#include <span>
#include <vector>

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

// A collider met by a box query.
struct Overlap {
  Collider* collider = nullptr;
  // Its body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The world box around it, as simulated.
  Bounds bounds;
};

class Physics {
public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest solid collider on a layer in layerMask that the ray from origin along direction meets
  // within maxDistance. Triggers are never hit, nor a collider that contains the origin. Sees every
  // transform change made so far. A zero direction hits nothing. The hit's pointers hold for this frame.
  static bool raycast(Engine& engine, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask = LayerMask::kDefaultRaycastLayers);
  // Every solid collider on a layer in layerMask whose simulated box meets `box`, each once, in place of
  // what `out` held. Sees every transform change made so far. The pointers hold for this frame.
  static void overlapBox(Engine& engine, const Bounds& box, std::vector<Overlap>& out,
                         int layerMask = LayerMask::kDefaultRaycastLayers);
  // As raycast, but among `colliders` only (an overlapBox answer of this frame around the ray): many rays
  // through one area then cost one broadphase query.
  static bool raycast(Engine& engine, std::span<const Overlap> colliders, Vector3 origin, Vector3 direction,
                      float maxDistance, RaycastHit& hit);
};

}  // namespace nm

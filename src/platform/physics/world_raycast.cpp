// Ray casts: Bullet's broadphase finds the candidates, an exact ray-box test picks the hit.

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace nm {

using namespace physics_detail;

namespace {

// Rays longer than this are cut here: far beyond any scene.
constexpr float kFarthest = 1e5f;

struct Candidates final : btBroadphaseRayCallback {
  // Clearing drops the last ray's objects but keeps the buffer's capacity.
  explicit Candidates(std::vector<const btCollisionObject*>& buffer) : found(buffer) { found.clear(); }
  std::vector<const btCollisionObject*>& found;  // the world's, reused: a ray allocates nothing
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Distance along the ray to where it enters the box, with the entered face's normal in the box frame;
// false when it misses or starts inside.
bool rayBox(const btTransform& box, const btVector3& half, const btVector3& origin, const btVector3& direction,
            float& distance, btVector3& normal) {
  // The ray is moved into the box's frame, where the faces are axis-aligned; the transpose of a
  // rotation is its inverse. Each axis then narrows the interval between enter and leave. With
  // half extents of 1, a ray from (-5, 0, 0) along +x gets 4 and 6 on x, so it enters at 4 with
  // normal (-1, 0, 0).
  const btMatrix3x3& basis = box.getBasis();
  const btVector3 o = basis.transpose() * (origin - box.getOrigin());
  const btVector3 d = basis.transpose() * direction;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these two faces either lies outside them and misses, or is not limited by
    // this axis; dividing by d[i] would blow up.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
      // A ray moving in the positive direction enters through the negative face, whose outward
      // normal is -1 on this axis.
      side = d[i] > 0 ? -1.0f : 1.0f;
    }
    if (t2 < leave) leave = t2;
    if (enter > leave) return false;
  }
  // A negative entry means the origin is inside the box or past it. An origin exactly on the
  // entered face gives 0 and still counts.
  if (axis < 0 || enter < 0) return false;
  btVector3 local(0, 0, 0);
  local[axis] = side;
  normal = basis * local;
  distance = enter;
  return true;
}

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask) {
  const Vector3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused too. On every false return, hit is
  // left untouched.
  if (dir == Vector3{} || !(maxDistance >= 0)) return false;
  Impl& w = *impl_;
  // Brings moved transforms into the Bullet world first, so the ray sees the scene as it is now.
  w.syncForQuery();
  const float reach = std::fmin(maxDistance, kFarthest);
  const btVector3 from = toBt(origin);
  const btVector3 d = toBt(dir);
  Candidates candidates(w.rayCandidates);
  for (int i = 0; i < 3; ++i) {
    // Bullet's box test multiplies by the inverse direction, and a large number stands in for the
    // infinite inverse of a zero component.
    candidates.m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
    candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
  }
  // The broadphase only keeps boxes entered strictly before its end: let it look a little further.
  const float broadReach = reach + 0.01f;
  candidates.m_lambda_max = broadReach;
  w.broadphase.rayTest(from, from + d * broadReach, candidates);

  float best = std::numeric_limits<float>::infinity();
  int bestSlot = -1;
  btVector3 bestNormal(0, 0, 0);
  auto consider = [&](int slot, const btTransform& box) {
    const ColliderEntry& c = w.colliders[static_cast<std::size_t>(slot)];
    if (c.trigger || !(LayerMask::maskOf(c.collider->gameObject().layer()) & layerMask)) return;
    float distance;
    btVector3 normal;
    // The comparison with reach removes what the longer broadphase search added: for a reach of
    // 10, a face at 10 counts and one at 10.005 does not. At equal distances the first candidate
    // stays.
    if (rayBox(box, toBt(c.halfExtents), from, d, distance, normal) && distance <= reach && distance < best) {
      best = distance;
      bestSlot = slot;
      bestNormal = normal;
    }
  };
  for (const btCollisionObject* object : candidates.found) {
    const int slot = object->getUserIndex();
    if (object->getUserIndex2() == kColliderObject) {
      consider(slot, object->getWorldTransform());
      continue;
    }
    // A body is one broadphase object for all its solid colliders, so each child box is tested by
    // itself, placed by the body's pose times its local transform.
    const BodyEntry& b = w.bodies[static_cast<std::size_t>(slot)];
    for (int child : b.children) {
      consider(child, object->getWorldTransform() * w.colliders[static_cast<std::size_t>(child)].childLocal);
    }
  }
  if (bestSlot < 0) return false;
  Collider* collider = w.colliders[static_cast<std::size_t>(bestSlot)].collider;
  // dir has unit length, so best is a world distance.
  hit.point = origin + dir * best;
  hit.normal = fromBt(bestNormal);
  hit.distance = best;
  hit.collider = collider;
  hit.rigidbody = w.bodyOf(bestSlot);
  // With a body, the reported transform is the body's, which may be an ancestor of the collider's
  // object.
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider->transform();
  return true;
}

bool Physics::raycast(Engine& engine, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
  return PhysicsWorld::of(engine).raycast(origin, direction, maxDistance, hit, layerMask);
}

}  // namespace nm

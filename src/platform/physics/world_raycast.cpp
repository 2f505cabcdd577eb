// Scene queries: Bullet's broadphase finds the candidates, an exact ray-box or box-box test picks the hits.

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

struct BoxCandidates final : btBroadphaseAabbCallback {
  explicit BoxCandidates(std::vector<const btCollisionObject*>& buffer) : found(buffer) { found.clear(); }
  std::vector<const btCollisionObject*>& found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Does the box of half extents `half` at `pose` meet the axis-aligned box? Separating axes of both boxes.
bool boxMeets(const btTransform& pose, const btVector3& half, const btVector3& center, const btVector3& extents) {
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 d = pose.getOrigin() - center;
  for (int i = 0; i < 3; ++i) {
    const float reach = std::fabs(basis[i][0]) * half[0] + std::fabs(basis[i][1]) * half[1] + std::fabs(basis[i][2]) * half[2];
    if (std::fabs(d[i]) > extents[i] + reach) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btVector3 axis(basis[0][j], basis[1][j], basis[2][j]);
    const float reach = std::fabs(axis[0]) * extents[0] + std::fabs(axis[1]) * extents[1] + std::fabs(axis[2]) * extents[2];
    if (std::fabs(axis.dot(d)) > half[j] + reach) return false;
  }
  return true;
}

// Calls visit(slot, pose) for every solid collider of a broadphase object: the object itself, or each
// collider of a body. The world's type is deduced: it is private to the physics system.
template <class World, class Visit>
void forEachSolidPart(const World& w, const btCollisionObject& object, Visit visit) {
  const int slot = object.getUserIndex();
  if (object.getUserIndex2() == kColliderObject) {
    visit(slot, object.getWorldTransform());
    return;
  }
  for (int child : w.bodies[static_cast<std::size_t>(slot)].children) {
    visit(child, object.getWorldTransform() * w.colliders[static_cast<std::size_t>(child)].childLocal);
  }
}

// The pose a solid collider has in the simulation; false when it is not in it.
template <class World>
bool solidPose(const World& w, int slot, btTransform& pose) {
  const ColliderEntry& c = w.colliders[static_cast<std::size_t>(slot)];
  if (!c.collider || c.trigger) return false;
  if (c.object) {
    pose = c.object->getWorldTransform();
    return true;
  }
  if (c.body < 0 || c.childIndex < 0) return false;
  const BodyEntry& b = w.bodies[static_cast<std::size_t>(c.body)];
  if (!b.body || !b.inWorld) return false;
  pose = b.body->getWorldTransform() * c.childLocal;
  return true;
}

// The nearest entry along the ray among the candidates visited by `each`, which calls its argument with
// (slot, pose) for each one.
template <class World, class Each>
bool nearestHit(const World& w, Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Each each,
                RaycastHit& hit) {
  const btVector3 from = toBt(origin);
  const btVector3 d = toBt(direction);
  float best = std::numeric_limits<float>::infinity();
  int bestSlot = -1;
  btVector3 bestNormal(0, 0, 0);
  each([&](int slot, const btTransform& box) {
    const ColliderEntry& c = w.colliders[static_cast<std::size_t>(slot)];
    if (c.trigger || !(LayerMask::maskOf(c.collider->gameObject().layer()) & layerMask)) return;
    float distance;
    btVector3 normal;
    if (rayBox(box, toBt(c.halfExtents), from, d, distance, normal) && distance <= maxDistance && distance < best) {
      best = distance;
      bestSlot = slot;
      bestNormal = normal;
    }
  });
  if (bestSlot < 0) return false;
  Collider* collider = w.colliders[static_cast<std::size_t>(bestSlot)].collider;
  hit.point = origin + direction * best;
  hit.normal = fromBt(bestNormal);
  hit.distance = best;
  hit.collider = collider;
  hit.rigidbody = w.bodyOf(bestSlot);
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider->transform();
  return true;
}

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3{} || !(maxDistance >= 0)) return false;
  Impl& w = *impl_;
  w.syncForQuery();
  const float reach = std::fmin(maxDistance, kFarthest);
  const btVector3 from = toBt(origin);
  const btVector3 d = toBt(dir);
  Candidates candidates(w.rayCandidates);
  for (int i = 0; i < 3; ++i) {
    candidates.m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
    candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
  }
  // The broadphase only keeps boxes entered strictly before its end: let it look a little further.
  const float broadReach = reach + 0.01f;
  candidates.m_lambda_max = broadReach;
  w.broadphase.rayTest(from, from + d * broadReach, candidates);
  return nearestHit(w, origin, dir, reach, layerMask, [&](auto visit) {
    for (const btCollisionObject* object : candidates.found) forEachSolidPart(w, *object, visit);
  }, hit);
}

bool PhysicsWorld::raycast(std::span<const Overlap> colliders, Vector3 origin, Vector3 direction,
                           float maxDistance, RaycastHit& hit) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3{} || !(maxDistance >= 0)) return false;
  Impl& w = *impl_;
  w.syncForQuery();
  return nearestHit(w, origin, dir, std::fmin(maxDistance, kFarthest), ~0, [&](auto visit) {
    for (const Overlap& overlap : colliders) {
      const Collider* collider = overlap.collider;
      btTransform pose;
      if (collider && collider->world_ == this && solidPose(w, collider->slot_, pose)) visit(collider->slot_, pose);
    }
  }, hit);
}

void PhysicsWorld::overlapBox(const Bounds& box, std::vector<Overlap>& out, int layerMask) {
  out.clear();
  Impl& w = *impl_;
  w.syncForQuery();
  BoxCandidates candidates(w.rayCandidates);
  w.broadphase.aabbTest(toBt(box.min()), toBt(box.max()), candidates);
  const btVector3 center = toBt(box.center);
  const btVector3 extents = toBt(box.extents);
  for (const btCollisionObject* object : candidates.found) {
    forEachSolidPart(w, *object, [&](int slot, const btTransform& pose) {
      const ColliderEntry& c = w.colliders[static_cast<std::size_t>(slot)];
      if (c.trigger || !(LayerMask::maskOf(c.collider->gameObject().layer()) & layerMask)) return;
      const btVector3 half = toBt(c.halfExtents);
      if (!boxMeets(pose, half, center, extents)) return;
      const btMatrix3x3 reach = pose.getBasis().absolute();
      const Vector3 around = fromBt(btVector3(reach[0].dot(half), reach[1].dot(half), reach[2].dot(half)));
      out.push_back({c.collider, w.bodyOf(slot), Bounds{fromBt(pose.getOrigin()), around}});
    });
  }
}

bool Physics::raycast(Engine& engine, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
  return PhysicsWorld::of(engine).raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::raycast(Engine& engine, std::span<const Overlap> colliders, Vector3 origin, Vector3 direction,
                      float maxDistance, RaycastHit& hit) {
  return PhysicsWorld::of(engine).raycast(colliders, origin, direction, maxDistance, hit);
}

void Physics::overlapBox(Engine& engine, const Bounds& box, std::vector<Overlap>& out, int layerMask) {
  PhysicsWorld::of(engine).overlapBox(box, out, layerMask);
}

}  // namespace nm

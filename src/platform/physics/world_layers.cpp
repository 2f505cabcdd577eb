// Layers told to ignore each other: their pairs keep their place in Bullet's bookkeeping but are never tested.

#include <bit>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/world_state.h"

namespace nm {

using namespace physics_detail;

PhysicsWorld::Impl::Dispatcher::Dispatcher(btCollisionConfiguration* configuration, const Impl& owner)
    : btCollisionDispatcher(configuration), world(owner) {}

void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
  if (!static_cast<Dispatcher&>(dispatcher).world.ignored(pair)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // The algorithm (and the contact manifold it holds) is made as the default callback makes it, so that
  // every other pair's manifold keeps its place; it is only never run.
  if (pair.m_algorithm) return;
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(o0, o1)) return;
  const btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
}

std::uint32_t PhysicsWorld::Impl::layersOf(const btCollisionObject& object) const {
  const auto layerOf = [this](int slot) {
    const Collider& c = *colliders[static_cast<std::size_t>(slot)].collider;
    return static_cast<std::uint32_t>(LayerMask::maskOf(c.gameObject().layer()));
  };
  const int slot = object.getUserIndex();
  if (object.getUserIndex2() == kColliderObject) return layerOf(slot);
  std::uint32_t layers = 0;
  for (int child : bodies[static_cast<std::size_t>(slot)].children) layers |= layerOf(child);
  return layers;
}

bool PhysicsWorld::Impl::ignored(const btBroadphasePair& pair) const {
  if (!anyIgnored) return false;
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  std::uint32_t meets = 0;
  for (std::uint32_t layers = layersOf(*o0); layers; layers &= layers - 1) {
    meets |= ~ignoredWith[std::countr_zero(layers)];
  }
  return (meets & layersOf(*o1)) == 0;
}

void PhysicsWorld::Impl::ignoreLayerCollision(int a, int b) {
  ignoredWith[a] |= static_cast<std::uint32_t>(LayerMask::maskOf(b));
  ignoredWith[b] |= static_cast<std::uint32_t>(LayerMask::maskOf(a));
  anyIgnored = true;
  // A pair that touches now parts at once: its points go, and no test brings them back.
  btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
  btManifoldArray manifolds;
  for (int i = 0; i < pairs.size(); ++i) {
    if (!pairs[i].m_algorithm || !ignored(pairs[i])) continue;
    manifolds.resize(0);
    pairs[i].m_algorithm->getAllContactManifolds(manifolds);
    for (int j = 0; j < manifolds.size(); ++j) manifolds[j]->clearManifold();
  }
}

}  // namespace nm

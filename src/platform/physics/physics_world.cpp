/*
 * Keeps the register of bodies and colliders in slot tables and runs the physics step over them.
 * Adding or changing a component only queues its slot; the sync at the start of a step works
 * through the queues, so several changes before it share one rebuild. Component and entry refer to
 * each other, through world_ and slot_ on one side and the entry's pointer on the other, and both
 * ends are set and cleared together. Freed slots are reused, so a slot number names a component
 * only while that component is registered.
 */
#include "platform/physics/physics_world.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace nm {

using namespace physics_detail;

namespace physics_detail {

// The groups that a group may meet. The overlap filter wants each side to list the other, so a
// change here belongs in two cases: kStaticSolid and kKinematic leave each other out, and such a
// pair never forms. An unknown group gets 0 and meets nothing.
int maskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamic | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
    case kKinematic: return kStaticTrigger | kDynamic | kBodyTrigger;
    case kDynamic:
    case kBodyTrigger: return kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
    default: return 0;
  }
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // The third user index names the owning body; parts of one body never meet.
  return o0->getUserIndex3() < 0 || o0->getUserIndex3() != o1->getUserIndex3();
}

}  // namespace physics_detail

namespace {
// Engine::system<> looks through every system: remembered for the queries that ask per call.
Engine* gLastEngine = nullptr;
PhysicsWorld* gLastWorld = nullptr;
}  // namespace

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Pairs on ignored layers are stopped in this callback, not in the overlap filter, so a pair
  // that already overlaps can be told to part.
  dispatcher.setNearCallback(&nearCallback);
  // Static objects update their bounds only when they are moved.
  world.setForceUpdateAllAabbs(false);
}

// Objects leave the Bullet world first, while their entries still own them. Then the back pointers
// are cleared, so a component that outlives this world counts as unregistered.
PhysicsWorld::Impl::~Impl() {
  for (BodyEntry& b : bodies) {
    if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
  }
  for (ColliderEntry& c : colliders) {
    if (c.object) world.removeCollisionObject(c.object.get());
  }
  for (BodyEntry& b : bodies) {
    if (b.rigidbody) b.rigidbody->world_ = nullptr;
  }
  for (ColliderEntry& c : colliders) {
    if (c.collider) c.collider->world_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  // One engine is remembered; asking for another does the full lookup and replaces it.
  if (gLastEngine == &engine && gLastWorld) return *gLastWorld;
  PhysicsWorld* world = engine.system<PhysicsWorld>();
  if (!world) world = &engine.addSystem<PhysicsWorld>(engine);
  gLastEngine = &engine;
  gLastWorld = world;
  return *world;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
  // Without this, a later engine at the same address would be handed the destroyed world.
  if (gLastWorld == this) {
    gLastWorld = nullptr;
    gLastEngine = nullptr;
  }
}



Vector3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vector3 gravity) { impl_->world.setGravity(toBt(gravity)); }

int PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

int PhysicsWorld::colliderCount() const { return impl_->liveColliders; }

void PhysicsWorld::syncTransforms() { impl_->sync(); }

void PhysicsWorld::ignoreLayerCollision(int a, int b) {
  // maskOf gives 0 only outside 0..31, so it doubles as the range check for the ignoredWith index.
  if (!LayerMask::maskOf(a) || !LayerMask::maskOf(b)) {
    logError("PhysicsWorld::ignoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
             " are not both in 0.." + std::to_string(Layers::kCount - 1) + "; nothing changes");
    return;
  }
  impl_->ignoreLayerCollision(a, b);
}

bool PhysicsWorld::layersIgnored(int a, int b) const {
  // The test of a comes first because it guards the index. A bad b needs no test: for b = 40 the
  // mask is 0 and the answer false.
  return LayerMask::maskOf(a) && (impl_->ignoredWith[a] & static_cast<std::uint32_t>(LayerMask::maskOf(b))) != 0;
}

void PhysicsWorld::physicsStep(Engine& engine, float stepSeconds) {
  Impl& w = *impl_;
  w.sync();
  w.applyQueuedMotion(stepSeconds);
  // With 0 substeps Bullet advances by the whole stepSeconds at once and keeps no remainder for
  // the next call.
  w.world.stepSimulation(stepSeconds, 0, stepSeconds);
  w.writeBack();
  w.gatherContacts();
  // Callbacks run last, once poses are written back and the contacts are gathered.
  w.dispatch(engine);
}

void PhysicsWorld::add(Rigidbody& body) {
  if (body.world_) return;
  Impl& w = *impl_;
  int slot;
  if (!w.freeBodies.empty()) {
    slot = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    slot = static_cast<int>(w.bodies.size());
    w.bodies.emplace_back();
  }
  BodyEntry& entry = w.bodies[static_cast<std::size_t>(slot)];
  entry.rigidbody = &body;
  body.world_ = this;
  body.slot_ = slot;
  ++w.liveBodies;
  w.markBody(slot);
  // Colliders below it may belong to it now.
  for (Collider* c : body.gameObject().getComponentsInChildren<Collider>()) {
    // Unregistered colliders are skipped, as they are queued by their own add.
    if (c->world_ == this) w.markCollider(c->slot_);
  }
}

void PhysicsWorld::remove(Rigidbody& body) {
  if (body.world_ != this) return;
  Impl& w = *impl_;
  const int slot = body.slot_;
  w.unbuildBody(slot);
  for (std::size_t i = 0; i < w.colliders.size(); ++i) {
    ColliderEntry& c = w.colliders[i];
    // A collider that outlives its body is cut loose and queued, so the next sync places it
    // afresh.
    if (c.collider && c.body == slot) {
      c.body = -1;
      c.childIndex = -1;
      w.markCollider(static_cast<int>(i));
    }
  }
  BodyEntry& entry = w.bodies[static_cast<std::size_t>(slot)];
  entry = BodyEntry{};
  w.freeBodies.push_back(slot);
  body.world_ = nullptr;
  body.slot_ = -1;
  --w.liveBodies;
}

void PhysicsWorld::changed(Rigidbody& body) {
  if (body.world_ == this) impl_->markBody(body.slot_);
}

void PhysicsWorld::add(Collider& collider) {
  if (collider.world_) return;
  Impl& w = *impl_;
  int slot;
  if (!w.freeColliders.empty()) {
    slot = w.freeColliders.back();
    w.freeColliders.pop_back();
  } else {
    slot = static_cast<int>(w.colliders.size());
    w.colliders.emplace_back();
  }
  ColliderEntry& entry = w.colliders[static_cast<std::size_t>(slot)];
  entry.collider = &collider;
  // A reused slot gets a new serial, which tells its successive holders apart.
  entry.serial = w.nextSerial++;
  collider.world_ = this;
  collider.slot_ = slot;
  ++w.liveColliders;
  w.markCollider(slot);
}

void PhysicsWorld::remove(Collider& collider) {
  if (collider.world_ != this) return;
  Impl& w = *impl_;
  const int slot = collider.slot_;
  ColliderEntry& entry = w.colliders[static_cast<std::size_t>(slot)];
  w.removeStandalone(slot);
  // Read before the entry is reset: the body's shape still includes this collider and has to be
  // rebuilt without it.
  if (entry.body >= 0 && entry.childIndex >= 0) w.markBody(entry.body);
  entry = ColliderEntry{};
  w.freeColliders.push_back(slot);
  collider.world_ = nullptr;
  collider.slot_ = -1;
  --w.liveColliders;
}

void PhysicsWorld::changed(Collider& collider) {
  if (collider.world_ == this) impl_->markCollider(collider.slot_);
}

void PhysicsWorld::Impl::markCollider(int slot) {
  ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
  // A placed collider cannot be waiting, so the search is skipped. Three changes in a row queue it
  // once: the first clears placed and pushes the slot, the other two find it in the list.
  if (!c.placed) {
    // Already waiting, unless it was never queued.
    for (int pending : pendingColliders) {
      if (pending == slot) return;
    }
  }
  c.placed = false;
  pendingColliders.push_back(slot);
}

// Works as markCollider does, with built in the part of placed.
void PhysicsWorld::Impl::markBody(int slot) {
  BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
  if (!b.built) {
    for (int pending : pendingBodies) {
      if (pending == slot) return;
    }
  }
  b.built = false;
  pendingBodies.push_back(slot);
}

}  // namespace nm

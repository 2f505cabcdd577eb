// Step 5: contacts gathered into arrays after the step, then dispatched to components.

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace nm {

using namespace physics_detail;

namespace {

// A pair starts touching once its colliders are this close; it stays touching while Bullet keeps any
// contact point for it, which stops resting contacts from flickering.
constexpr float kTouchSlop = 0.005f;

// The lower serial fills the upper 32 bits, so keys sort by it first: (2, 5) gives 2 * 2^32 + 5.
// The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t pairKey(std::uint32_t low, std::uint32_t high) {
  return static_cast<std::uint64_t>(low) << 32 | high;
}

// Calls each active and enabled component of the object, as they are now; components added meanwhile wait.
template <class F>
void deliver(Engine& engine, GameObject& object, std::string_view what, F&& call) {
  // Checked at delivery, not when the event was gathered, because an earlier callback may have
  // deactivated or destroyed the object.
  if (!object.activeInHierarchy() || object.destroyPending()) return;
  const auto& components = object.components();
  const std::size_t count = components.size();
  // The second bound is needed because a callback can shrink the list while it is being walked.
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->isActiveAndEnabled()) continue;
    engine.guarded(c, what, [&] { call(*c); });
  }
}

// A collision is told to the body's object when there is one, even if the collider sits on a
// descendant; a static collider's own object hears it otherwise.
GameObject& collisionReceiver(Collider& collider, Rigidbody* body) {
  return body ? body->gameObject() : collider.gameObject();
}

// Unlike a collision, a trigger event reaches both the collider's object and its body's object.
// The address comparison stops a collider on the body's own object from delivering twice.
template <class F>
void deliverTrigger(Engine& engine, Collider& self, Rigidbody* body, std::string_view what, F&& call) {
  GameObject& own = self.gameObject();
  deliver(engine, own, what, call);
  if (body && &body->gameObject() != &own) deliver(engine, body->gameObject(), what, call);
}

// Builds the event as one side sees it. Stored normals point towards the pair's first collider, so
// a normalSign of 1 for the first and -1 for the second makes each side's normals point towards
// itself.
Collision makeCollision(Collider& self, Collider& other, Rigidbody* otherBody, Vector3 relativeVelocity,
                        const ContactSample* samples, int count, float normalSign) {
  Collision c;
  c.relativeVelocity = relativeVelocity;
  c.collider = &other;
  c.rigidbody = otherBody;
  c.gameObject = &other.gameObject();
  for (int i = 0; i < count; ++i) {
    c.contacts.push_back(ContactPoint{samples[i].point, samples[i].normal * normalSign, samples[i].separation, &self, &other});
  }
  return c;
}

}  // namespace

// Turns a Bullet object into a collider slot. The user index is already that slot for a standalone
// object, but a body slot for a body, where the child index selects the collider. With a single
// child the index is ignored; an index out of range gives -1, and gatherContacts drops that point.
int PhysicsWorld::Impl::colliderSlotOf(const btCollisionObject* object, int childIndex) const {
  const int slot = object->getUserIndex();
  if (object->getUserIndex2() == kColliderObject) return slot;
  const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
  if (b.children.size() == 1) return b.children[0];
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= b.children.size()) return -1;
  return b.children[static_cast<std::size_t>(childIndex)];
}

Rigidbody* PhysicsWorld::Impl::bodyOf(int colliderSlot) const {
  const int body = colliders[static_cast<std::size_t>(colliderSlot)].body;
  return body >= 0 ? bodies[static_cast<std::size_t>(body)].rigidbody : nullptr;
}

// Velocity of a body's material at a world point, v + w x r, from the motion before the solve, as
// the solve has already changed the current velocities. With v (1, 0, 0), w (0, 0, 2) and r (0, 3,
// 0) the result is (-5, 0, 0). Static colliders and bodies not simulated this step count as still.
Vector3 PhysicsWorld::Impl::velocityAt(int colliderSlot, Vector3 point) const {
  const int body = colliders[static_cast<std::size_t>(colliderSlot)].body;
  if (body < 0) return {};
  const BodyEntry& b = bodies[static_cast<std::size_t>(body)];
  if (!b.simulatedThisStep) return {};
  return b.preVelocity + Vector3::cross(b.preAngularVelocity, point - b.preCenter);
}

// Slots are reused but serials are not, so a matching serial proves that the slot still holds the
// same collider.
bool PhysicsWorld::Impl::stillThere(const TouchingPair& pair) const {
  return colliders[static_cast<std::size_t>(pair.a)].serial == pair.serialA &&
         colliders[static_cast<std::size_t>(pair.b)].serial == pair.serialB;
}

// Collects Bullet's contact points into pairs, sorts the pairs by key, then compares them with
// last step's touching list to produce events. The list is replaced at the end, so this must run
// once per step, before dispatch.
void PhysicsWorld::Impl::gatherContacts() {
  pairs.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const int s0 = colliderSlotOf(m->getBody0(), pt.m_index0);
      const int s1 = colliderSlotOf(m->getBody1(), pt.m_index1);
      if (s0 < 0 || s1 < 0) continue;
      const ColliderEntry& c0 = colliders[static_cast<std::size_t>(s0)];
      const ColliderEntry& c1 = colliders[static_cast<std::size_t>(s1)];
      // Bullet may report two colliders in either order. Putting the lower serial first gives the
      // pair the same key in every step, which the comparison with the old list relies on.
      const bool swapped = c0.serial > c1.serial;
      const std::uint64_t key = swapped ? pairKey(c1.serial, c0.serial) : pairKey(c0.serial, c1.serial);
      // The points of one pair mostly come together; a pair split over manifolds is merged below.
      if (pairs.empty() || pairs.back().key != key) {
        Pair p;
        p.key = key;
        p.a = swapped ? s1 : s0;
        p.b = swapped ? s0 : s1;
        p.trigger = c0.trigger || c1.trigger;
        p.minSeparation = std::numeric_limits<float>::infinity();
        pairs.push_back(p);
      }
      Pair& p = pairs.back();
      const float separation = pt.getDistance();
      if (separation < p.minSeparation) p.minSeparation = separation;
      // Every point counts towards minSeparation above, but only the first four are kept as
      // samples, the size of the array.
      if (p.sampleCount < 4) {
        // Bullet's normal points from body 1 to body 0, so it is negated when the two were
        // swapped. The sample's position is midway between the two surface points.
        const Vector3 normalFromBody1 = fromBt(pt.m_normalWorldOnB);
        p.samples[p.sampleCount++] = ContactSample{(fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f,
                                                   swapped ? -normalFromBody1 : normalFromBody1, separation};
      }
    }
  }
  order.clear();
  for (std::size_t i = 0; i < pairs.size(); ++i) order.emplace_back(pairs[i].key, static_cast<int>(i));
  // Equal keys end up side by side, the earliest pair first, since the index breaks ties.
  std::sort(order.begin(), order.end());
  for (std::size_t i = 1, kept = 0; i < order.size(); ++i) {
    Pair& into = pairs[static_cast<std::size_t>(order[kept].second)];
    const Pair& from = pairs[static_cast<std::size_t>(order[i].second)];
    if (from.key != into.key) {
      order[++kept] = order[i];
      continue;
    }
    if (from.minSeparation < into.minSeparation) into.minSeparation = from.minSeparation;
    for (int k = 0; k < from.sampleCount && into.sampleCount < 4; ++k) into.samples[into.sampleCount++] = from.samples[k];
    order[i].second = -1;
  }
  order.erase(std::remove_if(order.begin(), order.end(), [](const auto& o) { return o.second < 0; }), order.end());

  // Walk the old and the new pairs together, both in key order.
  events.clear();
  eventSamples.clear();
  nextTouching.clear();
  std::size_t old = 0;
  // Only triggers report an exit; solid pairs end silently. The serial check also guards the slot
  // lookups below, which would otherwise return a newer collider.
  auto leave = [&](const TouchingPair& gone) {
    if (!gone.trigger || !stillThere(gone)) return;
    Event e{};
    e.kind = EventKind::TriggerExit;
    e.a = colliders[static_cast<std::size_t>(gone.a)].collider;
    e.b = colliders[static_cast<std::size_t>(gone.b)].collider;
    e.bodyA = bodyOf(gone.a);
    e.bodyB = bodyOf(gone.b);
    events.push_back(e);
  };
  for (const auto& [key, index] : order) {
    while (old < touching.size() && touching[old].key < key) leave(touching[old++]);
    const bool was = old < touching.size() && touching[old].key == key && stillThere(touching[old]);
    // The matched entry is consumed even if the pair is skipped below; left in place, it would be
    // reported as gone when the next key is handled.
    if (old < touching.size() && touching[old].key == key) ++old;
    const Pair& p = pairs[static_cast<std::size_t>(index)];
    // The distance limit applies only to new pairs: at a gap of 0.01 a new pair is ignored, while
    // one that touched last step goes on touching.
    if (!was && p.minSeparation > kTouchSlop) continue;
    // Entries are added in key order, so the list is already sorted for the next step's walk.
    nextTouching.push_back(TouchingPair{key, p.a, p.b, colliders[static_cast<std::size_t>(p.a)].serial,
                                        colliders[static_cast<std::size_t>(p.b)].serial, p.trigger});
    addEvents(p, was);
  }
  while (old < touching.size()) leave(touching[old++]);
  touching.swap(nextTouching);
}

void PhysicsWorld::Impl::addEvents(const Pair& p, bool was) {
  Event e{};
  e.a = colliders[static_cast<std::size_t>(p.a)].collider;
  e.b = colliders[static_cast<std::size_t>(p.b)].collider;
  e.bodyA = bodyOf(p.a);
  e.bodyB = bodyOf(p.b);
  if (p.trigger) {
    if (!was) {
      e.kind = EventKind::TriggerEnter;
      events.push_back(e);
    }
    // A new trigger pair gets its enter and its first stay in the same step, in that order.
    e.kind = EventKind::TriggerStay;
    events.push_back(e);
    return;
  }
  if (was) return;
  e.kind = EventKind::CollisionEnter;
  // Stored as an index because eventSamples may still reallocate as later pairs add to it.
  e.firstSample = static_cast<int>(eventSamples.size());
  e.sampleCount = p.sampleCount;
  Vector3 centre{};
  for (int i = 0; i < p.sampleCount; ++i) {
    eventSamples.push_back(p.samples[i]);
    centre += p.samples[i].point;
  }
  // The count is at least 1, since a pair is created by its first point and that point is always
  // sampled.
  centre /= static_cast<float>(p.sampleCount);
  e.velocityA = velocityAt(p.a, centre);
  e.velocityB = velocityAt(p.b, centre);
  events.push_back(e);
}

void PhysicsWorld::Impl::dispatch(Engine& e) {
  // Callbacks may change bodies and colliders (the registry) and run queries, but nothing refills these
  // arrays before the next step.
  for (const Event& ev : events) {
    Collider& a = *ev.a;
    Collider& b = *ev.b;
    switch (ev.kind) {
      case EventKind::CollisionEnter: {
        const ContactSample* first = eventSamples.data() + ev.firstSample;
        // Relative velocity is the other side's minus one's own: if A moves at 3 along x and B is
        // still, A is told -3 and B is told 3.
        const Collision forA = makeCollision(a, b, ev.bodyB, ev.velocityB - ev.velocityA, first, ev.sampleCount, 1.0f);
        deliver(e, collisionReceiver(a, ev.bodyA), "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forA); });
        const Collision forB = makeCollision(b, a, ev.bodyA, ev.velocityA - ev.velocityB, first, ev.sampleCount, -1.0f);
        deliver(e, collisionReceiver(b, ev.bodyB), "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forB); });
        break;
      }
      // Each side is handed the other's collider; the side with the lower serial hears first.
      case EventKind::TriggerEnter:
        deliverTrigger(e, a, ev.bodyA, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(b); });
        deliverTrigger(e, b, ev.bodyB, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(a); });
        break;
      case EventKind::TriggerStay:
        deliverTrigger(e, a, ev.bodyA, "onTriggerStay", [&](Component& c) { c.onTriggerStay(b); });
        deliverTrigger(e, b, ev.bodyB, "onTriggerStay", [&](Component& c) { c.onTriggerStay(a); });
        break;
      case EventKind::TriggerExit:
        deliverTrigger(e, a, ev.bodyA, "onTriggerExit", [&](Component& c) { c.onTriggerExit(b); });
        deliverTrigger(e, b, ev.bodyB, "onTriggerExit", [&](Component& c) { c.onTriggerExit(a); });
        break;
    }
  }
}

}  // namespace nm

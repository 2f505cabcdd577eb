// Step 1 (bringing the simulation up to date) and steps 2 and 4 (motion in and out of it).

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_state.h"

namespace nm {

using namespace physics_detail;

namespace {

// Shared by every body and standalone collider made here.
constexpr float kFriction = 0.6f;
constexpr float kSleepThreshold = 0.1f;  // m/s and rad/s below which a body may fall asleep

// Works per component. A mirrored object has a negative scale, which would otherwise give negative
// half extents and a negative volume.
Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Shortens w to the given length and keeps its axis. With speed 10 and maximum 7 it is scaled by
// 0.7; a zero w is never divided by, as it cannot exceed a maximum of 0 or more.
Vector3 clampedAngular(Vector3 w, float maximum) {
  const float speed = w.magnitude();
  return speed > maximum ? w * (maximum / speed) : w;
}

// Row-major 3x3 rotation of a unit quaternion.
void rotationMatrix(Quaternion q, float m[3][3]) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  m[0][0] = 1 - 2 * (yy + zz);
  m[0][1] = 2 * (xy - wz);
  m[0][2] = 2 * (xz + wy);
  m[1][0] = 2 * (xy + wz);
  m[1][1] = 1 - 2 * (xx + zz);
  m[1][2] = 2 * (yz - wx);
  m[2][0] = 2 * (xz - wy);
  m[2][1] = 2 * (yz + wx);
  m[2][2] = 1 - 2 * (xx + yy);
}

// One solid collider's box in the frame of its body. buildBody gathers these and derives the
// centre of mass, the shape and the inertia from the same list.
struct Part {
  Vector3 offset;  // box centre from the body object's origin, body frame
  Quaternion rotation;
  Vector3 half;
  float volume;
};

// The diagonal of the inertia tensor about the centre of mass, in the body frame.
Vector3 inertiaOf(const std::vector<Part>& parts, Vector3 centerOfMass, float mass, float totalVolume) {
  if (parts.empty()) return Vector3{1, 1, 1} * (mass / 6.0f);  // as a unit cube
  float tensor[3][3] = {};
  for (const Part& p : parts) {
    // Each box takes its share of the mass by volume. When the boxes are all flat the total volume
    // is 0, and the mass is split evenly instead of dividing by zero.
    const float m = totalVolume > 0 ? mass * p.volume / totalVolume : mass / static_cast<float>(parts.size());
    // A solid box about its own centre. With half extents of 0.5 each entry is m / 3 * 0.5 = m /
    // 6, the same as the unit cube used when there are no parts.
    const float own[3] = {m / 3.0f * (p.half.y * p.half.y + p.half.z * p.half.z),
                          m / 3.0f * (p.half.x * p.half.x + p.half.z * p.half.z),
                          m / 3.0f * (p.half.x * p.half.x + p.half.y * p.half.y)};
    float r[3][3];
    rotationMatrix(p.rotation, r);
    const Vector3 d = p.offset - centerOfMass;
    const float dd = Vector3::dot(d, d);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        float rotated = 0;
        // R * diag(own) * R^T turns the box's own tensor into the body's axes.
        for (int k = 0; k < 3; ++k) rotated += r[i][k] * own[k] * r[j][k];
        // Parallel axis theorem: a box away from the centre of mass adds m * (|d|^2 - d[i]^2) on
        // the diagonal. A box of mass 2 at d = (3, 0, 0) adds nothing about x and 18 about y and
        // z.
        tensor[i][j] += rotated + m * ((i == j ? dd : 0.0f) - d[i] * d[j]);
      }
    }
  }
  // Only the diagonal is returned, because Bullet takes local inertia as three values. Bullet
  // reads a zero there as infinite inertia, so the floor keeps a degenerate shape able to turn
  // about that axis.
  const float floor = 1e-7f;
  return {std::fmax(tensor[0][0], floor), std::fmax(tensor[1][1], floor), std::fmax(tensor[2][2], floor)};
}

// Bullet keeps a rigid body's origin at its centre of mass, while the Transform has it at the
// object's origin. With no rotation, position (0, 5, 0) and centre (0, 1, 0) give the origin (0,
// 6, 0). writeBack undoes this shift.
btTransform bodyFrame(Vector3 position, Quaternion rotation, Vector3 centerOfMass) {
  return btTransform(toBt(rotation), toBt(position + rotation * centerOfMass));
}

}  // namespace

void PhysicsWorld::Impl::syncForQuery() {
  // Between physics steps rays are cast many times while nothing moves: then there is nothing to push.
  if (pendingColliders.empty() && pendingBodies.empty() && Transform::anyChangeCount() == syncedChanges) return;
  sync();
}

// The order matters. Placing colliders settles which body each belongs to and marks the bodies
// affected; those are then built from their colliders, and only then are moves and changed
// settings pushed to the finished objects.
void PhysicsWorld::Impl::sync() {
  placeColliders();
  if (!pendingBodies.empty()) {
    std::vector<int> todo;
    todo.swap(pendingBodies);
    for (int slot : todo) {
      BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
      // Child lists are emptied for all pending bodies first and then refilled in a single pass
      // over the colliders, rather than searching the colliders once per body. Children therefore
      // stand in increasing collider slot order.
      if (b.rigidbody && !b.built) b.children.clear();
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      const ColliderEntry& c = colliders[i];
      // Triggers never become part of a body's shape; placeStandalone gives them an object of
      // their own.
      if (!c.collider || c.trigger || c.body < 0) continue;
      BodyEntry& b = bodies[static_cast<std::size_t>(c.body)];
      if (!b.built) b.children.push_back(static_cast<int>(i));
    }
    for (int slot : todo) {
      BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
      // buildBody sets built, so a slot listed twice is built once, and a slot whose rigidbody is
      // gone is passed over.
      if (b.rigidbody && !b.built) buildBody(slot);
    }
  }
  pushTransforms();
  // Taken last, so a transform changed after this sync makes the count differ and syncForQuery
  // does the work again.
  syncedChanges = Transform::anyChangeCount();
}

// Decides for each pending collider whether it is a box in a body's shape or a collision object of
// its own. Solids on a body are only marked here, since buildBody needs all of the body's boxes
// together.
void PhysicsWorld::Impl::placeColliders() {
  if (pendingColliders.empty()) return;
  std::vector<int> todo;
  todo.swap(pendingColliders);
  for (int slot : todo) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.collider || c.placed) continue;
    const Rigidbody* attached = c.collider->attachedRigidbody();
    // A rigidbody that is in no physics world counts as none: its colliders get body -1 and are
    // placed as if unattached.
    const int body = attached && attached->world_ ? attached->slot_ : -1;
    removeStandalone(slot);
    // A childIndex of 0 or more means the collider is in the shape of its old body. That body has
    // to be marked while c.body still names it, or it would keep a box that has moved elsewhere.
    if (c.body >= 0 && c.childIndex >= 0) markBody(c.body);
    c.childIndex = -1;
    c.body = body;
    c.trigger = c.collider->isTrigger();
    c.placed = true;
    // placeStandalone reads c.body and c.trigger to choose flags and group, so both are set before
    // this point.
    if (body >= 0 && !c.trigger) {
      markBody(body);
    } else {
      placeStandalone(slot);
    }
  }
}

// Makes the Bullet body anew from the child list that sync has just filled. Pose comes from the
// Transform, while velocity and sleep come from the Rigidbody, so a rebuild in mid-motion carries
// on from the last values held there.
void PhysicsWorld::Impl::buildBody(int slot) {
  BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
  Rigidbody& rb = *b.rigidbody;
  // The world holds a plain pointer to the body, so it must let go before the body is destroyed
  // below.
  if (b.inWorld) {
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  const Transform& t = rb.transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  const Quaternion toBody = inverse(rotation);

  std::vector<Part> parts;
  parts.reserve(b.children.size());
  float totalVolume = 0;
  Vector3 weighted{};
  Vector3 plain{};
  for (int childSlot : b.children) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(childSlot)];
    const Collider::LocalBox box = c.collider->localBox();
    const Transform& ct = c.collider->transform();
    const Vector3 half = absolute(Vector3::scale(box.size, ct.lossyScale())) * 0.5f;
    // transformPoint has already applied scale, and only the body's rotation and position are
    // undone. Offsets are thus in world lengths along the body's axes, as Bullet bodies have no
    // scale of their own.
    const Vector3 offset = toBody * (ct.transformPoint(box.center) - position);
    // The product of the full sides: half extents (0.5, 1, 0.5) give a volume of 2.
    const float volume = 8 * half.x * half.y * half.z;
    parts.push_back(Part{offset, (toBody * ct.rotation()).normalized(), half, volume});
    c.halfExtents = half;
    totalVolume += volume;
    weighted += offset * volume;
    plain += offset;
  }
  // Unless it was set explicitly, the centre is the volume-weighted mean of the box centres:
  // volume 1 at x = 0 and volume 3 at x = 4 give x = 3. Flat boxes have no weight and use the
  // plain mean, and a body without boxes uses its own origin.
  if (!rb.explicitCenterOfMass_) {
    if (totalVolume > 0) {
      rb.centerOfMass_ = weighted / totalVolume;
    } else {
      rb.centerOfMass_ = parts.empty() ? Vector3{} : plain / static_cast<float>(parts.size());
    }
  }
  const Vector3 com = rb.centerOfMass_;
  b.centerOfMass = com;
  b.kinematic = rb.isKinematic_;

  // The body points to its shape and a compound to its child shapes, so they are released from the
  // outside in.
  b.body.reset();
  b.shape.reset();
  b.childShapes.clear();
  // One unrotated box centred on the centre of mass can be the body's shape directly, without a
  // compound around it. An explicit centre of mass away from the box centre rules this out.
  const bool single = parts.size() == 1 && sameVector(parts[0].offset, com) && parts[0].rotation.x == 0 &&
                      parts[0].rotation.y == 0 && parts[0].rotation.z == 0;
  if (parts.empty()) {
    b.shape = std::make_unique<btEmptyShape>();
  } else if (single) {
    b.shape = std::make_unique<btBoxShape>(toBt(parts[0].half));
    ColliderEntry& c = colliders[static_cast<std::size_t>(b.children[0])];
    c.childIndex = 0;
    c.childLocal = btTransform::getIdentity();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // btCompoundShape does not own its children, so childShapes keeps them alive as long as the
      // body uses them.
      b.childShapes.push_back(std::make_unique<btBoxShape>(toBt(parts[i].half)));
      // Child positions are relative to the centre of mass, since that is where the Bullet body
      // has its origin.
      const btTransform local(toBt(parts[i].rotation), toBt(parts[i].offset - com));
      compound->addChildShape(local, b.childShapes.back().get());
      ColliderEntry& c = colliders[static_cast<std::size_t>(b.children[i])];
      c.childIndex = static_cast<int>(i);
      c.childLocal = local;
    }
    b.shape = std::move(compound);
  }

  // Bullet treats mass 0 as immovable by forces, which is what a kinematic body needs.
  const float mass = b.kinematic ? 0.0f : rb.mass_;
  const Vector3 inertia = b.kinematic ? Vector3{} : inertiaOf(parts, com, rb.mass_, totalVolume);
  // There is no motion state: poses are set directly on the body here and in moveBody, and
  // writeBack reads them from it.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), toBt(inertia));
  info.m_friction = kFriction;
  info.m_linearSleepingThreshold = kSleepThreshold;
  info.m_angularSleepingThreshold = kSleepThreshold;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  const btTransform frame = bodyFrame(position, rotation, com);
  body.setWorldTransform(frame);
  body.setInterpolationWorldTransform(frame);
  body.setUserIndex(slot);
  body.setUserIndex2(kBodyObject);
  body.setUserIndex3(slot);
  b.lastPosition = position;
  b.lastRotation = rotation;
  b.lastChanges = chainChanges(t);

  // Group 0 shares no bit with any mask, so under Bullet's group and mask test a body without
  // boxes collides with nothing, yet it is still simulated.
  const int group = parts.empty() ? 0 : (b.kinematic ? kKinematic : kDynamic);
  world.addRigidBody(&body, group, maskOf(group));
  b.inWorld = true;
  b.built = true;
  // Follows addRigidBody, which gives a dynamic body the world's gravity; for a body that does not
  // use gravity this takes it away again.
  applySettings(b);
  if (b.kinematic) {
    rb.velocity_ = {};
    rb.angularVelocity_ = {};
    // Keeps a kinematic body from ever being put to sleep by Bullet.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setLinearVelocity(toBt(rb.velocity_));
    body.setAngularVelocity(toBt(rb.angularVelocity_));
    body.forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
  }
}

// Takes the body out of the world but leaves its Bullet objects allocated; buildBody replaces
// them. Calling it twice is harmless because of inWorld.
void PhysicsWorld::Impl::unbuildBody(int slot) {
  BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
  b.built = false;
}

// Applies what can change on a live body without a rebuild: frozen axes and gravity. It needs
// b.body to exist.
void PhysicsWorld::Impl::applySettings(BodyEntry& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const RigidbodyConstraints c = rb.constraints_;
  // A factor of 0 cancels motion along or about that axis, and 1 leaves it alone.
  auto factor = [c](RigidbodyConstraints flag) { return hasAll(c, flag) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                 factor(RigidbodyConstraints::FreezePositionY),
                                 factor(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                  factor(RigidbodyConstraints::FreezeRotationY),
                                  factor(RigidbodyConstraints::FreezeRotationZ)));
  if (rb.useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    // The flag keeps the world from handing its gravity to this body later. Gravity given earlier
    // stays in force, so it is zeroed as well.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

// Gives a collider its own collision object: a trigger, or a solid without a body. A previous
// object must have been removed with removeStandalone first, because the old one is overwritten
// here.
void PhysicsWorld::Impl::placeStandalone(int slot) {
  ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
  const Collider::LocalBox box = c.collider->localBox();
  const Transform& t = c.collider->transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  const Vector3 scale = t.lossyScale();
  c.halfExtents = absolute(Vector3::scale(box.size, scale)) * 0.5f;
  // Scale is applied once here, so a later move only has to rotate this offset. A change of scale
  // needs a new placement.
  c.localCenter = Vector3::scale(box.center, scale);
  c.shape = std::make_unique<btBoxShape>(toBt(c.halfExtents));
  c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *c.object;
  object.setCollisionShape(c.shape.get());
  object.setFriction(kFriction);
  // A collider on a body moves with it and is kinematic; one without a body is static.
  int flags = c.body >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Overlaps are still found, but nothing is pushed apart by a trigger.
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setWorldTransform(btTransform(toBt(rotation), toBt(position + rotation * c.localCenter)));
  object.setUserIndex(slot);
  object.setUserIndex2(kColliderObject);
  object.setUserIndex3(c.body);
  // Triggers look for overlaps every step; static solids wait for bodies to come to them.
  object.forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // The baseline that pushTransforms compares with to tell whether the collider has moved.
  c.lastPosition = position;
  c.lastRotation = rotation;
  c.lastScale = scale;
  c.lastChanges = chainChanges(t);
  const int group = c.trigger ? (c.body >= 0 ? kBodyTrigger : kStaticTrigger) : kStaticSolid;
  world.addCollisionObject(&object, group, maskOf(group));
}

// Does nothing for a collider without its own object, such as a solid in a body's shape. The
// object goes before the shape it points to.
void PhysicsWorld::Impl::removeStandalone(int slot) {
  ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
  if (!c.object) return;
  world.removeCollisionObject(c.object.get());
  c.object.reset();
  c.shape.reset();
}

void PhysicsWorld::Impl::moveBody(BodyEntry& b, const Transform& t) {
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  // A change count can rise while the pose ends up the same, and then a sleeping body must not be
  // woken.
  if (sameVector(position, b.lastPosition) && sameRotation(rotation, b.lastRotation)) return;
  // A teleport: no velocity comes of it, not even for a kinematic body.
  btRigidBody& body = *b.body;
  const btTransform frame = bodyFrame(position, rotation, b.centerOfMass);
  body.setWorldTransform(frame);
  // Bullet derives a kinematic body's velocity from the difference between these two transforms,
  // so setting both to the new pose leaves none.
  body.setInterpolationWorldTransform(frame);
  // Refreshes the bounds at once, so that a ray cast before the next step finds the body in its
  // new place.
  world.updateSingleAabb(&body);
  // A sleeping body may have lost its support or landed in something, so it has to be simulated
  // again.
  if (!b.kinematic) body.activate(true);
  b.lastPosition = position;
  b.lastRotation = rotation;
}

// Brings built bodies and standalone colliders up to date with their Transforms. The change count
// is compared first, so poses are worked out only for objects whose count differs.
void PhysicsWorld::Impl::pushTransforms() {
  for (BodyEntry& b : bodies) {
    if (!b.rigidbody || !b.built) continue;
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const Transform& t = rb.transform();
    const std::uint64_t changes = chainChanges(t);
    if (changes != b.lastChanges) {
      b.lastChanges = changes;
      moveBody(b, t);
    }
    if (rb.dirty_ == 0) continue;
    if (rb.dirty_ & Rigidbody::kDirtySettings) applySettings(b);
    // For a kinematic body the velocity, sleep and wake requests have no effect; they are dropped
    // when dirty_ is cleared below.
    if (!b.kinematic) {
      if (rb.dirty_ & Rigidbody::kDirtyVelocity) body.setLinearVelocity(toBt(rb.velocity_));
      if (rb.dirty_ & Rigidbody::kDirtyAngularVelocity) body.setAngularVelocity(toBt(rb.angularVelocity_));
      // Sleep comes after the velocities and zeroes them. Wake comes last, so a body asked to do
      // both in one frame ends up awake, with no velocity.
      if (rb.dirty_ & Rigidbody::kDirtySleep) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
      }
      if (rb.dirty_ & Rigidbody::kDirtyWake) body.activate(true);
    }
    rb.dirty_ = 0;
  }
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    ColliderEntry& c = colliders[i];
    if (!c.object) continue;
    const Transform& t = c.collider->transform();
    const std::uint64_t changes = chainChanges(t);
    if (changes == c.lastChanges) continue;
    c.lastChanges = changes;
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    if (sameVector(position, c.lastPosition) && sameRotation(rotation, c.lastRotation) && sameVector(scale, c.lastScale)) {
      continue;
    }
    // The box shape was made for the old scale, so the object is made again. placeStandalone also
    // records the new pose, which is why the rest is skipped.
    if (!sameVector(scale, c.lastScale)) {
      removeStandalone(static_cast<int>(i));
      placeStandalone(static_cast<int>(i));
      continue;
    }
    c.object->setWorldTransform(btTransform(toBt(rotation), toBt(position + rotation * c.localCenter)));
    world.updateSingleAabb(c.object.get());
    c.lastPosition = position;
    c.lastRotation = rotation;
  }
}

// Runs before the simulation step: folds the queued impulses and velocity changes into each body's
// velocity, applies drag and limits, and records the state the body enters the step with.
void PhysicsWorld::Impl::applyQueuedMotion(float stepSeconds) {
  const Vector3 zero{};
  for (BodyEntry& b : bodies) {
    if (!b.rigidbody || !b.built) continue;
    b.simulatedThisStep = false;
    Rigidbody& rb = *b.rigidbody;
    const bool queued = !(rb.pendingImpulse_ == zero && rb.pendingVelocityChange_ == zero &&
                          rb.pendingAngularImpulse_ == zero && rb.pendingAngularVelocityChange_ == zero);
    btRigidBody& body = *b.body;
    // Kinematic bodies discard what was queued, and a sleeping body with nothing queued is left
    // asleep. For both, simulatedThisStep stays false and the pre-step values stay old.
    if (b.kinematic || (!queued && !body.isActive())) {
      rb.pendingImpulse_ = rb.pendingVelocityChange_ = rb.pendingAngularImpulse_ = rb.pendingAngularVelocityChange_ = zero;
      continue;
    }
    if (queued) body.activate(true);
    // Impulses are divided by mass and velocity changes are not: an impulse of 10 on mass 2 adds 5
    // m/s, a velocity change of 10 adds 10.
    Vector3 v = fromBt(body.getLinearVelocity()) + rb.pendingImpulse_ * body.getInvMass() + rb.pendingVelocityChange_;
    Vector3 w = fromBt(body.getAngularVelocity()) + fromBt(body.getInvInertiaTensorWorld() * toBt(rb.pendingAngularImpulse_)) +
                rb.pendingAngularVelocityChange_;
    rb.pendingImpulse_ = rb.pendingVelocityChange_ = rb.pendingAngularImpulse_ = rb.pendingAngularVelocityChange_ = zero;
    // Dividing by 1 + drag * step keeps the factor between 0 and 1 for any drag of 0 or more, so
    // strong drag cannot reverse the motion. Drag 1 with a step of 0.02 s gives about 0.98.
    v *= 1.0f / (1.0f + rb.drag_ * stepSeconds);
    w *= 1.0f / (1.0f + rb.angularDrag_ * stepSeconds);
    v = Vector3::scale(v, fromBt(body.getLinearFactor()));
    // Frozen axes are zeroed before the clamp, so spin that is not allowed does not use up the
    // limit.
    w = clampedAngular(Vector3::scale(w, fromBt(body.getAngularFactor())), rb.maxAngularVelocity_);
    body.setLinearVelocity(toBt(v));
    body.setAngularVelocity(toBt(w));
    b.preVelocity = v;
    b.preAngularVelocity = w;
    b.preCenter = fromBt(body.getWorldTransform().getOrigin());
    b.simulatedThisStep = true;
  }
}

// Runs after the step and copies the pose and velocity of awake dynamic bodies to their Transform
// and Rigidbody. Kinematic bodies are led by their Transform and are left out.
void PhysicsWorld::Impl::writeBack() {
  for (BodyEntry& b : bodies) {
    if (!b.rigidbody || !b.built || b.kinematic) continue;
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    if (!body.isActive()) {
      rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
      if (rb.sleeping_) {
        rb.velocity_ = {};
        rb.angularVelocity_ = {};
      }
      continue;
    }
    Vector3 w = fromBt(body.getAngularVelocity());
    // Contacts during the step can spin a body past its limit, so it is clamped again after
    // applyQueuedMotion did so before.
    const Vector3 clamped = clampedAngular(w, rb.maxAngularVelocity_);
    if (!sameVector(w, clamped)) body.setAngularVelocity(toBt(clamped));
    const btTransform& frame = body.getWorldTransform();
    const Quaternion rotation = fromBt(frame.getRotation()).normalized();
    Transform& t = rb.transform();
    // The reverse of bodyFrame: from the centre of mass back to the object's origin.
    t.setPositionAndRotation(fromBt(frame.getOrigin()) - rotation * b.centerOfMass, rotation);
    // Read back from the Transform, not taken from the frame, because the setter may round.
    // Otherwise that small difference could pass for a move at the next push.
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    b.lastChanges = chainChanges(t);
    rb.velocity_ = fromBt(body.getLinearVelocity());
    rb.angularVelocity_ = clamped;
    rb.sleeping_ = false;
  }
  // The poses just written are the simulation's own: they need no push.
  syncedChanges = Transform::anyChangeCount();
}

}  // namespace nm

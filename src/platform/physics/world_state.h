#pragma once
// Inside the physics system: the Bullet world and what each registered body and collider became in it.
// Only the physics system's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

namespace nm::physics_detail {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool sameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool sameRotation(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
// Grows whenever the transform or one of its ancestors changes: a cheap test before the world pose is read.
inline std::uint64_t chainChanges(const Transform& t) {
  std::uint64_t sum = 0;
  for (const Transform* p = &t; p; p = p->parent()) sum += p->changeCount();
  return sum;
}

// Broadphase groups: which kinds of object can meet at all.
enum Group : int {
  kStaticSolid = 1 << 0,
  kStaticTrigger = 1 << 1,
  kDynamic = 1 << 2,
  kKinematic = 1 << 3,
  kBodyTrigger = 1 << 4,
};
int maskOf(int group);

// Bullet's user indexes on each collision object.
enum ObjectKind : int { kBodyObject = 0, kColliderObject = 1 };

struct ColliderEntry {
  Collider* collider = nullptr;  // null: a free slot
  std::uint32_t serial = 0;      // never reused, names the collider in contact pairs
  int body = -1;                 // slot of the body it belongs to, -1 when static
  bool trigger = false;
  bool placed = false;           // attachment and shape are up to date (else it waits in pendingColliders)
  Vector3 halfExtents;           // scaled
  // A static solid or any trigger is an object of its own:
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btCollisionObject> object;
  Vector3 localCenter;  // the box centre in the object's space, scaled
  Vector3 lastPosition;
  Quaternion lastRotation;
  Vector3 lastScale;
  std::uint64_t lastChanges = 0;
  // A solid collider of a body is a child of the body's shape, placed in the body's centre-of-mass frame:
  int childIndex = -1;
  btTransform childLocal = btTransform::getIdentity();
};

struct BodyEntry {
  Rigidbody* rigidbody = nullptr;  // null: a free slot
  bool built = false;  // the simulation body matches the component (else it waits in pendingBodies)
  bool inWorld = false;
  bool kinematic = false;
  // Declared so that the body goes before the shapes it uses.
  std::vector<std::unique_ptr<btBoxShape>> childShapes;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;
  std::vector<int> children;  // collider slots by child index
  Vector3 centerOfMass;       // object frame, unscaled
  Vector3 lastPosition;       // object pose last pushed to or read from the simulation
  Quaternion lastRotation;
  std::uint64_t lastChanges = 0;
  // Motion before this step's solve, for contact velocities.
  Vector3 preVelocity;
  Vector3 preAngularVelocity;
  Vector3 preCenter;
  bool simulatedThisStep = false;
};

struct ContactSample {
  Vector3 point;
  Vector3 normal;  // from the pair's second collider towards its first
  float separation;
};

struct Pair {
  std::uint64_t key = 0;
  int a = -1;  // collider slots, a's serial below b's
  int b = -1;
  bool trigger = false;
  float minSeparation = 0;
  int sampleCount = 0;
  ContactSample samples[4];
};

// A pair that touched at the end of the last step. A side whose slot no longer holds the same serial has
// left the simulation: the pair is dropped without an exit.
struct TouchingPair {
  std::uint64_t key;
  int a;
  int b;
  std::uint32_t serialA;
  std::uint32_t serialB;
  bool trigger;
};

enum class EventKind : std::uint8_t { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };

struct Event {
  EventKind kind;
  Collider* a;
  Collider* b;
  Rigidbody* bodyA;
  Rigidbody* bodyB;
  int firstSample = 0;  // into Impl::eventSamples
  int sampleCount = 0;
  Vector3 velocityA;  // at the contact, before the solve (collisions only)
  Vector3 velocityB;
};

struct OverlapFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace nm::physics_detail

namespace nm {

struct PhysicsWorld::Impl {
  explicit Impl(Engine& engine);
  ~Impl();

  // Step 1.
  void sync();
  // sync() for a query between steps: skipped when no transform has changed since the last sync.
  void syncForQuery();
  std::uint64_t syncedChanges = ~0ull;  // Transform::anyChangeCount() when the world last matched the scene
  void markCollider(int slot);
  void markBody(int slot);
  void placeColliders();
  void buildBody(int slot);
  void unbuildBody(int slot);
  void placeStandalone(int slot);
  void removeStandalone(int slot);
  void pushTransforms();
  void moveBody(physics_detail::BodyEntry& entry, const Transform& t);
  void applySettings(physics_detail::BodyEntry& entry);
  // Steps 2 and 4.
  void applyQueuedMotion(float stepSeconds);
  void writeBack();
  // Layers that do not meet: their pairs stay in Bullet's pair cache, as they would, and skip the contact
  // test. Dropping the pairs instead would reorder the cache and, through it, the solver's contacts.
  struct Dispatcher final : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* configuration, const Impl& owner);
    const Impl& world;
  };
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  // The layers of the colliders a Bullet object stands for, as a mask.
  std::uint32_t layersOf(const btCollisionObject& object) const;
  bool ignored(const btBroadphasePair& pair) const;
  void ignoreLayerCollision(int a, int b);
  // Step 5.
  void gatherContacts();
  void dispatch(Engine& engine);

  int colliderSlotOf(const btCollisionObject* object, int childIndex) const;
  Rigidbody* bodyOf(int colliderSlot) const;
  Vector3 velocityAt(int colliderSlot, Vector3 point) const;
  bool stillThere(const physics_detail::TouchingPair& pair) const;
  void addEvents(const physics_detail::Pair& pair, bool wasTouching);

  Engine& engine;
  btDefaultCollisionConfiguration configuration;
  Dispatcher dispatcher{&configuration, *this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::OverlapFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::uint32_t ignoredWith[Layers::kCount] = {};  // per layer, the mask of layers it does not meet
  bool anyIgnored = false;

  std::vector<physics_detail::BodyEntry> bodies;
  std::vector<int> freeBodies;
  std::vector<physics_detail::ColliderEntry> colliders;
  std::vector<const btCollisionObject*> rayCandidates;  // scratch of the ray casts, reused
  std::vector<int> freeColliders;
  std::uint32_t nextSerial = 1;
  std::vector<int> pendingColliders;
  std::vector<int> pendingBodies;
  int liveBodies = 0;
  int liveColliders = 0;

  // Contact bookkeeping, reused every step; the touching lists are sorted by key.
  std::vector<physics_detail::Pair> pairs;
  std::vector<std::pair<std::uint64_t, int>> order;  // (key, index into pairs)
  std::vector<physics_detail::TouchingPair> touching;
  std::vector<physics_detail::TouchingPair> nextTouching;
  std::vector<physics_detail::Event> events;
  std::vector<physics_detail::ContactSample> eventSamples;
};

}  // namespace nm

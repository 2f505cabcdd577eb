// One physics step of a race-sized world: a player car, N traffic cars (each a body with a look-ahead
// trigger volume) and static road segments, as many as hold the traffic at the shipped scenes' density.
// Each step does the game's own per-step work too: every traffic car gets its cruising velocity and is
// moved back to the start of the road when it runs off the end. The same world is stepped through our
// layer and through raw Bullet.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nm {
namespace {

// Segments of this length are laid end to end along z, and their number grows with the traffic.
constexpr float kSegmentLength = 100;
constexpr float kCarsPerKm = 57;  // the shipped scenes' traffic in its window (bench/game's cars/km)
constexpr float kLanes[] = {-7, -3.5f, 3.5f, 7};
constexpr float kTrafficSpeed = 15;
constexpr float kPlayerSpeed = 30;
const Vector3 kCarSize{2, 1.5f, 4.5f};
// The look-ahead volume around a car body, as the traffic cars make it.
const Vector3 kVolumeSize{kCarSize.x * 1.5f, kCarSize.y, kCarSize.z * 4};
// With a 4.5 m car the volume is 18 m long and centred 6.75 m ahead, so it runs from the car's
// rear end (-2.25 m) to 15.75 m in front of its centre.
const Vector3 kVolumeCenter{0, 0, kCarSize.z * 1.5f};

// Where traffic is moved back to the start: the stretch that holds it at kCarsPerKm.
float roadEnd(int trafficCount) { return static_cast<float>(trafficCount) / kCarsPerKm * 1000; }
// The spare segment keeps road under a car that overruns roadEnd before the next step moves it
// back. 40 cars need 701.8 m, which gives 8 segments and the spare.
int roadSegments(int trafficCount) { return static_cast<int>(std::ceil(roadEnd(trafficCount) / kSegmentLength)) + 1; }

// Cars fill rows of four, one per lane. With 40 cars a lane holds 10 at 68.2 m spacing, from z =
// 10 to about 624. Moving back by roadEnd - 10 then leaves 78.2 m between a lane's last and first
// car, so a returning car does not land on another.
Vector3 trafficStart(int i, int count) {
  const int perLane = (count + 3) / 4;
  const float spacing = (roadEnd(count) - 20) / static_cast<float>(perLane);
  return {kLanes[i % 4], kCarSize.y * 0.5f, 10 + spacing * static_cast<float>(i / 4)};
}

// The world built from engine objects and stepped through PhysicsWorld alone, without a whole
// engine frame. Sizes, start positions and speeds match RawWorld; change them in both or the two
// timings stop being comparable.
class LayerWorld {
public:
  explicit LayerWorld(int trafficCount) : roadEnd_(roadEnd(trafficCount)) {
    for (int i = 0; i < roadSegments(trafficCount); ++i) {
      GameObject& road = engine_.create(ObjectDef{
          .name = "Road", .layer = Layers::kAsphalt, .localPosition = {0, -0.5f, kSegmentLength * (static_cast<float>(i) + 0.5f)}});
      road.addComponent<BoxCollider>().setSize({20, 1, kSegmentLength});
    }
    // At x = 0 the player is 2 m wide and the nearest volumes begin 2 m from the centre line, so
    // it passes the inner lanes with 1 m to spare.
    player_ = &makeCar("Player", {0, kCarSize.y * 0.5f, 5}, Layers::kPlayer);
    player_->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    for (int i = 0; i < trafficCount; ++i) {
      Rigidbody& car = makeCar("Traffic", trafficStart(i, trafficCount), Layers::kTrafficCar);
      car.setDrag(1);
      car.setAngularDrag(4);
      car.setMaxAngularVelocity(2.5f);
      car.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
      // As a child of the car, the volume needs no code in step() to follow it.
      GameObject& volume = engine_.create(
          ObjectDef{.name = "TriggerVolume", .layer = Layers::kTrafficCarVolume, .parent = &car.gameObject()});
      auto& trigger = volume.addComponent<BoxCollider>();
      trigger.setTrigger(true);
      trigger.setSize(kVolumeSize);
      trigger.setCenter(kVolumeCenter);
      traffic_.push_back(&car);
    }
    world_ = &PhysicsWorld::of(engine_);
    // Ten steps before the timed loop, so that the cost of first contacts is not measured.
    for (int i = 0; i < 10; ++i) step();
  }

  void step() {
    for (Rigidbody* car : traffic_) drive(*car, kTrafficSpeed);
    drive(*player_, kPlayerSpeed);
    world_->physicsStep(engine_, Engine::kFixedDeltaTime);
  }
  // Comes to kCarsPerKm for any count, since the road's length is derived from the count.
  float carsPerKm() const { return static_cast<float>(traffic_.size()) / (roadEnd_ / 1000); }

private:
  Rigidbody& makeCar(const char* name, Vector3 position, int layer) {
    GameObject& car = engine_.create(ObjectDef{.name = name, .layer = layer, .localPosition = position});
    car.addComponent<BoxCollider>().setSize(kCarSize);
    auto& body = car.addComponent<Rigidbody>();
    body.setMass(1200);
    return body;
  }

  void drive(Rigidbody& car, float speed) const {
    Transform& t = car.transform();
    const Vector3 p = t.position();
    // Subtracting a fixed length instead of setting z to 10 keeps the overshoot, and with it the
    // gaps in the lane: with 40 cars, 702.0 becomes about 10.2.
    if (p.z > roadEnd_) t.setPosition({p.x, p.y, p.z - (roadEnd_ - 10)});
    // The vertical speed is kept so that gravity and road contact still act on the player;
    // sideways drift is cleared on each step.
    car.setVelocity({0, car.velocity().y, speed});
  }

  float roadEnd_;
  Engine engine_;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* player_ = nullptr;
  std::vector<Rigidbody*> traffic_;
};

// The same world made directly of Bullet objects, as the baseline. Bullet holds plain pointers, so
// this class owns the shapes and objects and must keep them alive while they are in world_.
class RawWorld {
public:
  explicit RawWorld(int trafficCount) : roadEnd_(roadEnd(trafficCount)) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // btBoxShape takes half extents: 10, 0.5 and 50 make the same 20 x 1 x 100 box as in
    // LayerWorld.
    roadShape_ = std::make_unique<btBoxShape>(btVector3(10, 0.5f, kSegmentLength * 0.5f));
    carShape_ = std::make_unique<btBoxShape>(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f);
    volumeShape_ = std::make_unique<btBoxShape>(btVector3(kVolumeSize.x, kVolumeSize.y, kVolumeSize.z) * 0.5f);
    for (int i = 0; i < roadSegments(trafficCount); ++i) {
      auto road = std::make_unique<btCollisionObject>();
      road->setCollisionShape(roadShape_.get());
      road->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      road->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                          btVector3(0, -0.5f, kSegmentLength * (static_cast<float>(i) + 0.5f))));
      world_.addCollisionObject(road.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics_.push_back(std::move(road));
    }
    player_ = makeCar({0, kCarSize.y * 0.5f, 5}, btVector3(1, 1, 1), btVector3(0, 1, 0));
    for (int i = 0; i < trafficCount; ++i) {
      const Vector3 p = trafficStart(i, trafficCount);
      btRigidBody* car = makeCar(p, btVector3(1, 0, 1), btVector3(0, 1, 0));
      // Bullet's damping is the share of velocity lost in a second, not a rate: 0.63 leaves 0.37,
      // about what a drag rate of 1 leaves (1/e).
      car->setDamping(0.63f, 0.96f);
      auto volume = std::make_unique<btCollisionObject>();
      volume->setCollisionShape(volumeShape_.get());
      // Overlaps are reported but push nothing, and the volume moves only where step() puts it.
      volume->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
      volume->forceActivationState(DISABLE_DEACTIVATION);
      // A volume always overlaps its own car, so that pair is excluded; otherwise it would add
      // contacts on every step.
      volume->setIgnoreCollisionCheck(car, true);
      car->setIgnoreCollisionCheck(volume.get(), true);
      world_.addCollisionObject(volume.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
      volumes_.push_back(std::move(volume));
      // traffic_ and volumes_ must grow together: step() pairs them by index.
      traffic_.push_back(car);
    }
    for (int i = 0; i < 10; ++i) step();
  }

  // Members are destroyed in reverse order, so the bodies and volumes would be freed before
  // world_, whose destructor still visits the objects it holds. They are taken out first.
  ~RawWorld() {
    for (auto& v : volumes_) world_.removeCollisionObject(v.get());
    for (auto& s : statics_) world_.removeCollisionObject(s.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void step() {
    for (std::size_t i = 0; i < traffic_.size(); ++i) {
      btRigidBody* car = traffic_[i];
      drive(*car, kTrafficSpeed);
      btTransform volume = car->getWorldTransform();
      // Applying the car's transform to the offset turns it with the car's yaw: an unturned car at
      // z = 100 has its volume centred at 106.75. This follows drive(), so a car moved back takes
      // its volume along.
      volume.setOrigin(volume(btVector3(kVolumeCenter.x, kVolumeCenter.y, kVolumeCenter.z)));
      volumes_[i]->setWorldTransform(volume);
    }
    drive(*player_, kPlayerSpeed);
    // Zero substeps makes Bullet take exactly one step of the given length, with no interpolation.
    world_.stepSimulation(Engine::kFixedDeltaTime, 0, Engine::kFixedDeltaTime);
    // Reading the contacts, as any user of the step must.
    int touching = 0;
    // Manifolds also keep points that are close but apart, hence the 5 mm limit on distance.
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) touching += m->getContactPoint(j).getDistance() <= 0.005f;
    }
    // Nothing else uses the sum, so without this the compiler could drop the loop.
    benchmark::DoNotOptimize(touching);
  }

private:
  btRigidBody* makeCar(Vector3 p, btVector3 linearFactor, btVector3 angularFactor) {
    btVector3 inertia;
    carShape_->calculateLocalInertia(1200, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, carShape_.get(), inertia);
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    // There is no motion state to supply a pose, and addRigidBody computes the broadphase box from
    // this one, so it is set first.
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    body->setLinearFactor(linearFactor);
    body->setAngularFactor(angularFactor);
    world_.addRigidBody(body.get());
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  void drive(btRigidBody& car, float speed) const {
    btTransform t = car.getWorldTransform();
    if (t.getOrigin().z() > roadEnd_) {
      t.getOrigin().setZ(t.getOrigin().z() - (roadEnd_ - 10));
      car.setWorldTransform(t);
    }
    car.setLinearVelocity(btVector3(0, car.getLinearVelocity().y(), speed));
    // A sleeping body would ignore its new velocity.
    car.activate(true);
  }

  float roadEnd_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  // Built from the four members above, so it must stay declared after them.
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::unique_ptr<btBoxShape> roadShape_, carShape_, volumeShape_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btCollisionObject>> volumes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* player_ = nullptr;
  std::vector<btRigidBody*> traffic_;
};

void BM_PhysicsStep_NearMissLayer(benchmark::State& state) {
  LayerWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.step();
  state.counters["cars/km"] = world.carsPerKm();
}

void BM_PhysicsStep_RawBullet(benchmark::State& state) {
  RawWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.step();
}

// Both benchmarks take the same counts so that rows compare directly: 40, 160 and 640 cars mean
// about 0.7, 2.8 and 11.2 km of road at equal density.
BENCHMARK(BM_PhysicsStep_NearMissLayer)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_RawBullet)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nm

BENCHMARK_MAIN();

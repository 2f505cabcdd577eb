// A scene loaded after others runs as it runs when it is the first: the physics world it gets holds
// nothing of the scenes before, so a race played late in a session drives again in a new engine.

#include <gtest/gtest.h>

#include <optional>

#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace nm::app {
namespace {

struct Pose {
  Vector3 position;
  Quaternion rotation;
};

constexpr int kRubble = 1;
constexpr int kDrop = 2;

GameObject& box(Engine& engine, GameObject* parent, Vector3 at, Vector3 size) {
  GameObject& object = engine.create(ObjectDef{.name = "box", .parent = parent, .localPosition = at});
  object.addComponent<BoxCollider>().setSize(size);
  return object;
}

// Many loose bodies, which leave free slots behind when the scene goes.
void buildRubble(Engine& engine) {
  box(engine, nullptr, {0, -0.5f, 0}, {40, 1, 40});
  for (int i = 0; i < 24; ++i) {
    GameObject& loose = box(engine, nullptr, {static_cast<float>(i % 6) * 1.5f, 1 + static_cast<float>(i / 6), 0}, {1, 1, 1});
    loose.addComponent<Rigidbody>();
  }
}

// A body of several boxes, like a car's, dropped tilted on the ground.
void buildDrop(Engine& engine) {
  box(engine, nullptr, {0, -0.5f, 0}, {40, 1, 40});
  GameObject& car = engine.create(ObjectDef{.name = "car", .localPosition = {0, 1.5f, 0}, .localEulerAngles = {12, 30, 7}});
  car.addComponent<Rigidbody>();
  box(engine, &car, {0, 0, 0}, {1.8f, 0.5f, 4});
  box(engine, &car, {0, 0.5f, -0.4f}, {1.4f, 0.5f, 2});
  box(engine, &car, {0.6f, -0.3f, 1.4f}, {0.4f, 0.4f, 0.4f});
  box(engine, &car, {-0.6f, -0.3f, -1.4f}, {0.4f, 0.4f, 0.4f});
}

// The car's pose after it has settled, with the drop loaded after `before` (none: first).
Pose droppedCar(std::optional<int> before) {
  freshPhysicsAtSceneLoads();
  Engine engine;
  engine.scenes().add(kRubble, "rubble", &buildRubble);
  engine.scenes().add(kDrop, "drop", &buildDrop);
  if (before) {
    engine.loadScene(*before);
    for (int frame = 0; frame < 60; ++frame) engine.step(Engine::kFixedDeltaTime);
  }
  engine.loadScene(kDrop);
  for (int frame = 0; frame < 150; ++frame) engine.step(Engine::kFixedDeltaTime);
  const Transform& car = engine.find("car")->transform();
  return Pose{car.position(), car.rotation()};
}

TEST(SceneLoads, ASceneLoadedAfterAnotherRunsAsItRunsFirst) {
  const Pose first = droppedCar(std::nullopt);
  const Pose afterRubble = droppedCar(kRubble);
  const Pose again = droppedCar(kDrop);
  for (const Pose* later : {&afterRubble, &again}) {
    EXPECT_EQ(later->position, first.position);
    EXPECT_EQ(later->rotation.x, first.rotation.x);
    EXPECT_EQ(later->rotation.y, first.rotation.y);
    EXPECT_EQ(later->rotation.z, first.rotation.z);
    EXPECT_EQ(later->rotation.w, first.rotation.w);
  }
  EXPECT_GT(first.position.y, 0.1f) << "the car came to rest on the ground";
  EXPECT_LT(first.position.y, 1.0f);
}

}  // namespace
}  // namespace nm::app

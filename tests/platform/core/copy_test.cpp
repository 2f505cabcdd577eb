/*
 * Checks what instantiating an asset yields: a renamed hierarchy whose handles point into the copy
 * wherever their target was copied too, and whose components wake once all of it exists. Recorders
 * write their callbacks into a journal that is compared as a whole, so a missing, extra or
 * reordered call fails the test.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "recorder.h"

namespace nm::test {
namespace {

struct Wheel : Component {};

struct Car : Component {
  Handle<GameObject> body;        // inside the copied hierarchy: remapped
  Handle<Wheel> wheel;            // inside: remapped
  Handle<GameObject> road;        // outside: kept
  std::vector<Handle<Wheel>> all; // containers of handles remap too
  int speed = 0;
};

TEST(EngineCopy, CopyIsNamedCloneAndRemapsInternalReferences) {
  Engine engine;
  GameObject& road = engine.createObject("Road");
  GameObject& asset = engine.createAsset("2-BMW");
  GameObject& body = engine.createObject("Body", &asset);
  GameObject& wheelObject = engine.createObject("Wheel", &body);
  Wheel& wheel = wheelObject.addComponent<Wheel>();
  Car& car = asset.addComponent<Car>();
  car.body = body;
  car.wheel = wheel;
  car.road = road;
  car.all = {wheel};
  car.speed = 42;

  GameObject& copy = engine.instantiate(asset);
  EXPECT_EQ(copy.name(), "2-BMW(Clone)");
  EXPECT_EQ(copy.transform().child(0).gameObject().name(), "Body");
  Car* copied = copy.getComponent<Car>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->speed, 42);
  EXPECT_EQ(copied->body.get(), &copy.transform().child(0).gameObject());
  EXPECT_EQ(copied->wheel.get(), copy.getComponentInChildren<Wheel>());
  // Rules out a plain member-wise copy, which would leave the handle on the asset's wheel while
  // the name and speed still looked right.
  EXPECT_NE(copied->wheel.get(), &wheel);
  EXPECT_EQ(copied->all.at(0).get(), copied->wheel.get());
  EXPECT_EQ(copied->road.get(), &road);
  // The asset itself stays untouched and is never found as a scene object.
  EXPECT_EQ(car.wheel.get(), &wheel);
  EXPECT_EQ(engine.findObjectsOfType<Car>().size(), 1u);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_FALSE(asset.activeInHierarchy());
}

TEST(EngineCopy, CopiedComponentsWakeInOrderAfterTheWholeCopyExists) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& original = engine.createAsset("root");
  original.addComponent<Recorder>(&journal, "root");
  GameObject& child = engine.createObject("child", &original);
  child.addComponent<Recorder>(&journal, "child");
  EXPECT_TRUE(journal.empty());  // assets never wake

  GameObject& copy = engine.instantiate(original, Vector3{1, 2, 3}, Quaternion::identity());
  EXPECT_EQ(journal, (Journal{"root.awake", "root.onEnable", "child.awake", "child.onEnable"}));
  EXPECT_EQ(copy.transform().position(), (Vector3{1, 2, 3}));
  // Copying a copy adds a second suffix. The four recorders counted next are two in each of the
  // two copies; the asset's own two are left out.
  engine.instantiate(copy);
  EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 4u);
  EXPECT_NE(engine.find("root(Clone)(Clone)"), nullptr);
}

// The calls nest: closing the build wakes the spawner, its awake copies the asset, and the copy
// runs awake and onEnable inside that call. The spawner's onEnable must still wait until its own
// awake has returned, and the other object waits for both.
TEST(EngineCopy, AnAwakeThatCopiesAnObjectIsNotEnabledBeforeItsAwakeReturns) {
  struct Spawner : Component {
    Journal* journal;
    Handle<GameObject> original;
    explicit Spawner(Journal* j) : journal(j) {}
    void awake() override {
      journal->push_back("spawner.awake");
      engine().instantiate(*original);
      journal->push_back("spawner.awake done");
    }
    void onEnable() override { journal->push_back("spawner.onEnable"); }
  };
  Journal journal;
  Engine engine;
  GameObject& original = engine.createAsset("copied");
  original.addComponent<Recorder>(&journal, "copy");
  {
    // Holds waking back until the scope closes, so that original is set before awake dereferences
    // it. Without it addComponent would wake the spawner at once, with an empty handle.
    Engine::SceneBuild build(engine);
    engine.createObject("spawner").addComponent<Spawner>(&journal).original = original;
    engine.createObject("other").addComponent<Recorder>(&journal, "other");
  }
  EXPECT_EQ(journal, (Journal{"spawner.awake", "copy.awake", "copy.onEnable", "spawner.awake done",
                              "spawner.onEnable", "other.awake", "other.onEnable"}));
}

}  // namespace
}  // namespace nm::test

/*
 * Drives small scenes through creation, frames, activation and destruction, and checks which
 * callbacks run and when. Recorders append each callback to a journal that is compared in full, so
 * order matters as much as presence; a test clears it to look at one phase alone. Waking happens
 * at creation or when a build scope closes, start waits for a step, and destruction is asked for
 * at once but carried out by a later step or by the engine's teardown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "recorder.h"

namespace nm::test {
namespace {

constexpr float kFrame = 0.02f;

TEST(EngineLifecycle, CallbackOrderAtCreationAndAcrossFrames) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& object = engine.createObject("car");
  object.addComponent<Recorder>(&journal, "a");
  object.addComponent<Recorder>(&journal, "b");
  EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));

  journal.clear();
  // The first step also runs start. Each phase goes through both components before the next phase
  // begins, so b.start comes before a.fixedUpdate.
  engine.step(kFrame);
  EXPECT_EQ(journal, (Journal{"a.start", "b.start", "a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update",
                              "a.lateUpdate", "b.lateUpdate"}));

  journal.clear();
  object.setActive(false);
  // Leaves no trace in the journal, since an inactive object gets no frame callbacks. Activating
  // it again brings onEnable but no second awake.
  engine.step(kFrame);
  object.setActive(true);
  EXPECT_EQ(journal, (Journal{"a.onDisable", "b.onDisable", "a.onEnable", "b.onEnable"}));
}

TEST(EngineLifecycle, SceneBuildWakesOnlyOnceFieldsAreSet) {
  struct Reader : Component {
    int configured = 0;
    int seenAtAwake = -1;
    void awake() override { seenAtAwake = configured; }
  };
  Engine engine;
  Reader* reader;
  {
    // Components added while this is in scope stay asleep, which leaves time to fill in their
    // fields. Outside such a scope addComponent wakes them before it returns, and awake would read
    // 0 here instead of 7.
    Engine::SceneBuild build(engine);
    reader = &engine.createObject("x").addComponent<Reader>();
    reader->configured = 7;
    EXPECT_EQ(reader->seenAtAwake, -1);
  }
  EXPECT_EQ(reader->seenAtAwake, 7);
}

TEST(EngineLifecycle, InactiveObjectsWakeWhenFirstActivated) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& parent = engine.create({.name = "parent", .active = false});
  // The child's own flag is on, but it counts as inactive because its parent is, so its component
  // neither wakes nor starts until the parent is activated.
  GameObject& child = engine.createObject("child", &parent);
  child.addComponent<Recorder>(&journal, "c");
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  engine.step(kFrame);
  EXPECT_TRUE(journal.empty());
  parent.setActive(true);
  EXPECT_EQ(journal, (Journal{"c.awake", "c.onEnable"}));
}

TEST(EngineLifecycle, DisabledComponentWakesButIsNotUpdated) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& object = engine.createObject("o");
  Recorder* recorder;
  {
    // Lets the component be disabled before it wakes; otherwise onEnable would already have run.
    // Being disabled holds back onEnable, start and the updates, but not awake.
    Engine::SceneBuild build(engine);
    recorder = &object.addComponent<Recorder>(&journal, "r");
    recorder->setEnabled(false);
  }
  Recorder& r = *recorder;
  engine.step(kFrame);
  EXPECT_EQ(journal, (Journal{"r.awake"}));
  r.setEnabled(true);
  engine.step(kFrame);
  EXPECT_EQ(journal, (Journal{"r.awake", "r.onEnable", "r.start", "r.fixedUpdate", "r.update", "r.lateUpdate"}));
}

TEST(EngineLifecycle, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  GameObject& child = engine.createObject("child", &parent);
  child.addComponent<Recorder>(&journal, "c");
  Handle<GameObject> parentHandle = parent;
  Handle<GameObject> childHandle = child;
  Handle<Recorder> recorder = child.getComponent<Recorder>();
  engine.step(kFrame);
  journal.clear();

  // Only marks the object: handles still resolve and no callback has run until the next step,
  // which takes the child along with its parent.
  engine.destroy(parent);
  EXPECT_TRUE(parentHandle);
  EXPECT_EQ(journal, Journal{});
  EXPECT_EQ(engine.find("parent"), nullptr);  // already gone for lookups
  engine.step(kFrame);
  EXPECT_EQ(journal, (Journal{"c.onDisable", "c.onDestroy"}));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(recorder);
  // Using an empty handle throws instead of touching the destroyed component.
  EXPECT_THROW(recorder->update(), MissingReferenceError);
  EXPECT_TRUE(engine.rootObjects().empty());
}

TEST(EngineLifecycle, DestroyingOneComponentKeepsTheObject) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& object = engine.createObject("o");
  Recorder& a = object.addComponent<Recorder>(&journal, "a");
  object.addComponent<Recorder>(&journal, "b");
  engine.step(kFrame);
  engine.destroy(a);
  engine.step(kFrame);
  // The step before this carried out the removal, so its callbacks are dropped and the next one
  // shows a plain frame with b alone.
  journal.clear();
  engine.step(kFrame);
  EXPECT_EQ(journal, (Journal{"b.fixedUpdate", "b.update", "b.lateUpdate"}));
  EXPECT_EQ(object.components().size(), 1u);
}

TEST(EngineLifecycle, ExceptionInOneComponentDoesNotStopTheNext) {
  struct Thrower : Component {
    void update() override { throw std::runtime_error("boom"); }
  };
  struct Empty : Component {
    Handle<GameObject> target;
    // The target is never assigned, so the dereference itself throws and setName is not reached.
    void update() override { target->setName("never"); }
  };
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& object = engine.createObject("o");
  object.addComponent<Thrower>();
  object.addComponent<Empty>();
  object.addComponent<Recorder>(&journal, "r");
  // In place before the step so that it catches the errors logged there. Each component's
  // exception is caught and logged by itself, which is why the recorder, added last, still gets
  // its update.
  LogCapture log;
  engine.step(kFrame);
  EXPECT_TRUE(log.containsError("failed in update: boom"));
  EXPECT_TRUE(log.containsError("Thrower"));
  EXPECT_TRUE(log.containsError("reference is empty"));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "r.update"), journal.end());
}

TEST(EngineLifecycle, MessagesReachDeclaringComponentsAndBroadcastReachesChildren) {
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  GameObject& root = engine.createObject("root");
  GameObject& child = engine.createObject("child", &root);
  GameObject& hidden = engine.create({.name = "hidden", .active = false, .parent = &root});
  root.addComponent<Recorder>(&journal, "root");
  child.addComponent<Recorder>(&journal, "child");
  hidden.addComponent<Recorder>(&journal, "hidden");
  journal.clear();

  // Goes to the components of this object alone, and returns whether one of them took the message.
  // A broadcast goes on to the children but passes over the inactive one.
  EXPECT_TRUE(root.sendMessage("Ping"));
  EXPECT_EQ(journal, Journal{"root.Ping"});
  journal.clear();
  EXPECT_TRUE(root.broadcastMessage("Ping"));
  EXPECT_EQ(journal, (Journal{"root.Ping", "child.Ping"}));
  EXPECT_FALSE(root.sendMessage("Nobody"));
}

TEST(EngineLifecycle, LookupOnObjectAncestorsDescendantsAndScene) {
  struct Marker : Component {};
  Engine engine;
  GameObject& root = engine.createObject("root");
  GameObject& mid = engine.createObject("mid", &root);
  GameObject& leaf = engine.create({.name = "leaf", .tag = "Player", .parent = &mid});
  Marker& m = leaf.addComponent<Marker>();
  EXPECT_EQ(root.getComponentInChildren<Marker>(), &m);
  // Both searches include the object they start from. From mid the search goes upwards only, so it
  // misses the marker on leaf below it.
  EXPECT_EQ(leaf.getComponentInParent<Marker>(), &m);
  EXPECT_EQ(mid.getComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(engine.findObjectOfType<Marker>(), &m);
  EXPECT_EQ(engine.find("root/mid/leaf"), &leaf);
  EXPECT_EQ(engine.findWithTag("Player"), &leaf);
  EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());

  // Switches off leaf as well, through its parent. Component and scene lookups then skip it unless
  // told to include inactive objects.
  mid.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m);
  EXPECT_EQ(engine.findObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.find("leaf"), nullptr);
  EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());  // inactive children count
  EXPECT_THROW(root.transform().child(3), std::out_of_range);
}

TEST(EngineLifecycle, HierarchyKeepsWorldPoseAndSiblingOrder) {
  Engine engine;
  GameObject& a = engine.create({.name = "a", .localPosition = {10, 0, 0}, .localEulerAngles = {0, 90, 0}});
  GameObject& b = engine.create({.name = "b", .localPosition = {0, 0, 5}});
  GameObject& c = engine.createObject("c");
  // Attaching keeps b at world (0, 0, 5) although the new parent is turned by 90 degrees and sits
  // at x = 10; its local position is what changes.
  b.transform().setParent(&a.transform());
  const Vector3 p = b.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  c.transform().setParent(&a.transform());
  // c was attached after b, so moving it to index 0 pushes b to 1.
  c.transform().setSiblingIndex(0);
  EXPECT_EQ(&a.transform().child(0), &c.transform());
  EXPECT_EQ(b.transform().siblingIndex(), 1);
  // Children follow their parent: a moves by -10 along x, which takes b from x = 0 to -10.
  a.transform().setPosition({0, 0, 0});
  EXPECT_NEAR(b.transform().position().x, -10, 1e-4);
}

TEST(EngineLifecycle, TeardownGivesPendingDestroysTheirLastCallbacks) {
  Journal journal;
  {
    // Lives in an inner block so that its destructor runs before the journal is checked. No step
    // follows the destroy calls, so teardown has to deliver the callbacks still due.
    Engine engine;
    GameObject& doomed = engine.createObject("doomed");
    doomed.addComponent<Recorder>(&journal, "d");
    engine.createObject("child", &engine.createObject("parent")).addComponent<Recorder>(&journal, "c");
    engine.destroy(doomed);
    engine.destroy(*engine.find("child"));
    journal.clear();
  }
  EXPECT_EQ(journal, (Journal{"d.onDisable", "d.onDestroy", "c.onDisable", "c.onDestroy"}));
}

TEST(EngineLifecycle, SystemsMadeOnFirstUseDuringAFrameJoinSafely) {
  struct Late : EngineSystem {
    int frames = 0;
    void frameEnded(Engine&) override { ++frames; }
  };
  struct Maker : EngineSystem {
    void updatesDone(Engine& e) override {
      // Stops as soon as the lookup finds the new system, so one is enough if it can be seen right
      // after being added. The limit of 20 keeps a failing lookup from looping for ever.
      for (int i = 0; i < 20 && !e.system<Late>(); ++i) e.addSystem<Late>();
    }
  };
  Engine engine;
  engine.addSystem<Maker>();
  engine.step(kFrame);
  engine.step(kFrame);
  ASSERT_NE(engine.system<Late>(), nullptr);
  // Two steps give two calls, so a system added in the middle of a frame already gets the end of
  // that same frame.
  EXPECT_EQ(engine.system<Late>()->frames, 2);
}

}  // namespace
}  // namespace nm::test

/*
 * Checks how the engine replaces one scene with another. The fixture registers two small scenes,
 * and the tests request loads by name, number or asynchronously, then step the engine, because a
 * requested load takes effect only while frames run. Results are read from the scene name, object
 * lookups, the journal and the frame in which the new scene woke.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "recorder.h"

namespace nm::test {
namespace {

struct FrameOfAwake : Component {
  std::uint64_t* frame;
  explicit FrameOfAwake(std::uint64_t* f) : frame(f) {}
  void awake() override { *frame = engine().frameCount(); }
};

class EngineScenes : public ::testing::Test {
protected:
  void SetUp() override {
    engine.scenes().add(0, "MainMenu", [](Engine& e) { e.createObject("Menu"); });
    engine.scenes().add(1, "Race", [this](Engine& e) { e.createObject("Road").addComponent<FrameOfAwake>(&awakeFrame); });
  }
  Journal journal;  // outlives the engine, whose teardown still reports
  Engine engine;
  std::uint64_t awakeFrame = 0;
};

TEST_F(EngineScenes, SynchronousLoadSwapsAtTheEndOfTheFrame) {
  engine.loadScene("MainMenu");
  EXPECT_EQ(engine.sceneName(), "");
  engine.step(0.02f);
  EXPECT_EQ(engine.sceneName(), "MainMenu");
  EXPECT_EQ(engine.sceneBuildIndex(), 0);
  EXPECT_NE(engine.find("Menu"), nullptr);
}

TEST_F(EngineScenes, AsynchronousLoadWakesTheNewSceneInALaterFrame) {
  engine.loadScene(0);
  engine.step(0.02f);
  // The caller added below first updates in the next step, so the load is requested in the frame
  // after the current count.
  const std::uint64_t callFrame = engine.frameCount() + 1;
  std::shared_ptr<const AsyncLoad> load;
  struct Caller : Component {
    std::shared_ptr<const AsyncLoad>* out;
    explicit Caller(std::shared_ptr<const AsyncLoad>* o) : out(o) {}
    void update() override {
      // The handle doubles as a flag: once it is set, later updates do not request the scene
      // again.
      if (!*out) *out = engine().loadSceneAsync(1);
    }
  };
  engine.find("Menu")->addComponent<Caller>(&load);
  std::vector<float> progress;
  // Five frames bound the wait, so a load that never finishes fails the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 5 && !(load && load->done); ++i) {
    engine.step(0.02f);
    if (load) progress.push_back(load->progress);
  }
  // A non-null handle also means at least one progress sample was stored, which front() and back()
  // below rely on.
  ASSERT_TRUE(load && load->done);
  EXPECT_GT(awakeFrame, callFrame);
  EXPECT_EQ(engine.sceneName(), "Race");
  EXPECT_EQ(engine.find("Menu"), nullptr);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LT(progress.front(), 1.0f);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(EngineScenes, KeptObjectsSurviveALoadAndTimeSinceLoadRestarts) {
  GameObject& manager = engine.createObject("ADManager");
  engine.createObject("Child", &manager).addComponent<Recorder>(&journal, "kept");
  // Only the parent is marked. The child's recorder shows that its descendants are kept with it.
  engine.keepAcrossLoads(manager);
  GameObject& dropped = engine.createObject("Dropped");
  dropped.addComponent<Recorder>(&journal, "dropped");
  for (int i = 0; i < 10; ++i) engine.step(0.1f);
  // Drops the entries from creation and the first ten frames, leaving only what the load causes.
  journal.clear();
  engine.loadScene(1);
  engine.step(0.1f);
  EXPECT_NE(engine.find("ADManager/Child"), nullptr);
  EXPECT_EQ(engine.find("Dropped"), nullptr);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "dropped.onDestroy"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "kept.onDestroy"), journal.end());
  // The clock had reached about 1 s (10 × 0.1) before the load. The swap comes at the end of the
  // frame, so none of that frame's 0.1 s counts for the new scene.
  EXPECT_NEAR(engine.timeSinceLevelLoad(), 0, 1e-6);
}

TEST_F(EngineScenes, UnknownScenesAreLoggedAndIgnored) {
  LogCapture log;
  engine.loadScene(42);
  engine.loadScene("Nowhere");
  auto load = engine.loadSceneAsync(7);
  engine.step(0.02f);
  EXPECT_TRUE(log.containsError("no scene with build number 42"));
  EXPECT_TRUE(log.containsError("no scene named \"Nowhere\""));
  // A refused load still returns a handle, already finished, so code polling done does not wait
  // forever.
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine.sceneName(), "");
}

}  // namespace
}  // namespace nm::test

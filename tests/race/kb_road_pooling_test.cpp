/*
 * Checks how a pool of road segments is built and kept in front of the camera. The fixture makes
 * models with boxes of known length, then a pool object that lays its chain as soon as it is
 * activated, so models and camera have to exist before makePool is called. Building is checked
 * straight after makePool, while movement needs an engine step after the camera has been placed.
 * Most results are read as the z positions of the segments, and failures through the error log.
 */
#include "race/kb_road_pooling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/layers.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "race/race_world_fixture.h"
#include "race/road_models.h"

namespace nm {
namespace {

class KB_RoadPoolingTest : public testing::RaceWorldTest {
protected:
  // A scene object with a renderer whose box reaches from z to z + length.
  GameObject& segment(float length, GameObject* parent = nullptr, int layer = Layers::kDefault) {
    GameObject& object = engine_.create(ObjectDef{.name = "Segment", .layer = layer, .parent = parent});
    // The box is centred at length / 2 with a half extent of length / 2, so a length of 100 spans
    // 0 to 100 from the object's origin. Across x it spans -5 to 5.
    object.addComponent<MeshFilter>(
        std::make_shared<const Mesh>(Mesh{"box", Bounds{{0, 0, length / 2}, {5, 0.1f, length / 2}}}));
    object.addComponent<MeshRenderer>();
    return object;
  }

  KB_RoadPooling& makePool(std::vector<GameObject*> models, int amount, bool animate) {
    // Created inactive so that the component does not start before its fields are filled;
    // setActive(true) at the end triggers the build.
    GameObject& object = engine_.create(ObjectDef{.name = "Road Pool", .active = false});
    KB_RoadPooling& pool = object.addComponent<KB_RoadPooling>();
    for (GameObject* model : models) pool.roadObjects.push_back(RoadObjects{model});
    pool.roadAmountInPool = amount;
    pool.animateNow = animate;
    pool.asphaltLayer = LayerMask::maskOf(Layers::kAsphalt);
    object.setActive(true);
    return pool;
  }

  static std::vector<float> chainZ(const KB_RoadPooling& pool) {
    // Values stay in the order of pool.roads, not sorted by z, so a moved segment shows up as a
    // changed number in its own slot.
    std::vector<float> z;
    for (const auto& road : pool.roads) z.push_back(road->transform().position().z);
    return z;
  }
};

TEST_F(KB_RoadPoolingTest, LaysTheChainEndToEndInRoundRobinOrder) {
  struct Case {
    float first;
    float second;
    std::vector<float> z;
  };
  // Two models with an amount of 3 give six segments. For lengths 100 and 50 the steps alternate:
  // 0, then 100 after the first model, 150 after the second, 250, 300, 400.
  const std::vector<Case> cases = {
      {100, 100, {0, 100, 200, 300, 400, 500}},
      // Each segment is placed by the length of the model before it.
      {100, 50, {0, 100, 150, 250, 300, 400}},
  };
  for (const Case& c : cases) {
    makeMainCamera();
    GameObject& a = segment(c.first);
    GameObject& b = segment(c.second);
    KB_RoadPooling& pool = makePool({&a, &b}, 3, false);
    EXPECT_EQ(pool.roadLength, (std::vector<float>{c.first, c.second}));
    EXPECT_EQ(chainZ(pool), c.z);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(pool.index, 0);
    const Transform* allRoads = pool.roads.front()->transform().parent();
    ASSERT_NE(allRoads, nullptr);
    EXPECT_EQ(allRoads->gameObject().name(), "All Roads");
    EXPECT_TRUE(pool.roads[1]->transform().isChildOf(*allRoads));
  }
}

TEST_F(KB_RoadPoolingTest, MovesASegmentAheadOnceTheCameraIsTwoLengthsPastIt) {
  GameObject& camera = makeMainCamera();
  KB_RoadPooling& pool = makePool({&segment(100), &segment(100)}, 3, true);

  // Two lengths are 200, and segment 0 stands at 0. The limit itself does not trigger a move; the
  // camera has to be beyond it.
  camera.transform().setPosition({0, 0, 200});
  engine_.step(0.02f);
  EXPECT_EQ(chainZ(pool), (std::vector<float>{0, 100, 200, 300, 400, 500}));

  // Now segment 0 goes behind the last one: 500 + 100 = 600.
  camera.transform().setPosition({0, 0, 200.5f});
  engine_.step(0.02f);
  EXPECT_EQ(chainZ(pool), (std::vector<float>{600, 100, 200, 300, 400, 500}));

  // Segment 1 is 250 behind the camera and follows to 600 + 100 = 700. Segment 2 is just 150
  // behind and stays.
  camera.transform().setPosition({0, 0, 350});
  engine_.step(0.02f);
  EXPECT_EQ(chainZ(pool), (std::vector<float>{600, 700, 200, 300, 400, 500}));
  EXPECT_EQ(pool.index, 0);
}

TEST_F(KB_RoadPoolingTest, NothingMovesWhileAnimateNowIsClear) {
  GameObject& camera = makeMainCamera();
  KB_RoadPooling& pool = makePool({&segment(100), &segment(100)}, 3, false);
  // Far beyond the 200 at which an animated pool would start moving segments.
  camera.transform().setPosition({0, 0, 5000});
  engine_.step(0.02f);
  EXPECT_EQ(chainZ(pool), (std::vector<float>{0, 100, 200, 300, 400, 500}));
}

TEST_F(KB_RoadPoolingTest, OnlyAsphaltLayerPartsCountTowardsTheLength) {
  struct Case {
    int longerPartLayer;
    float length;
  };
  // The model's own box is 50 long on the default layer, and its child is 80 long, so the result
  // shows whether the child was measured.
  const std::vector<Case> cases = {
      {Layers::kAsphalt, 80},
      {Layers::kBarrier, 50},  // measured by the model's own renderer alone
      {Layers::kDefault, 50},
  };
  makeMainCamera();
  for (const Case& c : cases) {
    GameObject& model = segment(50);
    segment(80, &model, c.longerPartLayer);
    KB_RoadPooling& pool = makePool({&model}, 1, false);
    EXPECT_FLOAT_EQ(pool.roadLength.at(0), c.length) << "layer " << c.longerPartLayer;
  }
}

TEST_F(KB_RoadPoolingTest, MeasuresTheModelAtTheOriginWhereverItStands) {
  makeMainCamera();
  GameObject& model = segment(60);
  // Turned by 90 degrees, the box would measure 10 along z, its width, instead of 60. The expected
  // length therefore needs the rotation taken out as well as the offset.
  model.transform().setPositionAndRotation({3, 0, 900}, Quaternion::euler(0, 90, 0));
  KB_RoadPooling& pool = makePool({&model}, 2, false);
  EXPECT_FLOAT_EQ(pool.roadLength.at(0), 60);
  // Segment 0 keeps the model's pose; the next one is laid on the centre line.
  EXPECT_EQ(pool.roads[0]->transform().position(), (Vector3{3, 0, 900}));
  EXPECT_EQ(pool.roads[1]->transform().position(), (Vector3{0, 0, 960}));
}

TEST_F(KB_RoadPoolingTest, MissingPiecesAreLoggedAndBuildNothing) {
  GameObject& model = segment(100);
  // A missing camera does not stop the build: both segments exist, and the step with animateNow
  // set must get by without a camera.
  KB_RoadPooling& noCamera = makePool({&model}, 2, true);
  EXPECT_TRUE(log_.containsError("no main camera"));
  engine_.step(0.02f);
  EXPECT_EQ(noCamera.roads.size(), 2u);

  // Emptied so that the next checks cannot match messages from the first half.
  log_.clear();
  makeMainCamera();
  KB_RoadPooling& noModel = makePool({nullptr}, 2, true);
  EXPECT_TRUE(log_.containsError("no road is built"));
  engine_.step(0.02f);
  EXPECT_TRUE(noModel.roads.empty());
  // An index without a model yields length 0 and a logged error.
  EXPECT_FLOAT_EQ(noModel.GetRoadLength(5), 0);
  EXPECT_TRUE(log_.containsError("no road model at index 5"));
}

TEST_F(KB_RoadPoolingTest, ContentBuildsTheConfiguredChain) {
  makeMainCamera();
  const RoadContent content = loadRoadContent();
  // With no models the length loop below would pass without checking anything.
  ASSERT_FALSE(content.models.empty());
  KB_RoadPooling& pool = buildRoadPool(engine_, true);
  ASSERT_EQ(pool.roads.size(), content.models.size() * static_cast<std::size_t>(content.roadAmountInPool));
  for (std::size_t i = 0; i < content.models.size(); ++i) {
    EXPECT_FLOAT_EQ(pool.roadLength[i], content.models[i].length) << content.models[i].name;
  }
  EXPECT_FLOAT_EQ(pool.roads.front()->transform().position().z, content.startZ);
  EXPECT_FALSE(log_.containsError(""));
}

}  // namespace
}  // namespace nm

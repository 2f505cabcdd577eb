/*
 * Covers changing a car's parts: fitting wheel models, measuring their size, setting up axles, and
 * finding wheels and lights among the car's children. Wheel models are made as assets and the
 * controller places copies of them under the stock wheels, so the tests look at the children of
 * the stock object. Replacing a wheel is checked after an engine step, which lets the removal of
 * the earlier copy finish.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/dv_camera_anchors.h"
#include "platform/vehicle/dv_settings.h"
#include "platform/vehicle/test_car.h"

namespace nm {
namespace {

using testing::makeCar;

// Builds a model with a renderer and a mesh whose bounds are a centre and half sizes. A diameter
// of 0.7 gives 0.35 on y and z, which is the extent expected back from MaxBoundsExtent.
GameObject& makeWheelModel(Engine& engine, float diameter) {
  GameObject& wheel = engine.createAsset("Rim");
  wheel.addComponent<MeshFilter>(std::make_shared<Mesh>(Mesh{"rim", {{0, 0, 0}, {0.15f, diameter / 2, diameter / 2}}}));
  wheel.addComponent<MeshRenderer>();
  return wheel;
}

TEST(DV_CarController, ChangeWheelsHidesTheStockWheelButItsCalipersAndFitsACopy) {
  Engine engine;
  DV_CarController& car = makeCar(engine, {0, 1, 0});
  GameObject& stock = *car.frontLeftWheelCollider->wheelModel;
  stock.addComponent<MeshRenderer>();
  GameObject& spoke = engine.create(ObjectDef{.name = "Spoke", .parent = &stock});
  GameObject& caliper = engine.create(ObjectDef{.name = "Caliper", .tag = "caliper", .parent = &stock});
  GameObject& rim = makeWheelModel(engine, 0.7f);

  car.ChangeWheels(rim);
  // The renderer is switched off rather than the object, because the caliper and the fitted wheel
  // are children of the stock wheel and would vanish with an inactive parent.
  EXPECT_FALSE(stock.getComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(spoke.activeSelf());
  EXPECT_TRUE(caliper.activeSelf());
  Transform* fitted = stock.transform().find("Rim(Clone)");
  ASSERT_NE(fitted, nullptr);
  EXPECT_TRUE(fitted->gameObject().activeInHierarchy());
  EXPECT_EQ(fitted->position(), stock.transform().position());

  // Fits the same model again; without removal of the earlier copy, two children would carry the
  // clone's name.
  car.ChangeWheels(rim);
  engine.step(0.02f);
  int copies = 0;
  for (Transform* child : stock.transform().children()) copies += child->gameObject().name() == "Rim(Clone)";
  EXPECT_EQ(copies, 1) << "the earlier wheel is replaced";
  EXPECT_NEAR(MaxBoundsExtent(rim), 0.35f, 1e-5f);
}

TEST(DV_CarController, MaxBoundsExtentCoversDescendantsAndIsZeroWithoutRenderers) {
  Engine engine;
  GameObject& empty = engine.createObject("Empty");
  EXPECT_EQ(MaxBoundsExtent(empty), 0);
  GameObject& rim = makeWheelModel(engine, 0.6f);
  // The tyre spans 0.4 to 0.6 on y and the rim -0.3 to 0.3. Together they are 0.9 high, and half
  // of that is 0.45.
  GameObject& tyre = engine.create(ObjectDef{.name = "Tyre", .parent = &rim, .localPosition = {0, 0.5f, 0}});
  tyre.addComponent<MeshFilter>(std::make_shared<Mesh>(Mesh{"tyre", {{0, 0, 0}, {0.1f, 0.1f, 0.1f}}}));
  tyre.addComponent<MeshRenderer>();
  EXPECT_NEAR(MaxBoundsExtent(rim), 0.45f, 1e-5f);  // from -0.3 to 0.6 on y
}

TEST(DV_CarController, AxleSettersReachBothWheelsOfTheirAxle) {
  Engine engine;
  DV_CarController& car = makeCar(engine, {0, 1, 0});
  car.SetFrontCambers(-2);
  car.SetRearCambers(-1.5f);
  car.SetFrontSuspensionsDistances(0.1f);
  car.SetRearSuspensionsDistances(-3);
  // The order is the two front wheels, then the two rear ones.
  const auto w = car.allWheelColliders();
  EXPECT_EQ(w[0]->camber, -2);
  EXPECT_EQ(w[1]->camber, -2);
  EXPECT_EQ(w[2]->camber, -1.5f);
  EXPECT_EQ(w[3]->camber, -1.5f);
  EXPECT_EQ(w[0]->suspensionDistance, 0.1f);
  EXPECT_EQ(w[1]->suspensionDistance, 0.1f);
  EXPECT_EQ(w[3]->suspensionDistance, 0) << "a negative travel is taken as none";
}

// Adds nothing to its base, so finding it shows that lights are looked up as VehicleLight and
// sorted by their lightType.
struct TestLight final : VehicleLight {};

TEST(DV_CarController, WakesWithItsWheelsAndLightsFoundByType) {
  Engine engine;
  GameObject* root;
  {
    // The scope closes the scene build before anything is checked, so the controller must have
    // found its parts by the closing brace.
    Engine::SceneBuild build(engine);
    root = &engine.createObject("Car");
    for (int i = 0; i < 4; ++i) engine.createObject("W", root).addComponent<DV_WheelCollider>();
    const LightType types[] = {LightType::HeadLight, LightType::BrakeLight, LightType::HeadLight,
                               LightType::Indicator};
    for (LightType type : types) engine.createObject("L", root).addComponent<TestLight>().lightType = type;
    engine.createObject("Hood", root).addComponent<DV_HoodCamera>();
    root->addComponent<DV_CarController>();
  }
  auto* car = root->getComponent<DV_CarController>();
  for (auto* wheel : car->allWheelColliders()) EXPECT_NE(wheel, nullptr);
  // Guards against one wheel being assigned to several corners.
  EXPECT_NE(car->frontLeftWheelCollider.get(), car->rearRightWheelCollider.get());
  EXPECT_EQ(car->headLights.size(), 2u);
  EXPECT_EQ(car->brakeLights.size(), 1u);
  EXPECT_NE(root->getComponentInChildren<DV_HoodCamera>(), nullptr);
  EXPECT_EQ(DV_Settings::instance().changeCameraKB, Key::C);

  // References held by the copy must lead to its own children; otherwise a change to the copied
  // car would alter the one it came from.
  GameObject& copy = engine.instantiate(*root);
  auto* copied = copy.getComponent<DV_CarController>();
  EXPECT_TRUE(copied->frontLeftWheelCollider->transform().isChildOf(copy.transform()));
  EXPECT_TRUE(copied->headLights[0]->transform().isChildOf(copy.transform()));
}

}  // namespace
}  // namespace nm

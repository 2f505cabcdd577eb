/*
 * Checks the registered car models, wheels and effects as assets, then drives one spawned copy in
 * the race scene. The catalogue tests load no scene, because the fixture's constructor has already
 * registered the models; the driving test loads one for its floor. The last test uses an engine of
 * its own and leaves its build step registered for the rest of the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "car_fixture.h"
#include "garage/dv_light.h"
#include "garage/networked_view.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text_mesh.h"
#include "platform/vehicle/dv_camera_anchors.h"

namespace nm::testing {
namespace {

class CarModelsTest : public CarFixture {};

TEST_F(CarModelsTest, EveryCatalogueCarIsADrivableCarAsset) {
  const KB_PlayerCars& catalogue = KB_PlayerCars::instance();
  ASSERT_EQ(catalogue.cars.size(), 13u);
  ASSERT_TRUE(catalogue.bombedVehicleForBombMode);
  // Collects the address of each car's first body material. A set drops duplicates, so two cars
  // sharing a material would leave it smaller than the catalogue.
  std::set<const Material*> paints;
  for (const Cars& entry : catalogue.cars) {
    SCOPED_TRACE(entry.name);
    ASSERT_TRUE(entry.playerCar);
    GameObject& car = *entry.playerCar;
    EXPECT_TRUE(car.isAsset());
    EXPECT_EQ(car.name(), entry.name);
    EXPECT_EQ(car.tag(), "Player");
    EXPECT_TRUE(car.getComponent<Rigidbody>());
    const DV_CarController& controller = controllerOf(car);
    for (const DV_WheelCollider* wheel : controller.allWheelColliders()) {
      ASSERT_TRUE(wheel);
      EXPECT_TRUE(wheel->wheelModel);
    }
    EXPECT_FLOAT_EQ(controller.maxspeed, entry.maxSpeed);
    EXPECT_TRUE(controller.chassis);
    EXPECT_EQ(car.getComponentsInChildren<DV_Light>(true).size(), 4u);
    EXPECT_TRUE(car.getComponentInChildren<DV_HoodCamera>(true));
    EXPECT_TRUE(car.transform().find("TPS Camera")->gameObject().getComponent<DV_TPSCamera>());

    const KB_ModApplier& applier = applierOf(car);
    EXPECT_EQ(applier.carName, entry.name);
    EXPECT_EQ(applier.m_View.get(), car.getComponent<NetworkedView>());
    EXPECT_TRUE(applier.icMekan);
    EXPECT_EQ(applier.caliper.size(), 4u);
    EXPECT_EQ(applier.Sticker.size(), 9u);
    EXPECT_EQ(applier.golgeler.size(), 3u);
    EXPECT_TRUE(applier.plakaOn->getComponent<TextMesh>());
    EXPECT_TRUE(applier.plakaArka->getComponent<TextMesh>());
    ASSERT_TRUE(applier.bodyRenderer);
    paints.insert(applier.bodyRenderer->sharedMaterials()[0].get());
  }
  EXPECT_EQ(paints.size(), catalogue.cars.size()) << "painting one model never paints another";
}

TEST_F(CarModelsTest, WheelsAndEffectsAreRegistered) {
  const auto& wheels = WheelCatalogue::instance().wheels;
  ASSERT_EQ(wheels.size(), 11u);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    ASSERT_TRUE(wheels[i].wheel) << i;
    // The applier tests expect a fitted wheel's collider radius to equal this extent, so a wheel
    // without bounds would roll on a radius of zero.
    EXPECT_GT(MaxBoundsExtent(*wheels[i].wheel), 0);
  }
  ASSERT_TRUE(GameSettings::instance().attachableSiren);
  EXPECT_EQ(GameSettings::instance().attachableSiren->getComponentsInChildren<MeshFilter>(true).size(), 2u);
  EXPECT_TRUE(GameSettings::instance().explosionEffect);
}

TEST_F(CarModelsTest, ACopyDrivesAndLandsOnTheFloor) {
  loadScene(kRace);
  GameObject& car = spawn(model(), {0, 2, 0});
  // 100 steps of 0.02 s give the car 2 seconds to come to rest. The floor box is 1 high and
  // centred at y -0.5, so its top is at y 0.
  for (int i = 0; i < 100; ++i) engine.step(0.02f);
  EXPECT_NEAR(car.transform().position().y, 0, 0.3f);
  controllerOf(car).input.throttle = 1;
  // Another 3 seconds at full throttle; an unrotated car must travel along positive z.
  for (int i = 0; i < 150; ++i) engine.step(0.02f);
  EXPECT_GT(controllerOf(car).speed, 40);
  EXPECT_GT(car.transform().position().z, 10);
}

TEST(addCarBehaviours, RunsOnEveryCarBuiltAfterwards) {
  Engine engine;
  // The list lives for the process: the step must not refer to this test's locals.
  const auto calls = std::make_shared<int>(0);
  // The step also runs for cars that later tests build, so it counts only the name used here.
  addCarBehaviours([calls](GameObject& car) {
    if (car.name() == "Hooked") ++*calls;
  });
  buildCarModel(engine, CarModelDef{.name = "Hooked", .displayName = "Hooked"});
  EXPECT_EQ(*calls, 1);
}

}  // namespace
}  // namespace nm::testing

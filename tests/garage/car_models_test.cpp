/*
 * Checks the car and wheel models against their data tables and by driving them. The fixture
 * registers the models and supplies an engine; asset tests read the catalogue directly, while
 * driving tests load the race scene, spawn a copy and advance the engine in fixed 0.02 s steps.
 * Shape tests compare geometry: side views rasterised into cells for the bodies, vertex lists for
 * the rims. The last two tests make their own engines, since they look at what outlives one: the
 * kept meshes and the list of car behaviours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/render/mesh_geometry.h"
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
  // Collects the address of each car's first body material; two cars sharing one would make the
  // set smaller than the catalogue.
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
    EXPECT_GT(MaxBoundsExtent(*wheels[i].wheel), 0);
  }
  ASSERT_TRUE(GameSettings::instance().attachableSiren);
  EXPECT_EQ(GameSettings::instance().attachableSiren->getComponentsInChildren<MeshFilter>(true).size(), 2u);
  EXPECT_TRUE(GameSettings::instance().explosionEffect);
}

TEST_F(CarModelsTest, ACopyDrivesAndLandsOnTheFloor) {
  loadScene(kRace);
  // Dropped from 2 m and given 100 steps of 0.02 s, 2 s in all, to come to rest before the
  // throttle is opened for another 3 s.
  GameObject& car = spawn(model(), {0, 2, 0});
  for (int i = 0; i < 100; ++i) engine.step(0.02f);
  EXPECT_NEAR(car.transform().position().y, 0, 0.3f);
  controllerOf(car).input.throttle = 1;
  for (int i = 0; i < 150; ++i) engine.step(0.02f);
  EXPECT_GT(controllerOf(car).speed, 40);
  EXPECT_GT(car.transform().position().z, 10);
}

// The car's side view: which 4 cm cells of a 6 m by 2.5 m grid its body's triangles cover.
std::vector<bool> sideSilhouette(const Mesh& body) {
  constexpr float kCell = 0.04f;
  constexpr int kColumns = 150, kRows = 63;
  std::vector<bool> cells(kColumns * kRows, false);
  const std::vector<MeshVertex> unit = buildMeshGeometry(body);
  const Vector3 size = body.bounds.size();
  const auto side = [&](const MeshVertex& v) {
    // The unit-box vertex is scaled and shifted into metres, then into cells: z from -3 to 3 m
    // becomes columns 0 to 150, and y from 0 up becomes rows. A point at z = 0, y = 1 lands at (3
    // / 0.04, 1 / 0.04) = (75, 25).
    return Vector2{(v.position[2] * size.z + body.bounds.center.z + 3.0f) / kCell, (v.position[1] * size.y + body.bounds.center.y) / kCell};
  };
  for (std::size_t t = 0; t + 2 < unit.size(); t += 3) {
    const Vector2 a = side(unit[t]), b = side(unit[t + 1]), c = side(unit[t + 2]);
    // Twice the signed area, in cells. Its sign depends on the winding, and dividing by it below
    // makes the weights of an inside point positive for either winding.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // Triangles seen edge-on cover no cells and would make the divisions below divide by nearly
    // zero.
    if (std::fabs(area) < 1e-6f) continue;
    for (int x = static_cast<int>(std::min({a.x, b.x, c.x})); x <= static_cast<int>(std::max({a.x, b.x, c.x})); ++x) {
      for (int y = static_cast<int>(std::min({a.y, b.y, c.y})); y <= static_cast<int>(std::max({a.y, b.y, c.y})); ++y) {
        const Vector2 p{x + 0.5f, y + 0.5f};
        const float w0 = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
        const float w1 = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
        // The third weight is 1 - w0 - w1, so the sum test covers it. The grid test has to come
        // before the write, because a triangle reaching past the grid would otherwise mark a cell
        // of another row or index outside the vector.
        if (w0 >= 0 && w1 >= 0 && w0 + w1 <= 1 && x >= 0 && x < kColumns && y >= 0 && y < kRows) cells[y * kColumns + x] = true;
      }
    }
  }
  return cells;
}

TEST_F(CarModelsTest, EveryCarIsBuiltToItsTableAndNoTwoShareASilhouette) {
  const auto shapes = loadCarShapes();
  std::vector<std::pair<std::string, std::vector<bool>>> silhouettes;
  for (const Cars& entry : KB_PlayerCars::instance().cars) {
    SCOPED_TRACE(entry.name);
    ASSERT_TRUE(shapes.contains(entry.playerCar->name()));
    const BodyProfile& table = shapes.at(entry.playerCar->name());
    GameObject& car = *entry.playerCar;
    const Mesh& body = *applierOf(car).bodyRenderer->gameObject().getComponent<MeshFilter>()->sharedMesh();
    // What is built, measured in metres, against the table.
    const Bounds built = bodyShape(table).bounds();
    EXPECT_NEAR(built.size().z, table.length, 0.01f);
    EXPECT_NEAR(built.size().x, table.width, 0.01f);
    EXPECT_NEAR(built.max().y, table.height, 0.01f);
    EXPECT_NEAR(built.min().y, table.rideHeight, 0.01f);
    EXPECT_EQ(body.bounds, bodyBounds(table));

    for (const DV_WheelCollider* wheel : controllerOf(car).allWheelColliders()) {
      const Vector3 at = wheel->transform().localPosition();
      // Wheels sit symmetrically about the car's origin, so absolute values cover left and right,
      // front and rear: a track of 1.6 m puts them at x = 0.8 or -0.8.
      EXPECT_NEAR(std::fabs(at.x), table.track * 0.5f, 1e-4f);
      EXPECT_NEAR(std::fabs(at.z), table.wheelbase * 0.5f, 1e-4f);
      EXPECT_EQ(wheel->wheelModel->transform().localPosition(), at);
    }
    silhouettes.emplace_back(entry.name, sideSilhouette(body));
  }
  for (std::size_t i = 0; i < silhouettes.size(); ++i) {
    for (std::size_t j = i + 1; j < silhouettes.size(); ++j) {
      int differing = 0;
      for (std::size_t k = 0; k < silhouettes[i].second.size(); ++k) differing += silhouettes[i].second[k] != silhouettes[j].second[k];
      // 100 cells of 4 cm: at least 0.16 m² of side view that one car covers and the other does not.
      EXPECT_GT(differing, 100) << silhouettes[i].first << " and " << silhouettes[j].first;
    }
  }
}

TEST_F(CarModelsTest, EachRimIndexHasItsOwnRim) {
  const auto& wheels = WheelCatalogue::instance().wheels;
  std::vector<std::vector<MeshVertex>> rims;
  for (const auto& wheel : wheels) rims.push_back(buildMeshGeometry(*wheel.wheel->getComponent<MeshFilter>()->sharedMesh()));
  for (std::size_t i = 0; i < rims.size(); ++i) {
    for (std::size_t j = i + 1; j < rims.size(); ++j) {
      // In the unit box a larger wheel of the same rim would give the same vertices.
      bool same = rims[i].size() == rims[j].size();
      // Rims with different vertex counts already differ; stopping on same also keeps k inside
      // both lists.
      for (std::size_t k = 0; same && k < rims[i].size(); ++k) {
        for (int a = 0; a < 3; ++a) same = same && std::fabs(rims[i][k].position[a] - rims[j][k].position[a]) < 1e-4f;
      }
      EXPECT_FALSE(same) << "Wheel " << i << " and " << j;
    }
  }
}

TEST_F(CarModelsTest, WheelModelsSpinWithTheWheelAndTurnWithTheFrontAxle) {
  loadScene(kRace);
  GameObject& car = spawn(model(), {0, 0.5f, 0});
  DV_CarController& controller = controllerOf(car);
  // One second to settle, then 60 steps (1.2 s) of full throttle with part steering, so the wheels
  // are both rolling and turned.
  for (int i = 0; i < 50; ++i) engine.step(0.02f);
  controller.input.throttle = 1;
  controller.input.steer = 0.6f;
  for (int i = 0; i < 60; ++i) engine.step(0.02f);
  ASSERT_GT(controller.speed, 10);
  const Quaternion body = car.transform().rotation();
  for (const DV_WheelCollider* wheel : controller.allWheelColliders()) {
    const bool front = wheel == controller.frontLeftWheelCollider.get() || wheel == controller.frontRightWheelCollider.get();
    SCOPED_TRACE(wheel->gameObject().name());
    // The model's axle (its x) turns by the wheel's steering angle about the car's up.
    const Vector3 axle = inverse(body) * (wheel->wheelModel->transform().rotation() * Vector3::right());
    // Rolling leaves the axle's direction alone, so it shows steering by itself. A turn of +10
    // degrees about up takes x to (0.985, 0, -0.174), and atan2(0.174, 0.985) gives 10 again;
    // hence the minus on z.
    const float yaw = std::atan2(-axle.z, axle.x) * kRad2Deg;
    EXPECT_NEAR(yaw, front ? wheel->steerAngle() : 0.0f, 0.5f);
    // Without a real steering angle the comparison above would also pass for wheels that stay
    // straight.
    if (front) {
      EXPECT_GT(std::fabs(wheel->steerAngle()), 2);
    }
  }
  // And it rolls: over one step the model turns about its axle by speed / radius.
  GameObject& frontLeft = *controller.frontLeftWheelCollider->wheelModel;
  // Forward is at right angles to the axle, so the angle it sweeps during a step is the wheel's
  // roll.
  const Vector3 before = frontLeft.transform().rotation() * Vector3::forward();
  engine.step(0.02f);
  const Vector3 after = frontLeft.transform().rotation() * Vector3::forward();
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float turned = std::acos(std::clamp(Vector3::dot(before, after), -1.0f, 1.0f)) * kRad2Deg;
  // speed is in km/h: at 36 it is 10 m/s, or 0.2 m per 0.02 s step, and dividing by the radius
  // turns that into radians of roll.
  const float expected = controller.speed / 3.6f / kStockWheelRadius * 0.02f * kRad2Deg;
  EXPECT_NEAR(turned, expected, expected * 0.35f);
}

// Meshes are kept for the process: a later engine's car shares them, but a car whose shape changed under
// the same name must not be drawn with the old one.
TEST(buildCarModel, SharesTheMeshesOfACarAcrossEnginesUntilItsShapeChanges) {
  // The engine dies when the lambda returns, so comparing two results compares meshes obtained
  // through different engines.
  const auto meshOf = [](const CarModelDef& def, const char* part) {
    Engine engine;
    GameObject& car = buildCarModel(engine, def);
    return car.transform().find(part)->gameObject().getComponent<MeshFilter>()->sharedMesh();
  };
  CarModelDef def{.name = "Shared Shape", .displayName = "Shared Shape"};
  const auto first = meshOf(def, "Chassis/Body");
  EXPECT_EQ(meshOf(def, "Chassis/Body"), first);
  // Extents are half sizes, so 0.5 m more length shows as 0.25. The shadow's length lies along its
  // own y and is 0.4 m more than the body's.
  def.body.length += 0.5f;
  const auto longer = meshOf(def, "Chassis/Body");
  EXPECT_NE(longer, first);
  EXPECT_FLOAT_EQ(longer->bounds.extents.z - first->bounds.extents.z, 0.25f);
  const auto shadow = meshOf(def, "Shadow Menu");
  EXPECT_FLOAT_EQ(shadow->bounds.extents.y * 2, def.body.length + 0.4f);
}

TEST(addCarBehaviours, RunsOnEveryCarBuiltAfterwards) {
  Engine engine;
  // The list lives for the process: the step must not refer to this test's locals.
  const auto calls = std::make_shared<int>(0);
  addCarBehaviours([calls](GameObject& car) {
    // The step stays registered after this test, so it counts only cars of this name.
    if (car.name() == "Hooked") ++*calls;
  });
  buildCarModel(engine, CarModelDef{.name = "Hooked", .displayName = "Hooked"});
  EXPECT_EQ(*calls, 1);
}

}  // namespace
}  // namespace nm::testing

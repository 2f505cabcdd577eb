#pragma once
// A scene for the car tests: the menu scene (0) or a race scene (1) with a flat floor, the car models
// registered, stored settings in memory, and helpers to spawn catalogue cars the way the showroom and the
// race do (a copy of the catalogue's asset).

#include <gtest/gtest.h>

#include <string>

#include "garage/car_models.h"
#include "garage/kb_mod_applier.h"
#include "platform/core/engine.h"
#include "platform/framework/player_cars.h"
#include "platform/physics/box_collider.h"
#include "platform/resources/resources.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm::testing {

class CarFixture : public ::testing::Test {
protected:
  static constexpr int kMenu = 0;
  static constexpr int kRace = 1;

  CarFixture() {
    registerCarModels();
    for (int i : {kMenu, kRace}) {
      engine.scenes().add(i, i == kMenu ? "MainMenu" : "Race", [](Engine& e) {
        e.create(ObjectDef{.name = "Floor", .localPosition = {0, -0.5f, 0}}).addComponent<BoxCollider>().setSize({40, 1, 400});
      });
    }
  }

  void loadScene(int buildIndex) {
    engine.loadScene(buildIndex);
    engine.step(0.02f);
  }

  // The catalogue's car asset of the given name ("BTW N1" is entry 0).
  GameObject& model(const std::string& name = "BTW N1") {
    for (const Cars& car : KB_PlayerCars::instance().cars) {
      if (car.playerCar && car.playerCar->name() == name) return *car.playerCar;
    }
    throw std::runtime_error("no catalogue car " + name);
  }

  // A copy of the model at position, as the showroom and the race make one; NAME is "<name>(Clone)".
  GameObject& spawn(GameObject& original, Vector3 position = {0, 0, 0}) {
    GameObject& car = engine.instantiate(original, position, Quaternion::identity());
    return car;
  }

  static KB_ModApplier& applierOf(GameObject& car) { return *car.getComponent<KB_ModApplier>(); }
  static DV_CarController& controllerOf(GameObject& car) { return *car.getComponent<DV_CarController>(); }

  ScopedPrefs prefs;
  Engine engine;
};

}  // namespace nm::testing

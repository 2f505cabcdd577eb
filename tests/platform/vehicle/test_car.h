/*
 * Gives vehicle tests a ready scene: one function lays the road, the other assembles a car and
 * ties its four wheels to the controller. Both create their objects in the engine passed in and
 * return references to them, so a result must not be used after that engine is gone. Callers set
 * input or tuning on the returned controller and then step the engine.
 */
#pragma once
// A test car on a long flat road: a 1500 kg box on four ray-cast wheels, the road a static box along +z.

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm::testing {

inline GameObject& makeRoad(Engine& engine, float length = 20000, float width = 40) {
  GameObject& road = engine.create(ObjectDef{.name = "Road", .layer = Layers::kAsphalt});
  auto& box = road.addComponent<BoxCollider>();
  box.setSize({width, 1, length});
  // The top face lies at y = 0: centre -0.5 plus half the height of 1. Along z the road runs from
  // -50 to length - 50, which leaves 50 behind a car at the origin.
  box.setCenter({0, -0.5f, length / 2 - 50});
  return road;
}

// Built as one scene build, so the controller wakes with its wheels in place.
inline DV_CarController& makeCar(Engine& engine, Vector3 position, std::string name = "TestCar") {
  Engine::SceneBuild build(engine);
  GameObject& car = engine.create(ObjectDef{.name = std::move(name), .tag = "Player", .layer = Layers::kPlayer,
                                            .localPosition = position});
  auto& body = car.addComponent<Rigidbody>();
  body.setMass(1500);
  auto& box = car.addComponent<BoxCollider>();
  box.setSize({1.8f, 0.8f, 4.2f});
  // The underside is at 0.9 - 0.4 = 0.5 above the car's origin, so the wheels carry the car and
  // not the box.
  box.setCenter({0, 0.9f, 0});
  const Vector3 mounts[] = {{-0.8f, 0.6f, 1.3f}, {0.8f, 0.6f, 1.3f}, {-0.8f, 0.6f, -1.3f}, {0.8f, 0.6f, -1.3f}};
  const char* names[] = {"FL", "FR", "RL", "RR"};
  auto& controller = car.addComponent<DV_CarController>();
  // Same order as mounts and names: the index i ties the three arrays together.
  Handle<DV_WheelCollider>* slots[] = {&controller.frontLeftWheelCollider, &controller.frontRightWheelCollider,
                                       &controller.rearLeftWheelCollider, &controller.rearRightWheelCollider};
  for (int i = 0; i < 4; ++i) {
    GameObject& w = engine.create(ObjectDef{.name = names[i], .layer = Layers::kPlayer, .parent = &car,
                                            .localPosition = mounts[i]});
    GameObject& model = engine.create(ObjectDef{.name = std::string(names[i]) + " model", .parent = &car});
    auto& wheel = w.addComponent<DV_WheelCollider>();
    wheel.wheelModel = model;
    *slots[i] = wheel;
  }
  // The tuning tests expect this 180 back when a stored speed is refused.
  controller.maxspeed = 180;
  return controller;
}

}  // namespace nm::testing

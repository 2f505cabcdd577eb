/*
 * Tests two kinds of lamp that react to braking. The car's own brake lights need both the brake
 * and enough speed, while the TQ_light component switches its Light on and off with the brake of
 * the car above it. Each change of input is followed by two engine steps before the light is read.
 */
#include <gtest/gtest.h>

#include "car_fixture.h"
#include "garage/dv_light.h"
#include "garage/tq_light.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"

namespace nm::testing {
namespace {

class LightsTest : public CarFixture {
protected:
  LightsTest() { loadScene(kRace); }
};

TEST_F(LightsTest, BrakeLightsFollowTheEffectiveBrakeAndHeadLightsKeepTheirState) {
  GameObject& car = spawn(model());
  DV_CarController& controller = controllerOf(car);
  for (int i = 0; i < 150; ++i) engine.step(0.02f);  // settle on the floor

  const auto brakeLight = [&] { return controller.brakeLights[0]->getComponent<Light>()->intensity(); };
  const float headIntensity = controller.headLights[0]->getComponent<Light>()->intensity();
  controller.canControl = true;
  controller.input.brake = 1;
  // Two steps let the input pass through the controller to the light, even if the light updates
  // first within a step.
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_EQ(brakeLight(), 0) << "standing still, the brake shows nothing; speed " << controller.speed << " y " << car.transform().position().y;

  // The velocity is set directly, with the brake still held, so speed is the only condition that
  // changes.
  car.getComponent<Rigidbody>()->setVelocity({0, 0, 30});
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_GT(controller.speed, controller.minimumSpeed);
  EXPECT_FLOAT_EQ(brakeLight(), 1);
  EXPECT_EQ(controller.headLights[0]->getComponent<Light>()->intensity(), headIntensity);
}

TEST_F(LightsTest, TQLightIsOnExactlyWhileTheCarBrakes) {
  GameObject& car = spawn(model());
  GameObject& lamp = engine.create(ObjectDef{.name = "Lamp", .parent = &car});
  Light& light = lamp.addComponent<Light>();
  lamp.addComponent<TQ_light>();
  DV_CarController& controller = controllerOf(car);
  // A light touch of 0.3 is enough, and the car has not been set in motion.
  controller.input.brake = 0.3f;
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_TRUE(light.enabled());
  controller.input.brake = 0;
  engine.step(0.02f);
  engine.step(0.02f);
  EXPECT_FALSE(light.enabled());

  GameObject& street = engine.createObject("Street Lamp");
  Light& streetLight = street.addComponent<Light>();
  // Switched off first, so a component that enables its light without a car would be caught.
  streetLight.setEnabled(false);
  street.addComponent<TQ_light>();
  engine.step(0.02f);
  EXPECT_FALSE(streetLight.enabled()) << "outside a car nothing changes";
}

}  // namespace
}  // namespace nm::testing

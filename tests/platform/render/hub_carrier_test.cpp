#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/hub_carrier.h"

namespace nm::test {
namespace {

void expectClose(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR((a - b).magnitude(), 0, 1e-4f) << what << ": " << a.x << " " << a.y << " " << a.z;
}

// A car turned on the road with one wheel model placed as the controller places it (steer and camber, then
// spin about the axle), a caliper holder on the wheel and a caliper on the holder off the hub.
TEST(HubCarrier, TheCaliperSteersAndLeansWithTheWheelButNeverSpins) {
  struct Case {
    float steer, camber;
  };
  for (const Case c : {Case{0, 0}, Case{25, 0}, Case{-30, -4}, Case{12, 3}}) {
    Engine engine;
    GameObject& car = engine.createObject("Car");
    car.transform().setPositionAndRotation({5, 0.2f, -3}, Quaternion::euler(2, 40, 0));
    GameObject& models = engine.createObject("Wheel Models", &car);
    GameObject& wheel = engine.createObject("Wheel", &models);
    wheel.transform().setLocalPosition({0.8f, 0.3f, 1.3f});
    GameObject& holder = engine.createObject("Caliper", &wheel);
    holder.addComponent<HubCarrier>();
    GameObject& caliper = engine.createObject("Caliper 0", &holder);
    caliper.transform().setLocalPosition({0, 0.08f, -0.1f});

    const Quaternion carrier = car.transform().rotation() * Quaternion::euler(0, c.steer, c.camber);
    const Vector3 hub = wheel.transform().position();
    for (const float spin : {0.0f, 90.0f, 181.0f, 300.0f}) {
      wheel.transform().setLocalRotation(Quaternion::euler(0, c.steer, c.camber) * Quaternion::euler(spin, 0, 0));
      engine.step(0.02f);
      SCOPED_TRACE(testing::Message() << "steer " << c.steer << " camber " << c.camber << " spin " << spin);
      const Quaternion held = holder.transform().rotation();
      expectClose(held * Vector3::forward(), carrier * Vector3::forward(), "forward");
      expectClose(held * Vector3::up(), carrier * Vector3::up(), "up");
      expectClose(caliper.transform().position(), hub + carrier * Vector3{0, 0.08f, -0.1f}, "caliper");
    }
  }
}

}  // namespace
}  // namespace nm::test

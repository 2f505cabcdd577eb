/*
 * Checks both ends of one networked car: the opponent's copy, which loses its controller and
 * colliders and follows received records, and the owner's car, which ignores records and writes
 * its own. A fake seam decides which end the car is, and records go straight into SerializeState,
 * so no connection is involved. A record holds position, rotation and angular velocity in that
 * order, and the engine steps after it show how far the car has moved towards it.
 */
#include "online/zefro_car_script_manager.h"

#include <gtest/gtest.h>

#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

// A phone in a room where every car with a view is the other player's, or every one is its own.
class RoomSeam final : public OnlineSeam {
public:
  explicit RoomSeam(bool mine) : mine_(mine) {}
  bool inRoom() const override { return true; }
  bool isMine(const NetworkedView*) const override { return mine_; }

private:
  bool mine_;
};

class ZefroCarScriptManagerTest : public ::testing::Test {
protected:
  void makeCar(bool mine) {
    engine_.addSystem<RoomSeam>(mine);
    // The pose differs from both the origin and the identity rotation, so a pull towards either
    // one shows up in the checks.
    car_ = &engine_.create(ObjectDef{.name = "Car(Clone)", .localPosition = {10, 0, 0}, .localEulerAngles = {0, 90, 0}});
    body_ = &car_->addComponent<Rigidbody>();
    // Gravity and angular drag are off so that they cannot disturb the exact spin values checked
    // below.
    body_->setUseGravity(false);
    body_->setAngularDrag(0);
    car_->addComponent<BoxCollider>();
    car_->addComponent<DV_CarController>();
    // A child with a collider of its own: together with the car's box it makes the two colliders
    // that the stripping test expects, so the search has to reach below the car itself.
    engine_.create(ObjectDef{.name = "TPS Camera", .parent = car_}).addComponent<BoxCollider>();
    sync_ = &car_->addComponent<ZefroCarScriptManager>();
    sync_->m_View = &car_->addComponent<NetworkedView>();
    sync_->rBody = body_;
    engine_.step(0.001f);
  }
  void receive(std::vector<net::NetValue> values) {
    net::NetStream stream = net::NetStream::forReading(std::move(values));
    sync_->SerializeState(stream);
  }

  LogCapture log_;
  Engine engine_;
  GameObject* car_ = nullptr;
  Rigidbody* body_ = nullptr;
  ZefroCarScriptManager* sync_ = nullptr;
};

TEST_F(ZefroCarScriptManagerTest, OpponentsCarIsStrippedFrozenAndWithoutColliders) {
  makeCar(false);
  engine_.step(0.001f);
  EXPECT_FALSE(car_->getComponent<DV_CarController>());
  EXPECT_EQ(body_->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(sync_->disablingColliders.size(), 2u);
  for (const auto& collider : sync_->disablingColliders) EXPECT_FALSE(collider->enabled());
  ASSERT_EQ(sync_->disabledObjects.size(), 1u);
  EXPECT_FALSE(sync_->disabledObjects[0]->activeSelf());
}

TEST_F(ZefroCarScriptManagerTest, OpponentsCarEasesTowardsTheLastRecordByTenTimesTheFrameTime) {
  struct Case {
    float frame;
    float covered;  // share of the remaining distance covered in one frame
  };
  // The share is ten times the frame time, held at 1. A frame of 0.016 s covers 0.16 of the way,
  // so z goes from 0 to 16; a frame of 0.25 s would give 2.5, and the limit makes the car land on
  // the record instead of shooting past it.
  const Case cases[] = {{0.1f, 1}, {0.25f, 1}, {0.016f, 0.16f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // Rebuilds the engine in place so that each case starts with one car and one seam. The
    // fixture's pointers into the old engine dangle until makeCar sets them again.
    engine_.~Engine();
    new (&engine_) Engine();
    makeCar(false);
    const Quaternion turned = Quaternion::euler(0, 90, 0);
    receive({net::NetVector3{10, 0, 100}, net::NetQuaternion{0, 0, 0, 1}, net::NetVector3{0, 0, 0}});
    engine_.step(c.frame);
    EXPECT_NEAR(car_->transform().position().z, 100 * c.covered, 1e-3);
    const Quaternion expected = Quaternion::lerp(turned, Quaternion::identity(), c.covered);
    EXPECT_NEAR(Quaternion::angle(car_->transform().rotation(), expected), 0, 0.01);
  }
}

TEST_F(ZefroCarScriptManagerTest, BeforeAnyRecordTheCarIsDrawnToTheOriginAndKeepsItsRotation) {
  makeCar(false);
  const Quaternion turned = car_->transform().rotation();
  // Read back instead of assumed to be 10, because the step inside makeCar may already have moved
  // the car a little.
  const float x = car_->transform().position().x;
  // Ten times 0.05 s is 0.5, so half of the distance to the zero position remains.
  engine_.step(0.05f);
  EXPECT_NEAR(car_->transform().position().x, x * 0.5f, 1e-4);
  EXPECT_EQ(car_->transform().rotation(), turned);
}

TEST_F(ZefroCarScriptManagerTest, SpinConvergesByATenthPerFrameWhateverTheFrameTime) {
  makeCar(false);
  receive({net::NetVector3{}, net::NetQuaternion{0, 0, 0, 1}, net::NetVector3{0, 10, 0}});
  // Each frame closes a tenth of the gap to the received spin of 10: first 0 + 10 * 0.1 = 1, then
  // 1 + 9 * 0.1 = 1.9. The frames last 1 ms and 15 ms to show that their length plays no part.
  engine_.step(0.001f);
  EXPECT_NEAR(body_->angularVelocity().y, 1, 1e-4);
  engine_.step(0.015f);
  EXPECT_NEAR(body_->angularVelocity().y, 1.9f, 1e-4);
}

TEST_F(ZefroCarScriptManagerTest, AValueOfTheWrongKindStopsTheReadAndKeepsWhatCameBefore) {
  makeCar(false);
  receive({net::NetVector3{1, 2, 3}, net::NetQuaternion{0, 1, 0, 0}, net::NetVector3{4, 5, 6}});
  // The integer sits where the rotation belongs. The position before it has already been taken,
  // while the rotation and spin stay as the first record left them, even though the third value is
  // of the right kind.
  receive({net::NetVector3{7, 8, 9}, net::NetValue(std::int32_t{3}), net::NetVector3{0, 0, 0}});
  EXPECT_EQ(sync_->position, (Vector3{7, 8, 9}));
  EXPECT_EQ(sync_->rotation, (Quaternion{0, 1, 0, 0}));
  EXPECT_EQ(sync_->angularVelocity, (Vector3{4, 5, 6}));
}

TEST_F(ZefroCarScriptManagerTest, OwnersCarIsNeverMovedNorStrippedAndWritesItsPoseAndSpin) {
  makeCar(true);
  body_->setAngularVelocity({0, 2, 0});
  // A record 500 units away, followed by a frame long enough to cover the whole distance: had the
  // owner's car obeyed it, the position check would fail.
  receive({net::NetVector3{0, 0, 500}, net::NetQuaternion{0, 0, 0, 1}, net::NetVector3{0, 0, 0}});
  engine_.step(0.1f);
  EXPECT_TRUE(car_->getComponent<DV_CarController>());
  EXPECT_EQ(body_->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(car_->transform().position(), (Vector3{10, 0, 0}));
  net::NetStream out = net::NetStream::forWriting();
  sync_->SerializeState(out);
  ASSERT_EQ(out.values().size(), 3u);
  EXPECT_EQ(out.values()[0], net::NetValue(net::NetVector3{10, 0, 0}));
  const Quaternion q = car_->transform().rotation();
  EXPECT_EQ(out.values()[1], net::NetValue(net::NetQuaternion{q.x, q.y, q.z, q.w}));
  // Read from the body rather than repeated from the value set above, since a physics step lies in
  // between.
  const Vector3 spin = body_->angularVelocity();
  EXPECT_EQ(out.values()[2], net::NetValue(net::NetVector3{spin.x, spin.y, spin.z}));
}

}  // namespace
}  // namespace nm

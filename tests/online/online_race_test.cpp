// Two phones race: the game on one, a scripted phone as the other player, over the in-process service.

#include "online/online_race.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "garage/kb_mod_applier.h"
#include "garage/networked_view.h"
#include "online/online_fixture.h"
#include "online/zefro_car_script_manager.h"
#include "platform/framework/player_cars.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_car_camera.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

using testing::OnlineGame;

// The name does triple duty: it is the SelectedCar property, the prefab name for createObject and,
// with "(Clone)" added, the name of the copy in Ada's scene. An index outside the catalogue
// throws.
std::string catalogueName(std::size_t index) { return KB_PlayerCars::instance().cars.at(index).playerCar->name(); }

// Holds both ends of the race: Ada's whole game, and Bob's phone with the views through which he
// hears her car and calls her lobby. Tests start with Ada's race scene loaded and her car created,
// while Bob has no car until a test creates one.
class OnlineRaceTest : public ::testing::Test {
protected:
  // Bob waits in his room; Ada joins, Bob starts the countdown and Ada's race scene loads.
  void SetUp() override {
    // Bob takes catalogue car 1 because Ada, with nothing stored, drives car 0, so the two cars
    // can be told apart by name. The pure red is what a later test looks for on the copy's
    // materials.
    bob_ = &game_.otherPhone("Bob", {{"Name", "Bob"},
                                     {"SelectedCar", catalogueName(1)},
                                     {"BodyColor", net::NetVector3{1, 0, 0}},
                                     {"SelectedWheel", std::int32_t{2}},
                                     {"SelectedSticker", std::int32_t{1}}});
    // Bob has to be in his room before Ada presses match, so that she joins him as the second
    // player instead of opening a room herself.
    bob_->matchInto("race");
    game_.frames(2);
    game_.signInAndPublish();
    game_.press(buttons::kMatch);
    ASSERT_TRUE(game_.framesUntil([&] { return game_.client().inRoom(); }, 1));
    // Ada's car will be the room's first created object; Bob listens for it from the start.
    adaCar_ = std::make_unique<net::NetView>(net::kFirstCreatedViewId, game_.client().localPlayer().playerNumber);
    adaCar_->setRpcHandler("SetName", [this](const std::vector<net::NetValue>& args, const net::RpcInfo&) {
      announced_ = args.at(0).toText();
    });
    adaCar_->setStreamHandler([this](net::NetStream& stream) {
      ++records_;
      // Takes just the first value of the record, the position.
      stream.receiveNext(adaPose_);
    });
    bob_->client.attachView(*adaCar_);
    bobLobby_.setRpcHandler("StartTimer", [](const std::vector<net::NetValue>&, const net::RpcInfo&) {});
    bob_->client.attachView(bobLobby_);
    bobLobby_.rpc("StartTimer", net::RpcTarget::AllKept);
    // Waits for the handler and its player, since the handler alone does not yet mean that Ada's
    // car exists.
    ASSERT_TRUE(game_.framesUntil([] {
      const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
      return race && race->player;
    }, 10));
    scene_ = *bob_->client.room()->customProperties.at("Scene").get<std::int32_t>();
  }
  void TearDown() override {
    // The views belong to the fixture and are destroyed before game_, which owns Bob's client, so
    // they are detached first. bobCar_ is null in tests that create no car for Bob or have already
    // dropped it.
    if (bobCar_) bob_->client.detachView(*bobCar_);
    if (adaCar_) bob_->client.detachView(*adaCar_);
    bob_->client.detachView(bobLobby_);
  }

  GameObject& adaCar() { return *KB_GamePlayHandler::Instance()->player; }

  OnlineGame game_;
  net::testing::Phone* bob_ = nullptr;
  net::NetView bobLobby_{ZefroMenuManager::kLobbyViewId};
  std::unique_ptr<net::NetView> bobCar_, adaCar_;
  int scene_ = 0;
  std::string announced_;
  int records_ = 0;
  net::NetVector3 adaPose_;
};

TEST_F(OnlineRaceTest, TheLocalCarIsCreatedThroughTheServiceAndStreamsItsPoseAndName) {
  EXPECT_EQ(game_.engine.sceneBuildIndex(), scene_);
  // Ada's phone streams on its own clock: let real time pass between frames.
  for (int i = 0; i < 200 && records_ < 3; ++i) {
    // Ends at the third record, or after 200 rounds of 10 ms, about two real seconds.
    game_.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(bob_->objects.size(), 1u);
  EXPECT_EQ(bob_->objects.front().prefab, catalogueName(0));
  const auto* identity = adaCar().getComponent<NetworkedView>();
  EXPECT_EQ(identity->viewId, net::kFirstCreatedViewId);
  EXPECT_EQ(bob_->objects.front().viewId, net::kFirstCreatedViewId);
  EXPECT_TRUE(game_.online->isMine(identity));
  EXPECT_TRUE(adaCar().getComponent<ZefroCarScriptManager>());
  EXPECT_TRUE(adaCar().getComponent<KB_PlayerHandler>());  // the owner's car keeps everything
  EXPECT_TRUE(adaCar().getComponent<DV_CarController>());
  EXPECT_EQ(announced_, "Ada");
  EXPECT_GE(records_, 3);
  // The last record is older than the car's present position, so the comparison leaves room for
  // movement in between.
  EXPECT_NEAR(adaPose_.z, adaCar().transform().position().z, 5);
}

TEST_F(OnlineRaceTest, TheOtherPlayersCarIsItsChosenModelDressedStrippedAndFollowingItsStream) {
  bob_->client.createObject(catalogueName(1), {5.25f, 0.5f, 0}, {0, 0, 0, 1});
  game_.frames(3);
  ASSERT_FALSE(bob_->objects.empty());
  const net::CreatedObject* mine = nullptr;
  // Bob's list also holds Ada's car, so his own is picked by ownedHere.
  for (const auto& o : bob_->objects) {
    if (o.ownedHere) mine = &o;
  }
  ASSERT_TRUE(mine);
  bobCar_ = std::make_unique<net::NetView>(mine->viewId, mine->ownerPlayer);
  // The copy is created at z 0 while this stream reports z 40, so the copy can get there only by
  // following the records. The receiving side reads values in the order they are sent, position
  // first.
  bobCar_->setStreamHandler([](net::NetStream& stream) {
    stream.sendNext(net::NetVector3{5, 0.5f, 40});
    stream.sendNext(net::NetQuaternion{0, 0, 0, 1});
    stream.sendNext(net::NetVector3{0, 1, 0});
  });
  bob_->client.attachView(*bobCar_);

  GameObject* copy = game_.engine.find(catalogueName(1) + "(Clone)");
  ASSERT_TRUE(copy);
  ASSERT_NE(copy, &adaCar());
  auto* sync = copy->getComponent<ZefroCarScriptManager>();
  ASSERT_TRUE(sync);
  EXPECT_FALSE(copy->getComponent<KB_PlayerHandler>());
  EXPECT_FALSE(copy->getComponent<KB_ModApplier>());
  EXPECT_FALSE(copy->getComponent<DV_CarController>());
  EXPECT_FALSE(copy->transform().find("TPS Camera")->gameObject().activeSelf());
  EXPECT_EQ(copy->getComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
  for (const Collider* collider : copy->getComponentsInChildren<Collider>(true)) EXPECT_FALSE(collider->enabled());
  // One red material is enough, since a car also has parts that do not take the body colour.
  bool red = false;
  for (MeshRenderer* renderer : copy->getComponentsInChildren<MeshRenderer>(true)) {
    for (const auto& material : renderer->materials()) red = red || (material && material->color() == Color{1, 0, 0, 1});
  }
  EXPECT_TRUE(red) << "painted in the owner's body colour";

  // The HUD and the race camera stay on the local car.
  EXPECT_EQ(game_.engine.findObjectOfType<DV_UIDashboardDisplay>()->handler.get(), adaCar().getComponent<KB_PlayerHandler>());
  EXPECT_EQ(game_.engine.findObjectOfType<KB_CarCamera>()->playerCar.get(), &adaCar());

  // Bob's client runs on the simulated clock, so 50 frames of 0.02 s are one second of streaming,
  // with no real waiting as for Ada's own stream.
  game_.frames(50);
  EXPECT_GE(sync->recordsReceived, 5);
  EXPECT_EQ(sync->position, (Vector3{5, 0.5f, 40}));
  // The received position is exact, while the transform only has to have come close to it.
  EXPECT_NEAR(copy->transform().position().z, 40, 0.1);

  // The owner leaves: its car goes with it.
  bob_->client.detachView(*bobCar_);
  // Detached first, because the client must not keep a view that is gone. The empty pointer also
  // tells TearDown to skip it.
  bobCar_.reset();
  bob_->client.leaveRoom();
  game_.frames(3);
  EXPECT_FALSE(game_.engine.find(catalogueName(1) + "(Clone)"));
}

TEST_F(OnlineRaceTest, APhoneWhoseRaceIsOverSaysSoToTheRoom) {
  // Asks Bob's client, not Ada's, so a true answer means the news has crossed the service. If Bob
  // does not know the player the answer is false.
  const auto adaSays = [this] {
    const net::NetPlayer* ada = bob_->client.player(game_.client().localPlayer().playerNumber);
    return ada && OnlineRace::saysRaceOver(*ada);
  };
  game_.frames(10);
  EXPECT_FALSE(adaSays());
  adaCar().getComponent<KB_PlayerHandler>()->gameOver = true;
  game_.frames(2);
  EXPECT_TRUE(adaSays());
}

TEST_F(OnlineRaceTest, AnUnsoundLookOfTheOtherPlayerLeavesTheRoom) {
  bob_->client.createObject(catalogueName(1), {5.25f, 0.5f, 0}, {0, 0, 0, 1});
  game_.frames(3);
  ASSERT_TRUE(game_.engine.find(catalogueName(1) + "(Clone)"));
  // Bob's look was sound when his car was created, so this shows that a change made during the
  // race is checked too. A single NaN component is enough to abandon the room.
  bob_->client.setLocalPlayerCustomProperties({{"BodyColor", net::NetVector3{std::nanf(""), 0, 0}}});
  game_.frames(3);
  EXPECT_EQ(game_.online->abandoned(), "the other player's body colour is not finite");
  EXPECT_FALSE(game_.client().inRoom());
}

}  // namespace
}  // namespace nm

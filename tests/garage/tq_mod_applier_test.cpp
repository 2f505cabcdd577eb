/*
 * Spawns a car carrying TQ_ModApplier and compares its parts with the stored settings, once as the
 * player's own car and once as another player's. Settings the car should start with are stored
 * before spawnCar, which also runs a step; later changes are picked up by calling UpdateStats.
 */
#include <gtest/gtest.h>

#include "car_fixture.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "garage/tq_mod_applier.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text_mesh.h"

namespace nm::testing {
namespace {

// Spawning adds "(Clone)" to the model's name, and the keys use the name of the spawned car.
const std::string kShownCar = "BTW N1(Clone)";

// A car whose scene data carries TQ_ModApplier in place of KB_ModApplier.
class TQ_ModApplierTest : public CarFixture {
protected:
  TQ_ModApplierTest() { loadScene(kRace); }
  TQ_ModApplier& spawnCar() {
    GameObject& car = spawn(tqModel);
    engine.step(0.02f);
    return *car.getComponent<TQ_ModApplier>();
  }
  // Member initialisers run before the constructor's body, so the model is built before the race
  // scene is loaded.
  GameObject& tqModel = buildCarModel(engine, CarModelDef{.name = "BTW N1", .displayName = "BTW N1", .tqApplier = true});
};

TEST_F(TQ_ModApplierTest, SavesPaintUnconfirmedAndShowsThePlates) {
  Prefs::setString(keys::plateKey(kShownCar), "TQ 1");
  Prefs::setInt(keys::speedLevelKey(kShownCar), 5);
  TQ_ModApplier& applier = spawnCar();
  EXPECT_EQ(applier.plakaOn->getComponent<TextMesh>()->text(), "TQ 1");
  EXPECT_FLOAT_EQ(controllerOf(applier.gameObject()).maxspeed, applier.maxUpgradeSpeed);

  Prefs::setString(keys::plateKey(kShownCar), "TQ 2");
  // An arbitrary mark: it has to be still there after UpdateStats.
  Prefs::setInt(keys::kUpgradeOnay, 7);
  applier.bodyColor = {1, 0, 0.5f, 1};
  applier.UpdateStats();
  EXPECT_EQ(applier.plakaArka->getComponent<TextMesh>()->text(), "TQ 2");
  EXPECT_EQ(StoredValueCodec::GetColor(keys::bodyColorKey(kShownCar)), (Color{1, 0, 0.5f, 1}));
  EXPECT_EQ(Prefs::getInt(keys::kUpgradeOnay), 7) << "never read or written";
}

// Puts the player in a room where no car is their own.
class OtherPlayersRoom : public OnlineSeam {
public:
  bool inRoom() const override { return true; }
  bool isMine(const NetworkedView*) const override { return false; }
};

TEST_F(TQ_ModApplierTest, LeavesTheOtherPlayersCarUntouched) {
  // Added before the car is spawned, so the applier finds itself in the room from its first step.
  engine.addSystem<OtherPlayersRoom>();
  const float stockSpeed = controllerOf(tqModel).maxspeed;
  // Black is stored so that paint applied by mistake would show against the white expected below.
  // The snapshot comes after it, so this write is not taken for the applier's.
  StoredValueCodec::SetColor(keys::bodyColorKey(kShownCar), {0, 0, 0, 1});
  const auto before = prefs.store().entries();
  TQ_ModApplier& applier = spawnCar();
  applier.UpdateStats();
  EXPECT_FALSE(applier.carController);
  EXPECT_FLOAT_EQ(controllerOf(applier.gameObject()).maxspeed, stockSpeed);
  EXPECT_EQ(applier.bodyRenderer->sharedMaterials()[0]->color(), Color::white());
  EXPECT_EQ(prefs.store().entries(), before);
  EXPECT_TRUE(applier.golgeler[0]->activeSelf()) << "the shadow step still runs";
}

}  // namespace
}  // namespace nm::testing

/*
 * Exercises KB_ModApplier on spawned cars: how it loads stored choices at creation, applies them
 * in UpdateStats and writes them back. Tests mostly change the model or the preferences first,
 * spawn a copy, then read the car's components and the stored keys. Saving depends on context:
 * offline, paint waits for a confirmation flag; in a room, the local car saves it directly, while
 * another player's car is dressed from that owner's property table and saves nothing. RoomSeam
 * plays the online side and is added to the engine before a car is spawned, because ownership is
 * looked up during creation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "car_fixture.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "garage/applier_bindable.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/render/mesh_filter.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text_mesh.h"

namespace nm::testing {
namespace {

// A copy's name ends in "(Clone)" and the stored keys are built from that name, so a test has to
// use it to reach the car's own settings.
const std::string kCar = "BTW N1(Clone)";

class KB_ModApplierTest : public CarFixture {
protected:
  KB_ModApplierTest() { loadScene(kRace); }

  // The step after the copy lets work that waits for the first step finish; tests of what happens
  // during creation itself call spawn directly.
  GameObject& spawnCar(Vector3 at = {0, 0, 0}) {
    GameObject& car = spawn(model(), at);
    engine.step(0.02f);
    return car;
  }
  Color paintOf(GameObject& car) { return applierOf(car).bodyRenderer->sharedMaterials()[0]->color(); }
};

TEST_F(KB_ModApplierTest, UpgradeLevelsRunFromStockToTheMaxima) {
  // The model is edited before the copy is made, since the copy takes its stock values and maxima
  // from it.
  DV_CarController& stock = controllerOf(model());
  stock.maxspeed = 200;
  stock.steeringHelperStrength = 0.5f;
  stock.brakeHelperStrength = 0.2f;
  KB_ModApplier& configured = applierOf(model());
  configured.maxUpgradeSpeed = 240;
  configured.maxUpgradeHandling = 1.5f;
  configured.maxUpgradeBrake = 1.2f;

  GameObject& car = spawnCar();
  KB_ModApplier& applier = applierOf(car);
  DV_CarController& controller = controllerOf(car);
  struct Case {
    int level;
    float speed, handling, brake;
  };
  // A value is stock + (maximum - stock) * level / 5: level 2 gives 200 + 40 * 2 / 5 = 216 for
  // speed and 0.5 + 1 * 2 / 5 = 0.9 for handling. Level 2 comes after 5 to show that the sum
  // starts from stock again and does not build on the last result.
  for (const Case& c : std::vector<Case>{{0, 200, 0.5f, 0.2f}, {5, 240, 1.5f, 1.2f}, {2, 216, 0.9f, 0.6f}}) {
    applier.speedLevel(c.level);
    applier.handlingLevel(c.level);
    applier.brakeLevel(c.level);
    applier.UpdateStats();
    EXPECT_FLOAT_EQ(controller.maxspeed, c.speed) << "level " << c.level;
    EXPECT_FLOAT_EQ(controller.steeringHelperStrength, c.handling) << "level " << c.level;
    EXPECT_FLOAT_EQ(controller.brakeHelperStrength, c.brake) << "level " << c.level;
    EXPECT_EQ(Prefs::getInt(keys::speedLevelKey(kCar)), c.level);
  }
  applier.speedLevel(6);
  EXPECT_EQ(applier.speedLevel(), 2) << "a level above 5 is ignored";
}

// A maximum below stock is raised to stock, here 220 to 250, so the span is zero and level 5 adds
// nothing.
TEST_F(KB_ModApplierTest, AStockValueAboveTheMaximumGainsNothing) {
  controllerOf(model()).maxspeed = 250;
  applierOf(model()).maxUpgradeSpeed = 220;
  GameObject& car = spawnCar();
  engine.step(0.02f);
  EXPECT_FLOAT_EQ(applierOf(car).maxUpgradeSpeed, 250);
  applierOf(car).speedLevel(5);
  applierOf(car).UpdateStats();
  EXPECT_FLOAT_EQ(controllerOf(car).maxspeed, 250);

  // The first car raised its own copy of the maximum, while the model still says 220. A car that
  // loads level 5 as it is created therefore gets 250 + (220 - 250) * 5 / 5 = 220.
  Prefs::setInt(keys::speedLevelKey(kCar), 5);
  GameObject& fresh = spawnCar();
  EXPECT_FLOAT_EQ(controllerOf(fresh).maxspeed, 220) << "created at level 5 it drives at the stated maximum";
}

TEST_F(KB_ModApplierTest, LoadsTheStoredStateOnCreation) {
  // Stored before the car exists, because these are read when it is created.
  Prefs::setInt(keys::selectedWheelKey(kCar), 3);
  Prefs::setInt(keys::handlingLevelKey(kCar), 4);
  Prefs::setInt(keys::selectedStickerKey(kCar), 2);
  StoredValueCodec::SetBool(keys::nosKey(kCar), true);
  StoredValueCodec::SetBool(keys::turboKey(kCar), true);
  StoredValueCodec::SetColor(keys::bodyColorKey(kCar), {0, 0.65f, 0, 1});
  Prefs::setString(keys::plateKey(kCar), "NM 2024");

  GameObject& car = spawnCar();
  KB_ModApplier& applier = applierOf(car);
  EXPECT_EQ(applier.wheelIndex, 3);
  EXPECT_EQ(applier.selectedWheel, WheelCatalogue::instance().wheels[3].wheel);
  EXPECT_EQ(applier.handlingLevel(), 4);
  EXPECT_EQ(applier.stickerIndex, 2);
  EXPECT_EQ(applier.caliperIndex, 0) << "no stored caliper: the configured one";
  EXPECT_TRUE(controllerOf(car).useNOS);
  EXPECT_TRUE(controllerOf(car).useTurbo);
  EXPECT_EQ(paintOf(car), (Color{0, 0.65f, 0, 1}));
  EXPECT_EQ(applier.plakaOn->getComponent<TextMesh>()->text(), "NM 2024");
  EXPECT_EQ(applier.plakaArka->getComponent<TextMesh>()->text(), "NM 2024");

  const float radius = MaxBoundsExtent(*applier.selectedWheel);
  for (DV_WheelCollider* wheel : controllerOf(car).allWheelColliders()) EXPECT_FLOAT_EQ(wheel->radius, radius);
  // Shows that wheel 3 is larger than wheel 0, so colliders still sized for wheel 0 would have
  // failed the check above.
  EXPECT_GT(radius, MaxBoundsExtent(*WheelCatalogue::instance().wheels[0].wheel));
}

TEST_F(KB_ModApplierTest, NothingStoredGivesTheDefaultPaintAndWheel) {
  GameObject& car = spawnCar();
  EXPECT_EQ(applierOf(car).bodyColor, GameSettings::instance()._defaultBodyColor);
  EXPECT_EQ(applierOf(car).selectedWheel, WheelCatalogue::instance().wheels[0].wheel);
  // The default of -1 tells a stored 0 from a missing key: the wheel choice is written even when
  // nothing was picked.
  EXPECT_EQ(Prefs::getInt(keys::selectedWheelKey(kCar), -1), 0);
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCar))) << "an unconfirmed colour is never saved";
}

TEST_F(KB_ModApplierTest, PaintIsSavedOnlyOnceConfirmed) {
  GameObject& car = spawnCar();
  KB_ModApplier& applier = applierOf(car);
  const Color red{1, 0, 0, 1};
  applier.bodyColor = red;
  applier.UpdateStats();
  EXPECT_EQ(paintOf(car), red) << "the preview shows at once";
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCar)));
  EXPECT_EQ(Prefs::getInt(keys::kUpgradeOnay), 0);

  // The flag is good for one save: UpdateStats stores the colour and sets the flag back to 0, and
  // reading it with -1 as the default proves that the key is still there.
  Prefs::setInt(keys::kUpgradeOnay, 1);
  applier.UpdateStats();
  EXPECT_EQ(StoredValueCodec::GetColor(keys::bodyColorKey(kCar)), red);
  EXPECT_EQ(Prefs::getInt(keys::kUpgradeOnay, -1), 0);
}

TEST_F(KB_ModApplierTest, TheLiveryCarIsPaintedByTexture) {
  // This car is built directly instead of taken from the catalogue. The applier paints it by
  // choosing from custonTexture, so the list is filled before the copy is made.
  GameObject& livery = buildCarModel(engine, CarModelDef{.name = "2-BMW-1.18", .displayName = "BTW 1"});
  KB_ModApplier& configured = applierOf(livery);
  for (int i = 0; i < 11; ++i) {
    configured.custonTexture.push_back(std::make_shared<const Texture>(Texture{"Livery " + std::to_string(i), 1, 1, {0, 0, 0, 255}}));
  }
  GameObject& car = spawn(livery);
  engine.step(0.02f);
  KB_ModApplier& applier = applierOf(car);
  MeshRenderer& body = *applier.bodyRenderer;
  struct Case {
    Color color;
    std::string texture;  // shown afterwards
  };
  // The order matters: grey matches no texture, and coming after the orange case it shows that the
  // previous texture stays.
  for (const Case& c : std::vector<Case>{{{1, 0.35f, 0, 1}, "Livery 4"},
                                         {{0.5f, 0.5f, 0.5f, 1}, "Livery 4"},
                                         {{0, 0.17f, 0.3f, 1}, "Livery 9"},
                                         {{1, 1, 1, 1}, "Livery 0"}}) {
    applier.bodyColor = c.color;
    applier.UpdateStats();
    ASSERT_TRUE(body.material()->mainTexture());
    EXPECT_EQ(body.material()->mainTexture()->name, c.texture);
  }
  EXPECT_EQ(body.sharedMaterials()[0]->color(), Color::white()) << "the livery car's colour is never set";
}

// Sticker indexes count from 1, with 0 for none: index 9 shows object 8, and index 12 lies past
// the nine objects, so neither the display nor the key changes.
TEST_F(KB_ModApplierTest, StickerStepShowsOneOrNoneAndSkipsAMissingOne) {
  GameObject& car = spawnCar();
  KB_ModApplier& applier = applierOf(car);
  const auto shown = [&] {
    std::vector<int> on;
    for (int i = 0; i < 9; ++i) {
      if (applier.Sticker[static_cast<std::size_t>(i)]->activeSelf()) on.push_back(i);
    }
    return on;
  };
  applier.stickerIndex = 9;
  applier.UpdateStats();
  EXPECT_EQ(shown(), std::vector<int>{8});
  EXPECT_EQ(Prefs::getInt(keys::selectedStickerKey(kCar)), 9);

  applier.stickerIndex = 12;
  applier.UpdateStats();
  EXPECT_EQ(shown(), std::vector<int>{8}) << "a sticker index naming no object leaves the stickers";
  EXPECT_EQ(Prefs::getInt(keys::selectedStickerKey(kCar)), 9) << "and the key";

  applier.stickerIndex = 0;
  applier.UpdateStats();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(Prefs::getInt(keys::selectedStickerKey(kCar), -1), 0);
}

TEST_F(KB_ModApplierTest, CalipersShowOnlyInTheMenuScene) {
  Prefs::setInt(keys::selectedCaliperKey(kCar), 2);
  // Lists the enabled children of the holders in order, so four holders showing variant 2 give {2,
  // 2, 2, 2}. Visibility is read from the renderers, not from the active flags.
  const auto enabledVariants = [](KB_ModApplier& applier) {
    std::vector<int> on;
    for (const auto& holder : applier.caliper) {
      for (int i = 0; i < holder->transform().childCount(); ++i) {
        if (holder->transform().child(i).gameObject().getComponent<MeshRenderer>()->enabled()) on.push_back(i);
      }
    }
    return on;
  };
  GameObject& raceCar = spawnCar();
  EXPECT_TRUE(enabledVariants(applierOf(raceCar)).empty());
  EXPECT_EQ(Prefs::getInt(keys::selectedCaliperKey(kCar)), 2);

  loadScene(kMenu);
  GameObject& menuCar = spawnCar();
  EXPECT_EQ(enabledVariants(applierOf(menuCar)), (std::vector<int>{2, 2, 2, 2}));

  // With three holders left the step is abandoned before it writes the key, so caliper 4 is not
  // stored.
  applierOf(menuCar).caliper.pop_back();
  applierOf(menuCar).caliperIndex = 4;
  applierOf(menuCar).UpdateStats();
  EXPECT_EQ(Prefs::getInt(keys::selectedCaliperKey(kCar)), 2) << "a missing holder skips the whole step";
}

TEST_F(KB_ModApplierTest, SirenBarsAreBuiltAtTheLightsAndToggled) {
  // Two keys are involved: sirenKey records the purchase, which gets the bars built, and
  // sirenAttachedKey records whether they are switched on.
  StoredValueCodec::SetBool(keys::sirenKey(kCar), true);
  // The car stands away from the origin, so a bar left there would fail the comparison with the
  // headlight's z.
  GameObject& car = spawnCar({0, 0, 10});
  KB_ModApplier& applier = applierOf(car);
  ASSERT_TRUE(applier.attachedFrontSiren);
  ASSERT_TRUE(applier.attachedRearSiren);
  EXPECT_EQ(applier.attachedFrontSiren->name(), "Front Siren Lights");
  EXPECT_EQ(applier.attachedFrontSiren->transform().parent(), &controllerOf(car).chassis->transform());
  EXPECT_FALSE(applier.attachedFrontSiren->activeSelf()) << "bought but not switched on";

  for (const auto* holder : {&applier.attachedFrontSiren, &applier.attachedRearSiren}) {
    const auto lamps = (*holder)->getComponentsInChildren<MeshFilter>(true);
    ASSERT_EQ(lamps.size(), 2u);
    std::vector<float> xs;
    for (const MeshFilter* lamp : lamps) xs.push_back(lamp->transform().localPosition().x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-0.25f, 0.25f}));
  }
  const float headZ = controllerOf(car).headLights[0]->transform().position().z;
  const auto frontLamps = applier.attachedFrontSiren->getComponentsInChildren<MeshFilter>(true);
  EXPECT_NEAR(frontLamps[0]->transform().position().z, headZ, 1e-4f);

  applier.UpdateStats();
  EXPECT_EQ(applier.attachedFrontSiren->transform().parent()->childCount(), controllerOf(car).chassis->transform().childCount())
      << "built once";

  applier.ToggleSiren();
  EXPECT_TRUE(applier.attachedFrontSiren->activeSelf());
  EXPECT_TRUE(applier.attachedRearSiren->activeSelf());
  EXPECT_TRUE(StoredValueCodec::GetBool(keys::sirenAttachedKey(kCar)));
  applier.ToggleSiren();
  EXPECT_FALSE(applier.attachedFrontSiren->activeSelf());
  // With a default of true, a result of false has to be a stored value.
  EXPECT_FALSE(StoredValueCodec::GetBool(keys::sirenAttachedKey(kCar), true));
}

TEST_F(KB_ModApplierTest, ToggleSirenWithoutAPurchaseChangesNothing) {
  GameObject& car = spawnCar();
  applierOf(car).ToggleSiren();
  EXPECT_FALSE(applierOf(car).isSirenAttached);
  EXPECT_FALSE(applierOf(car).attachedFrontSiren);
  EXPECT_FALSE(Prefs::hasKey(keys::sirenAttachedKey(kCar)));
}

TEST_F(KB_ModApplierTest, ASirenNeedsTwoHeadAndTwoBrakeLights) {
  GameObject& bare = engine.createAsset("Bare");
  bare.addComponent<DV_CarController>();
  bare.addComponent<KB_ModApplier>();
  StoredValueCodec::SetBool(keys::sirenKey("Bare(Clone)"), true);
  LogCapture cap;
  GameObject& car = spawn(bare);
  engine.step(0.02f);
  EXPECT_TRUE(cap.containsError("Vehicle is missing headlights or brakelights! In order to use sirens, you need to create "
                                "at least two headlights and two brakelights for your vehicles."));
  EXPECT_FALSE(applierOf(car).attachedFrontSiren);
  // The siren could not be built, yet the purchase stays stored.
  EXPECT_TRUE(StoredValueCodec::GetBool(keys::sirenKey("Bare(Clone)")));
}

TEST_F(KB_ModApplierTest, CheckGroundGapPutsTheWheelsOnTheFloor) {
  // Uses spawn without a step, so the height is read before physics can move the car.
  GameObject& car = spawn(model(), {2, 6, 30});
  DV_WheelCollider& wheel = *controllerOf(car).frontLeftWheelCollider;
  const float gap = car.transform().position().y - wheel.transform().position().y;
  // The floor's top is at y = 0, hence the leading 0; to it are added the height difference
  // between the car's origin and the hub, taken without sign, the wheel radius and half the
  // suspension distance. Moving the whole car does not alter that difference, so it can be
  // measured afterwards.
  const float expected = 0 + std::abs(gap) + wheel.radius + 0.5f * wheel.suspensionDistance;
  EXPECT_NEAR(car.transform().position().y, expected, 1e-4f);
  EXPECT_EQ(car.transform().position().x, 2);
  EXPECT_EQ(car.transform().position().z, 30);

  // At 50 the floor is out of reach and the height is left alone, but sleepingRigid is still
  // cleared.
  controllerOf(car).sleepingRigid = true;
  car.transform().setPosition({0, 50, 0});
  applierOf(car).CheckGroundGap();
  EXPECT_EQ(car.transform().position().y, 50) << "no ground within 10 units";
  EXPECT_FALSE(controllerOf(car).sleepingRigid);
}

TEST_F(KB_ModApplierTest, ShadowsFollowTheSceneEveryPhysicsStep) {
  GameObject& raceCar = spawnCar({0, 0, 0});
  // Kinematic, so gravity and wheel forces cannot move the car while shadow heights are compared
  // to a fraction of a millimetre.
  raceCar.getComponent<Rigidbody>()->setKinematic(true);
  raceCar.transform().setEulerAngles({0, 30, 0});
  engine.step(0.02f);
  KB_ModApplier& race = applierOf(raceCar);
  EXPECT_TRUE(race.golgeler[0]->activeSelf());
  EXPECT_FALSE(race.golgeler[2]->activeSelf());
  EXPECT_NEAR(race.golgeler[0]->transform().position().y, 0.05f, 1e-4f);
  EXPECT_NEAR(race.golgeler[0]->transform().eulerAngles().x, 90, 1e-2f);
  EXPECT_NEAR(race.golgeler[0]->transform().eulerAngles().y, raceCar.transform().eulerAngles().y, 1e-2f);

  loadScene(kMenu);
  GameObject& menuCar = spawnCar();
  menuCar.getComponent<Rigidbody>()->setKinematic(true);
  engine.step(0.02f);
  KB_ModApplier& menu = applierOf(menuCar);
  EXPECT_TRUE(menu.golgeler[2]->activeSelf());
  // On the turntable under the car, turning with it, not through the car at hub height.
  EXPECT_NEAR(menu.golgeler[2]->transform().position().y, 0.03f, 1e-4f);
  // Turned after the shadow was first placed, so the next step has to update it.
  menuCar.transform().setEulerAngles({0, 70, 0});
  engine.step(0.02f);
  EXPECT_NEAR(menu.golgeler[2]->transform().eulerAngles().x, 90, 1e-2f);
  EXPECT_NEAR(menu.golgeler[2]->transform().eulerAngles().y, 70, 1e-2f);
}

class RecordingItem : public ApplierBindable {
public:
  void bindApplier(KB_ModApplier& applier) override { bound = &applier; }
  KB_ModApplier* bound = nullptr;
};

TEST_F(KB_ModApplierTest, EnablingBindsTheActiveUpgradeItems) {
  // Both items exist before the car, since binding happens as the applier is enabled; the inactive
  // one is passed over.
  RecordingItem& active = engine.createObject("Speed Item").addComponent<RecordingItem>();
  GameObject& hidden = engine.createObject("Hidden Item");
  RecordingItem& inactive = hidden.addComponent<RecordingItem>();
  hidden.setActive(false);
  GameObject& car = spawnCar();
  EXPECT_EQ(active.bound, &applierOf(car));
  EXPECT_EQ(inactive.bound, nullptr);
}

// An online room seen from this phone: the car whose view has ownerPlayer 1 is ours.
class RoomSeam : public OnlineSeam {
public:
  bool inRoom() const override { return true; }
  bool isMine(const NetworkedView* view) const override { return view && view->ownerPlayer == 1; }
  // Owner 2 has a table; another owner, such as 3, gets null, which the applier treats as unknown
  // properties.
  const net::PropertyTable* ownerProperties(const NetworkedView* view) const override {
    return view && view->ownerPlayer == 2 ? &other : nullptr;
  }
  net::PropertyTable other;
};

class KB_ModApplierOnlineTest : public KB_ModApplierTest {
protected:
  KB_ModApplierOnlineTest() {
    // The colour travels as three components; the car's alpha is filled in as 1.
    seam.other = {{"BodyColor", net::NetVector3{1, 0, 0.5f}}, {"SelectedWheel", std::int32_t{2}},
                  {"SelectedSticker", std::int32_t{3}}, {"Name", "Rival"}};
  }
  GameObject& spawnOwnedBy(int player, Vector3 at = {0, 0, 0}) {
    // Set on the model because the copy settles whose car it is while being created, before a
    // caller could set it.
    model().getComponent<NetworkedView>()->ownerPlayer = player;
    return spawn(model(), at);
  }
  RoomSeam& seam = engine.addSystem<RoomSeam>();
};

TEST_F(KB_ModApplierOnlineTest, TheOtherPlayersCarIsDressedFromTheirPropertiesAndSavesNothing) {
  // A local choice for a car of the same name, which must neither dress the rival's car nor be
  // overwritten; the snapshot that follows includes it.
  Prefs::setInt(keys::selectedStickerKey(kCar), 5);
  const auto before = prefs.store().entries();
  GameObject& car = spawnOwnedBy(2, {0, 6, 0});
  EXPECT_EQ(car.transform().position().y, 6) << "no ground gap for the other player's car";
  engine.step(0.02f);
  KB_ModApplier& applier = applierOf(car);

  EXPECT_TRUE(applier.isOtherPlayersCar());
  EXPECT_EQ(applier.stickerIndex, 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(applier.Sticker[static_cast<std::size_t>(i)]->activeSelf(), i == 2);
  EXPECT_EQ(applier.bodyRenderer->materials()[0]->color(), (Color{1, 0, 0.5f, 1}));
  EXPECT_EQ(model().getComponent<KB_ModApplier>()->bodyRenderer->sharedMaterials()[0]->color(), Color::white())
      << "the local player's car of the same model keeps its paint";

  const GameObject* wheel = WheelCatalogue::instance().wheels[2].wheel.get();
  int copies = 0;
  // Here the chosen wheel is added as a child of the wheel model, so copies are found by name
  // below it; an update that added another would raise the count above 4.
  for (DV_WheelCollider* collider : car.getComponentsInChildren<DV_WheelCollider>(true)) {
    for (Transform* child : collider->wheelModel->transform().children()) {
      if (child->gameObject().name() == wheel->name() + "(Clone)") ++copies;
    }
    EXPECT_TRUE(collider->wheelModel->getComponent<MeshRenderer>()->enabled()) << "the stock wheel stays";
  }
  EXPECT_EQ(copies, 4) << "one copy per wheel, however often the car is updated";
  EXPECT_EQ(prefs.store().entries(), before) << "no stored key changes";
}

TEST_F(KB_ModApplierOnlineTest, TheLocalCarInARoomShowsItsPlateAndSavesItsPaint) {
  Prefs::setString(keys::plateKey(kCar), "ZX 81");
  GameObject& car = spawnOwnedBy(1);
  KB_ModApplier& applier = applierOf(car);
  EXPECT_FALSE(applier.isOtherPlayersCar());
  EXPECT_EQ(applier.plakaOn->getComponent<TextMesh>()->text(), "ZX 81");
  // kUpgradeOnay is not set here: in a room the local car's paint is stored at once.
  applier.bodyColor = {0, 0, 0, 1};
  applier.UpdateStats();
  EXPECT_EQ(StoredValueCodec::GetColor(keys::bodyColorKey(kCar)), (Color{0, 0, 0, 1})) << "saved without confirmation";
}

TEST_F(KB_ModApplierOnlineTest, UnknownOwnerPropertiesLeaveTheStockLook) {
  // Captures from before the copy, because the message comes while the car is being created.
  LogCapture cap;
  GameObject& car = spawnOwnedBy(3);
  EXPECT_TRUE(applierOf(car).isOtherPlayersCar());
  EXPECT_TRUE(cap.contains("the other player's properties are unknown"));
  EXPECT_EQ(applierOf(car).stickerIndex, 0);
}

}  // namespace
}  // namespace nm::testing

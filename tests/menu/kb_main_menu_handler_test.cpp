/*
 * Runs the menu handler inside a real engine, against a small showroom of five cars, named
 * stand-alone panels and labels, and reads the results back from label texts, panel visibility,
 * the preference store and the captured log. Values the handler reads as it wakes must be stored
 * before start() is called. Bridge answers, balance labels, loading progress and destroyed objects
 * take effect only when engine.step() runs, so a step between an action and its check is part of
 * the test. The car catalogue and the event center are process-wide instances; the fixture refills
 * the catalogue for each test.
 */
#include "menu/kb_main_menu_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/event_center.h"
#include "foundation/localization.h"
#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "ads/ad_free_plane.h"
#include "ads/pack_plane.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"

namespace nm {
namespace {

// Seconds per step. The tests rely on a frame having run rather than on its length: one step
// delivers a queued bridge answer or completes a destroy.
constexpr float kMenuFrame = 0.02f;

// One row feeds both the model asset and its Cars record, and its position is the car index used
// throughout. The two names serve different purposes: ownership is stored under the object name,
// while the label shows a translation of the configured one. Car1 is owned as "Car1(Clone)" but
// displayed as 艾迪 S9.
struct CatalogueEntry {
  std::string object;  // asset name; the copy is named object + "(Clone)"
  std::string configured;
  // Price in coins. At 0 the car becomes owned as soon as it is on show. For cars 3 and 4 the
  // label takes its amount from the handler's moneys list instead, so 50000 and 60000 never
  // appear.
  int price;
  // False in every row; a test that needs an unlocked car sets the flag on the Cars record before
  // start().
  bool unlocked;
};

// Five cars: a free one, two coin cars, two cars sold through the bridge.
const std::vector<CatalogueEntry> kCatalogue = {
    {"Car0", "BTW N1", 0, false},       {"Car1", "ADEON SS", 2000, false}, {"Car2", "FOLG R", 3500, false},
    {"Car3", "MASTERY", 50000, false}, {"Car4", "Custom", 60000, false},
};

// The key is built from the name of the scene copy, not of the asset, so the suffix has to match
// what instantiating produces; without it every ownership check would look at a key the handler
// never writes.
std::string owned(int index) { return keys::ownedKey(kCatalogue[static_cast<std::size_t>(index)].object + "(Clone)"); }

// The menu scene's showroom with every widget it drives; start() ends the scene build, which wakes it.
class KB_MainMenuHandlerTest : public ::testing::Test {
protected:
  // Prepares what must exist before the handler wakes: the scenes, the catalogue and the music
  // clips. The widgets follow in start(), so a test can change the store or the catalogue in
  // between.
  KB_MainMenuHandlerTest() {
    // Build indices 1 to 9 are the race scenes a selection may load. Their builders create
    // nothing, so once one is loaded no menu handler exists any more.
    for (int i = 1; i <= 9; ++i) engine.scenes().add(i, "Race" + std::to_string(i), [](Engine&) {});
    // The list belongs to a shared instance and survives from test to test; without the clear, a
    // second test would see ten cars and the index arithmetic would no longer match kCatalogue.
    std::vector<Cars>& cars = KB_PlayerCars::instance().cars;
    cars.clear();
    for (const CatalogueEntry& entry : kCatalogue) {
      GameObject& model = engine.createAsset(entry.object);
      model.addComponent<DV_CarController>();
      for (const char* wheel : {"FL", "FR", "RL", "RR"}) engine.createObject(wheel, &model).addComponent<DV_WheelCollider>();
      model.addComponent<KB_ModApplier>().carName = entry.configured;
      // The record refers to the asset itself. The handler makes its own scene copies from it, and
      // those copies are what createdCars holds.
      cars.push_back(Cars{.playerCar = Handle<GameObject>(model), .unlocked = entry.unlocked, .price = entry.price,
                          .name = entry.configured});
    }
    GameSettings::instance().mainMenuClips = {makeAudioClip("Menu A", 60), makeAudioClip("Menu B", 60)};
  }

  // Objects are created without a parent, so the loops that destroy all root objects between cases
  // also remove them.
  GameObject& widget(const std::string& name, bool active = true) {
    return engine.create(ObjectDef{.name = name, .active = active});
  }
  Handle<Text> label(const std::string& name) { return Handle<Text>(widget(name).addComponent<Text>()); }

  // Adding the component does not wake it while the build scope is open, which leaves time to wire
  // every field; closing the inner block wakes the handler, and the return after it hands out one
  // that is already running. A test may call this again once the previous handler has been
  // destroyed and a frame has run.
  KB_MainMenuHandler& start() {
    {
      Engine::SceneBuild build(engine);
      GameObject& spot = widget("Spawn");
      spot.transform().setPosition({1, 2, 3});
      GameObject& object = widget("MainMenuHandler");
      KB_MainMenuHandler& h = object.addComponent<KB_MainMenuHandler>();
      h.carSpawnLocation = spot;
      // The names matter beyond wiring: shown() looks panels up by them, and the "EnableMenu"
      // operation receives a panel as such a name. Renaming one here means changing the tests that
      // mention it.
      for (auto [field, name] : std::vector<std::pair<Handle<GameObject>*, const char*>>{
               {&h.mainMenu, "Main"},          {&h.optionsMenu, "Options"},       {&h.carSelectionMenu, "Cars"},
               {&h.modsSelectionMenu, "Mods"}, {&h.sceneSelectionMenu, "Scenes"}, {&h.creditsMenu, "Credits"},
               {&h.loadingScreen, "Loading"},  {&h.garageMenu, "Garage"},         {&h.carrierMenu, "Career"},
               {&h.LuckyWheelMenu, "Wheel"},   {&h.getCoinsMenu, "Coins"},        {&h.buyCarButton, "Buy"},
               {&h.selectCarButton, "Select"}, {&h.modCarPanel, "ModCar"},        {&h.carLock, "Lock"},
               {&h.carCoinYes, "CoinYes"},     {&h.carCoinNo, "CoinNo"},          {&h.buyCarOkPanel, "BuyOk"},
               {&h.enoughMoneyPanel, "NoMoney"}, {&h.carPack, "CarPack"},         {&h.adFreeButton, "AdFree"}}) {
        *field = widget(name);
      }
      // Panels and confirmations start hidden, the showroom's signs and buttons shown.
      for (Handle<GameObject>* panel : {&h.mainMenu, &h.optionsMenu, &h.carSelectionMenu, &h.modsSelectionMenu,
                                        &h.sceneSelectionMenu, &h.creditsMenu, &h.loadingScreen, &h.garageMenu,
                                        &h.carrierMenu, &h.LuckyWheelMenu, &h.getCoinsMenu, &h.buyCarOkPanel,
                                        &h.enoughMoneyPanel}) {
        (*panel)->setActive(false);
      }
      h.loadingBar = widget("Bar").addComponent<Slider>();
      h.currency = label("Currency");
      h.token = label("Token");
      h.carName = label("CarName");
      h.carPrice = label("CarPrice");
      h.bestScoreOneWay = label("Best0");
      h.bestScoreTwoWay = label("Best1");
      h.bestScoreTimeLeft = label("Best2");
      h.bestScoreBomb = label("Best3");
      // Money prices by car index, parallel to kCatalogue: index 3 gives the label "6元" and index
      // 4 gives "12元". The zeros belong to the cars that are free or sold for coins.
      h.moneys = {0, 0, 0, 6, 12};
      // Kept as a handle rather than a reference because it turns empty when the handler is
      // destroyed, which the loading test uses to notice the scene change.
      handler = h;
    }
    return *handler;
  }

  // Reports the object's own active flag, regardless of its parents, and the first object with
  // that name decides. An unknown name fails the test explicitly, since the returned false alone
  // would let a misspelt EXPECT_FALSE pass.
  bool shown(std::string_view name) const {
    for (GameObject* o : engine.allObjects()) {
      if (o->name() == name) return o->activeSelf();
    }
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  std::string text(const Handle<Text>& label) const { return label->text(); }
  // Bounds-checked by at(), but the handle is dereferenced, so the copy must still exist.
  GameObject& copy(int index) const { return *handler->createdCars.at(static_cast<std::size_t>(index)); }
  int activeCopies() const {
    int n = 0;
    for (const auto& c : handler->createdCars) n += c->activeSelf() ? 1 : 0;
    return n;
  }
  AdBridge& bridge() { return AdBridgeSystem::of(engine); }

  // Members are destroyed in reverse order, so the engine goes before the log capture and the
  // scoped preferences. Anything its teardown logs or stores therefore still lands in the test's
  // own scope.
  ScopedPrefs prefs;
  LogCapture log;
  Engine engine;
  Handle<KB_MainMenuHandler> handler;
};

// Time scale, listener volume and listener pause are first put into the wrong state, so the checks
// prove a reset and not merely the defaults.
TEST_F(KB_MainMenuHandlerTest, StartUpResetsTimeAndAudioAndCopiesEveryCar) {
  engine.setTimeScale(0);
  AudioSystem::of(engine).setListenerVolume(0.2f);
  AudioSystem::of(engine).setListenerPaused(true);
  Prefs::setInt(keys::kSelectedPlayerCarIndex, 2);
  KB_MainMenuHandler& h = start();

  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_EQ(AudioSystem::of(engine).listenerVolume(), 1);
  EXPECT_FALSE(AudioSystem::of(engine).listenerPaused());
  const AudioSource& music = *h.mainMenuSoundtrack;
  EXPECT_EQ(music.gameObject().name(), KB_MainMenuHandler::kSoundtrackName);
  EXPECT_EQ(&music.gameObject().transform().parent()->gameObject(), &h.gameObject());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.loop());
  EXPECT_EQ(music.volume(), 1);
  EXPECT_EQ(music.minDistance(), 0);
  EXPECT_EQ(music.maxDistance(), 0);
  // The soundtrack ignores the listener's pause and volume, so changing either for other sounds
  // leaves the menu music alone.
  EXPECT_TRUE(music.ignoreListenerPause());
  EXPECT_TRUE(music.ignoreListenerVolume());
  EXPECT_FALSE(music.destroyWhenFinished());

  // The three lists run in parallel: index i means the same car in each. The sizes are asserted
  // first because the loop indexes all of them by the catalogue's length.
  ASSERT_EQ(h.createdCars.size(), kCatalogue.size());
  ASSERT_EQ(h.currentCarControllers.size(), kCatalogue.size());
  ASSERT_EQ(h.currentModAppliers.size(), kCatalogue.size());
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    EXPECT_EQ(h.createdCars[i]->name(), kCatalogue[i].object + "(Clone)");
    const DV_CarController& controller = *h.currentCarControllers[i];
    EXPECT_FALSE(controller.canControl);
    EXPECT_FALSE(controller.engineRunning);
    EXPECT_TRUE(controller.lowBeamHeadLightsOn);
    EXPECT_EQ(&h.currentModAppliers[i]->gameObject(), h.createdCars[i].get());
  }
  // The stored index 2 selects the third row, FOLG R; exactly that copy is active, placed at the
  // spawn point, and the others stay hidden.
  EXPECT_EQ(h.carIndex, 2);
  EXPECT_EQ(activeCopies(), 1);
  EXPECT_TRUE(copy(2).activeSelf());
  EXPECT_EQ(copy(2).transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(h.currentCar.get(), h.currentCarControllers[2].get());
  EXPECT_EQ(text(h.carName), "福尔格 R");
  // Nothing owned yet: a car is only recorded as owned once it is on show.
  EXPECT_FALSE(Prefs::hasKey(owned(0)));
}

// With an empty store the index falls back to 0. That car costs 0, so showing it writes its
// ownership key, and the buy button, lock and both coin signs disappear while select and tuning
// become available.
TEST_F(KB_MainMenuHandlerTest, FirstStartShowsAFreeCarAsOwned) {
  KB_MainMenuHandler& h = start();
  EXPECT_EQ(h.carIndex, 0);
  EXPECT_EQ(Prefs::getInt(owned(0)), 1);
  EXPECT_EQ(text(h.carPrice), "已拥有");
  EXPECT_EQ(text(h.carName), "比特威 N1");
  EXPECT_FALSE(shown("Buy"));
  EXPECT_TRUE(shown("Select"));
  EXPECT_TRUE(shown("ModCar"));
  EXPECT_FALSE(shown("Lock"));
  EXPECT_FALSE(shown("CoinYes"));
  EXPECT_FALSE(shown("CoinNo"));
  EXPECT_TRUE(shown("CarPack"));
  EXPECT_TRUE(shown("AdFree"));
  EXPECT_FALSE(bridge().suppressed());
}

// Car 1 costs 2000 coins, yet its unlocked flag makes it owned without payment. In the second half
// 17 lies outside 0 to 4, so the handler shows car 0 and logs the rejected value.
TEST_F(KB_MainMenuHandlerTest, UnlockedCarAndStoredIndexOutsideTheCatalogue) {
  KB_PlayerCars::instance().cars[1].unlocked = true;
  Prefs::setInt(keys::kSelectedPlayerCarIndex, 1);
  EXPECT_EQ(start().carIndex, 1);
  EXPECT_EQ(Prefs::getInt(owned(1)), 1);
  engine.destroy(handler->gameObject());
  engine.step(kMenuFrame);

  Prefs::setInt(keys::kSelectedPlayerCarIndex, 17);
  EXPECT_EQ(start().carIndex, 0);
  EXPECT_TRUE(log.contains("17"));
}

TEST_F(KB_MainMenuHandlerTest, CoinPurchaseComparesTheStoredBalance) {
  struct Case {
    int coins;
    bool affordable;
  };
  // The price is 3500: an equal balance is enough and leaves 0, one coin less is refused and
  // changes nothing, and 9000 leaves 5500.
  for (const Case& c : {Case{3500, true}, Case{3499, false}, Case{9000, true}}) {
    // A nested scope gives each case its own store; otherwise the car bought in the first case
    // would already be owned in the second.
    ScopedPrefs fresh;
    Prefs::setInt(keys::kSelectedPlayerCarIndex, 2);
    Prefs::setInt(keys::kCurrency, c.coins);
    KB_MainMenuHandler& h = start();
    EXPECT_EQ(text(h.carPrice), "3500 金币") << c.coins;
    EXPECT_EQ(shown("CoinYes"), c.affordable) << c.coins;
    EXPECT_TRUE(shown("Buy"));
    EXPECT_TRUE(shown("Lock"));
    EXPECT_FALSE(shown("Select"));
    EXPECT_FALSE(shown("ModCar"));

    h.BuyCar();
    if (c.affordable) {
      EXPECT_EQ(Prefs::getInt(keys::kCurrency), c.coins - 3500);
      EXPECT_EQ(Prefs::getInt(owned(2)), 1);
      EXPECT_TRUE(shown("BuyOk"));
      EXPECT_FALSE(shown("NoMoney"));
      EXPECT_FALSE(shown("Buy"));
      EXPECT_EQ(text(h.carPrice), "已拥有");
    } else {
      EXPECT_EQ(Prefs::getInt(keys::kCurrency), c.coins);
      EXPECT_FALSE(Prefs::hasKey(owned(2)));
      EXPECT_TRUE(shown("NoMoney"));
      EXPECT_FALSE(shown("BuyOk"));
    }
    // Clears the scene so that the next start() builds the only widgets with these names and
    // shown() cannot find an old one.
    for (GameObject* o : engine.rootObjects()) engine.destroy(*o);
    engine.step(kMenuFrame);
  }
}

// A million coins make the point that coins play no part here: no affordable sign appears, and the
// balance is the same after a successful purchase.
TEST_F(KB_MainMenuHandlerTest, BridgeCarShowsItsMoneyPriceAndIsOwnedOnSuccess) {
  Prefs::setInt(keys::kSelectedPlayerCarIndex, 3);
  Prefs::setInt(keys::kCurrency, 1000000);
  KB_MainMenuHandler& h = start();
  EXPECT_EQ(text(h.carPrice), "6元");
  EXPECT_FALSE(shown("CoinYes"));
  EXPECT_EQ(text(h.carName), "玛斯特里");

  bridge().setPolicy(RewardPolicy::AlwaysFail);
  h.BuyCar();
  engine.step(kMenuFrame);
  EXPECT_FALSE(Prefs::hasKey(owned(3)));
  EXPECT_FALSE(shown("BuyOk"));

  bridge().setPolicy(RewardPolicy::AlwaysSucceed);
  // The refused request above is recorded too; without clearing, front() would return that one
  // instead of the new request.
  bridge().clearEvents();
  h.BuyCar();
  EXPECT_FALSE(Prefs::hasKey(owned(3)));  // the answer comes from the frame loop
  ASSERT_FALSE(bridge().events().empty());
  EXPECT_EQ(bridge().events().front().kind, AdEventKind::RewardRequested);
  EXPECT_EQ(bridge().events().front().placement, "PlayerBuyCars");
  EXPECT_EQ(bridge().events().front().argument, "Car3(Clone)");
  engine.step(kMenuFrame);
  EXPECT_EQ(Prefs::getInt(owned(3)), 1);
  EXPECT_TRUE(shown("BuyOk"));
  EXPECT_EQ(text(h.carPrice), "已拥有");
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 1000000);
}

// Held keeps the request open while the player browses on from car 3 to car 4. The answer must be
// applied to the car that was requested, not to whatever carIndex says when it arrives, and the
// label must go on showing car 4's price.
TEST_F(KB_MainMenuHandlerTest, ALateAnswerOwnsTheCarThatWasBought) {
  Prefs::setInt(keys::kSelectedPlayerCarIndex, 3);
  KB_MainMenuHandler& h = start();
  bridge().setPolicy(RewardPolicy::Held);
  h.BuyCar();
  h.PositiveCarIndex();
  EXPECT_EQ(h.carIndex, 4);
  ASSERT_EQ(bridge().openRequests().size(), 1u);
  bridge().answer(bridge().openRequests().front(), true);
  engine.step(kMenuFrame);
  EXPECT_EQ(Prefs::getInt(owned(3)), 1);
  EXPECT_FALSE(Prefs::hasKey(owned(4)));
  EXPECT_EQ(text(h.carPrice), "12元");
}

// With five cars, stepping back from 0 gives 4 and stepping forward from 4 gives 0. Car 4 is not
// owned, so lastCurrentCar stays at 0.
TEST_F(KB_MainMenuHandlerTest, BrowsingWrapsAndMenusBringBackTheLastOwnedCar) {
  KB_MainMenuHandler& h = start();
  h.NegativeCarIndex();
  EXPECT_EQ(h.carIndex, 4);
  EXPECT_EQ(h.lastCurrentCar, 0);
  EXPECT_TRUE(copy(4).activeSelf());
  EXPECT_EQ(activeCopies(), 1);
  h.PositiveCarIndex();
  EXPECT_EQ(h.carIndex, 0);
  // Selecting is separate from showing.
  Prefs::setInt(owned(1), 1);
  // Moves to car 1, now owned, and stores it as the selection. The next two steps reach cars 2 and
  // 3, which are not owned, so both lastCurrentCar and the stored index remain 1 and opening a
  // menu returns there.
  h.PositiveCarIndex();
  h.SelectCar();
  h.PositiveCarIndex();
  h.PositiveCarIndex();
  EXPECT_EQ(h.carIndex, 3);
  EXPECT_EQ(h.lastCurrentCar, 1);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedPlayerCarIndex), 1);

  h.EnableMenu(*h.garageMenu);
  EXPECT_EQ(h.carIndex, 1);
  EXPECT_TRUE(copy(1).activeSelf());
  EXPECT_EQ(activeCopies(), 1);
  EXPECT_EQ(text(h.carName), "艾迪 S9");
}

// The same call acts as a toggle: the first opens Garage and closes the other panels, the second
// finds it open and closes it, leaving none. A name that matches no object is reported as an
// error.
TEST_F(KB_MainMenuHandlerTest, EnableMenuShowsOnePanelOrHidesTheShownOne) {
  KB_MainMenuHandler& h = start();
  const std::vector<std::string> panels = {"Main",    "Options", "Cars",   "Mods",  "Scenes", "Credits",
                                           "Loading", "Garage",  "Career", "Wheel", "Coins"};
  ASSERT_TRUE(h.callOperation("EnableMenu", std::string("Garage")));
  for (const std::string& p : panels) EXPECT_EQ(shown(p), p == "Garage") << p;
  h.callOperation("EnableMenu", std::string("Garage"));
  for (const std::string& p : panels) EXPECT_FALSE(shown(p)) << p;

  h.callOperation("EnableMenu", std::string("Nowhere"));
  EXPECT_TRUE(log.containsError("EnableMenu"));
}

TEST_F(KB_MainMenuHandlerTest, CarPackOwnsEveryCarForGood) {
  GameObject& planeObject = widget("PackPlane");
  PackPlane& plane = planeObject.addComponent<PackPlane>();
  plane.pack = widget("PackPanel");
  plane.pack->setActive(false);
  KB_MainMenuHandler& h = start();
  h.ShowPackPlane();
  EXPECT_TRUE(shown("PackPanel"));

  // The purchase goes through the bridge, so nothing is stored until the next frame delivers the
  // answer. Then every car's own key is written along with the pack flag, and the offer closes for
  // good.
  h.BuyAllCar1();
  EXPECT_FALSE(Prefs::hasKey(keys::kUnlockPack));
  engine.step(kMenuFrame);
  EXPECT_TRUE(log.contains("购买全部汽车"));
  for (int i = 0; i < static_cast<int>(kCatalogue.size()); ++i) EXPECT_EQ(Prefs::getInt(owned(i)), 1) << i;
  EXPECT_EQ(Prefs::getInt(keys::kUnlockPack), 1);
  EXPECT_FALSE(shown("CarPack"));
  EXPECT_FALSE(shown("PackPanel"));
  h.ShowPackPlane();
  EXPECT_FALSE(shown("PackPanel"));
  // Five steps make one full round of the catalogue, so each car's label is checked once.
  for (int i = 0; i < 5; ++i) {
    h.PositiveCarIndex();
    EXPECT_EQ(text(h.carPrice), "已拥有");
  }

  engine.destroy(h.gameObject());
  engine.step(kMenuFrame);
  start();
  EXPECT_FALSE(shown("CarPack"));
}

// Neither a PackPlane nor an AdFreePlane exists in this scene, so the offer calls have to cope
// with finding none.
TEST_F(KB_MainMenuHandlerTest, OffersWithoutPanelsDoNothing) {
  KB_MainMenuHandler& h = start();
  h.ShowPackPlane();
  h.ShowAdFree();
  h.BuyAllCars();
  EXPECT_FALSE(log.containsError(""));
}

TEST_F(KB_MainMenuHandlerTest, AdFreeOfferEventAndSuppression) {
  GameObject& planeObject = widget("AdFreePlane");
  AdFreePlane& plane = planeObject.addComponent<AdFreePlane>();
  plane.adfree = widget("AdFreePanel");
  plane.adfree->setActive(false);
  KB_MainMenuHandler& h = start();
  h.ShowAdFree();
  EXPECT_TRUE(shown("AdFreePanel"));

  // The handler listens for this event only while enabled: the first trigger hides the button, and
  // after setEnabled(false) a button shown again by hand stays visible.
  EventCenter::Instance().TriggerEventListener(kAdFreeUnlockedEvent);
  EXPECT_FALSE(shown("AdFree"));
  h.adFreeButton->setActive(true);
  h.setEnabled(false);
  EventCenter::Instance().TriggerEventListener(kAdFreeUnlockedEvent);
  EXPECT_TRUE(shown("AdFree"));

  // Closing ads suppresses them on the bridge but does not store the purchase, so the two states
  // must not be treated as one.
  h.CloseAD();
  EXPECT_TRUE(bridge().suppressed());
  EXPECT_FALSE(Prefs::hasKey(keys::kUnlockAdFree));
}

TEST_F(KB_MainMenuHandlerTest, StoredAdFreeHidesTheButtonAndSuppressesAds) {
  Prefs::setInt(keys::kUnlockAdFree, 1);
  start();
  EXPECT_FALSE(shown("AdFree"));
  EXPECT_TRUE(bridge().suppressed());
}

// Every frame copies the stored numbers into the labels as they are; a negative token count is
// shown with its sign, not clamped to 0.
TEST_F(KB_MainMenuHandlerTest, BalanceLabelsFollowTheStoreEveryFrame) {
  KB_MainMenuHandler& h = start();
  engine.step(kMenuFrame);
  EXPECT_EQ(text(h.currency), "0");
  EXPECT_EQ(text(h.token), "0");
  Prefs::setInt(keys::kCurrency, 3500);
  Prefs::setInt(keys::kToken, -2);
  engine.step(kMenuFrame);
  EXPECT_EQ(text(h.currency), "3500");
  EXPECT_EQ(text(h.token), "-2");
}

// Names are matched whole and case-sensitively: "ADEON SS" is translated while "adeon ss" comes
// back unchanged, as does any name not in the table. The language is read at each call, so
// changing the stored choice affects the very next lookup.
TEST_F(KB_MainMenuHandlerTest, GetNameTable) {
  struct Case {
    const char* configured;
    const char* shown;
  };
  for (const Case& c : {Case{"BTW N1", "比特威 N1"}, Case{"BTW N5", "比特威 N5"}, Case{"NASSID Z5", "纳西德 Z5"},
                        Case{"ADEON S3", "艾迪 S3"}, Case{"ADEON SS", "艾迪 S9"}, Case{"ADEON R7", "艾迪 R7"},
                        Case{"FOLG R", "福尔格 R"}, Case{"MAESTARG", "梅斯塔"}, Case{"MASTERY", "玛斯特里"},
                        Case{"CHAMORO", "查莫罗"}, Case{"PHLADHINI", "弗拉迪尼"}, Case{"PURCHES", "珀切斯"},
                        Case{"MINOCRO", "米诺克罗"}, Case{"adeon ss", "adeon ss"}, Case{"Other", "Other"},
                        Case{"", ""}}) {
    EXPECT_EQ(KB_MainMenuHandler::GetName(c.configured), c.shown) << c.configured;
  }
  // Under English the configured name shows.
  Prefs::setInt(kLanguageKey, 1);
  EXPECT_EQ(KB_MainMenuHandler::GetName("ADEON SS"), "ADEON SS");
  EXPECT_EQ(KB_MainMenuHandler::GetName("BTW N1"), "BTW N1");
}

TEST_F(KB_MainMenuHandlerTest, TuningSettersSaveTheCarsTuning) {
  KB_MainMenuHandler& h = start();
  const std::string name = copy(0).name();
  // The first component is the front axle and the second the rear; the camber pair below uses the
  // same order.
  h.SetSusp({0.3f, 0.25f});
  // The camber setter re-runs the applier's enable steps, which save the car's levels again.
  Prefs::deleteKey(keys::speedLevelKey(name));
  h.SetCamber({-2, -4});
  EXPECT_TRUE(Prefs::hasKey(keys::speedLevelKey(name)));
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(name, keys::tuning::kFrontSuspensionsDistance)), 0.3f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(name, keys::tuning::kRearSuspensionsDistance)), 0.25f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(name, keys::tuning::kFrontCamber)), -2);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(name, keys::tuning::kRearCamber)), -4);
  EXPECT_TRUE(h.currentModAppliers[0]->enabled());

  // Once the shown copy is gone, a tuning setter must report an error instead of touching the
  // destroyed car.
  engine.destroy(copy(0));
  engine.step(kMenuFrame);
  h.SetSusp({1, 1});
  EXPECT_TRUE(log.containsError("no car on show"));
}

// Only one score is stored; the other three have no key and read as 0. The labels are rewritten by
// the call itself, so it is repeated after the language changes.
TEST_F(KB_MainMenuHandlerTest, BestScoresShowTheCaptionAndTheStoredScore) {
  Prefs::setInt(keys::kBestScoreTimeAttack, 1234);
  KB_MainMenuHandler& h = start();
  h.BestScores();
  EXPECT_EQ(text(h.bestScoreOneWay), "最高分\n0");
  EXPECT_EQ(text(h.bestScoreTwoWay), "最高分\n0");
  EXPECT_EQ(text(h.bestScoreTimeLeft), "最高分\n1234");
  EXPECT_EQ(text(h.bestScoreBomb), "最高分\n0");
  // One language at a time: the caption follows the stored choice.
  Prefs::setInt(kLanguageKey, 1);
  h.BestScores();
  EXPECT_EQ(text(h.bestScoreTimeLeft), "Best score\n1234");
}

// What each selection leaves in the store; a missing value is left unchanged (the sentinels below).
TEST_F(KB_MainMenuHandlerTest, SelectionsWriteExactlyTheirKeys) {
  // One field per stored key, in the order in which the case rows and the sentinel list their
  // values.
  struct Expect {
    int mode, oneWay;
    float escape;
    int ekCoin, distance;
    float clock;
    int combo;
  };
  struct Case {
    const char* operation;
    int argument;
    Expect expect;
    int scene;  // 0: a random race scene
  };
  // No selection writes 7 to any of these keys, so a 7 found afterwards means the key was left
  // alone.
  const Expect sentinel{7, 7, 7, 7, 7, 7, 7};
  // SelectMode stores its argument as the mode and sets one-way only for mode 1. SelectModeMulti
  // takes a scene instead: 5 loads scene 5 with mode 0. TimeAttackDistance uses mode 2 and also
  // resets clock and combo, while the Carrier variants write only the mode, plus the distance for
  // the time attack.
  const std::vector<Case> cases = {
      {"SelectMode", 0, {0, 0, 120, 0, 0, 7, 7}, 0},
      {"SelectMode", 1, {1, 1, 120, 0, 0, 7, 7}, 0},
      {"SelectMode", 3, {3, 0, 120, 0, 0, 7, 7}, 0},
      {"SelectModeMulti", 5, {0, 0, 120, 0, 0, 7, 7}, 5},
      {"TimeAttackDistance", 2000, {2, 0, 7, 0, 2000, 100, 0}, 0},
      {"TimeAttackDistanceCarrier", 3000, {2, 7, 7, 7, 3000, 7, 7}, 0},
      {"SelectModeCarrier", 3, {3, 7, 7, 7, 7, 7, 7}, 0},
  };
  for (const Case& c : cases) {
    ScopedPrefs fresh;
    Prefs::setInt(keys::kSelectedModeIndex, sentinel.mode);
    Prefs::setInt(keys::kIsOneWay, sentinel.oneWay);
    Prefs::setFloat(keys::kEscapeSpeedLimit, sentinel.escape);
    Prefs::setInt(keys::kEkCoin, sentinel.ekCoin);
    Prefs::setInt(keys::kTimeAttackDistance, sentinel.distance);
    Prefs::setFloat(keys::kTimeAttackTime, sentinel.clock);
    Prefs::setInt(keys::kComboLimit, sentinel.combo);
    // The store says car 1 while car 0 is shown, so the 0 expected at the end can only come from
    // the selection writing the car on show.
    Prefs::setInt(keys::kSelectedPlayerCarIndex, 1);
    KB_MainMenuHandler& h = start();
    h.NegativeCarIndex();  // car 0 on show; the selection stores it

    ASSERT_TRUE(h.callOperation(c.operation, c.argument));
    const std::string what = std::string(c.operation) + " " + std::to_string(c.argument);
    EXPECT_EQ(Prefs::getInt(keys::kSelectedModeIndex), c.expect.mode) << what;
    EXPECT_EQ(Prefs::getInt(keys::kIsOneWay), c.expect.oneWay) << what;
    EXPECT_EQ(Prefs::getFloat(keys::kEscapeSpeedLimit), c.expect.escape) << what;
    EXPECT_EQ(Prefs::getInt(keys::kEkCoin), c.expect.ekCoin) << what;
    EXPECT_EQ(Prefs::getInt(keys::kTimeAttackDistance), c.expect.distance) << what;
    EXPECT_EQ(Prefs::getFloat(keys::kTimeAttackTime), c.expect.clock) << what;
    EXPECT_EQ(Prefs::getInt(keys::kComboLimit), c.expect.combo) << what;
    EXPECT_EQ(Prefs::getInt(keys::kSelectedPlayerCarIndex), 0) << what;
    EXPECT_TRUE(shown("Loading")) << what;
    EXPECT_FALSE(shown("Scenes")) << what;
    // Asserted rather than expected, because the scene checks dereference the load.
    ASSERT_TRUE(h.async) << what;
    if (c.scene != 0) {
      EXPECT_EQ(h.async->buildIndex, c.scene) << what;
    } else {
      EXPECT_GE(h.async->buildIndex, 1) << what;
      EXPECT_LE(h.async->buildIndex, 9) << what;
    }
    for (GameObject* o : engine.rootObjects()) engine.destroy(*o);
    engine.step(kMenuFrame);
  }
}

// With even odds, the chance that 400 draws miss any of the nine scenes is about 3 in 10^20, so
// the test does not fail by luck. Comparing whole sets also rules out 0 and 10. No frame runs
// inside the loop, so the handler outlives all the requests.
TEST_F(KB_MainMenuHandlerTest, RandomRaceScenesCoverOneToNine) {
  KB_MainMenuHandler& h = start();
  std::set<int> scenes;
  for (int i = 0; i < 400; ++i) {
    h.SelectModeCarrier(0);
    scenes.insert(h.async->buildIndex);
  }
  EXPECT_EQ(scenes, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(KB_MainMenuHandlerTest, LoadingBarFollowsTheLoadUntilItIsDone) {
  KB_MainMenuHandler& h = start();
  // A hand-made load stands in for a real one so progress can be set exactly. The bar copies 0.6
  // while the load is running; once done is set it is no longer updated, so it stays at 0.6
  // although progress says 0.9.
  auto load = std::make_shared<AsyncLoad>();
  h.async = load;
  load->progress = 0.6f;
  engine.step(kMenuFrame);
  EXPECT_FLOAT_EQ(h.loadingBar->value(), 0.6f);
  load->progress = 0.9f;
  load->done = true;
  engine.step(kMenuFrame);
  EXPECT_FLOAT_EQ(h.loadingBar->value(), 0.6f);

  h.SelectScene(4);
  EXPECT_TRUE(shown("Loading"));
  // The scene change destroys the handler and empties the handle, which ends the loop; the limit
  // of 100 frames keeps a load that never finishes from hanging the test. From here on h must not
  // be used.
  for (int frames = 0; handler && frames < 100; ++frames) engine.step(kMenuFrame);
  EXPECT_FALSE(handler);
  EXPECT_EQ(engine.sceneBuildIndex(), 4);
}

TEST_F(KB_MainMenuHandlerTest, SelectingThePanelThatIsShownHidesItThenLoads) {
  KB_MainMenuHandler& h = start();
  h.NegativeCarIndex();  // a car not owned on show
  h.EnableMenu(*h.sceneSelectionMenu);
  EXPECT_EQ(h.carIndex, 0);
  // Opening the scene panel brought back car 0, the last owned one, so this step puts the unowned
  // car 4 on show again before the mode is selected.
  h.NegativeCarIndex();
  h.SelectMode(0);
  // The shown scene panel is only hidden, without bringing car 0 back; the loading panel then does, before
  // the car to race is stored.
  EXPECT_FALSE(shown("Scenes"));
  EXPECT_TRUE(shown("Loading"));
  EXPECT_EQ(h.carIndex, 0);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedPlayerCarIndex), 0);
}

// After the handler is destroyed and a frame has run, the lookup gives null rather than a stale
// pointer.
TEST_F(KB_MainMenuHandlerTest, InstanceFindsTheSceneHandler) {
  KB_MainMenuHandler& h = start();
  EXPECT_EQ(KB_MainMenuHandler::Instance(), &h);
  engine.destroy(h.gameObject());
  engine.step(kMenuFrame);
  EXPECT_EQ(KB_MainMenuHandler::Instance(), nullptr);
}

// A true result says only that the name is bound, not that anything happened; an unknown name
// gives false. QuitGame merely raises a request on the engine, which the test can read while the
// engine is still running.
TEST_F(KB_MainMenuHandlerTest, QuitAndNoOperationBindings) {
  KB_MainMenuHandler& h = start();
  for (const char* op : {"InitializeButton", "carSuccess", "rateApp"}) EXPECT_TRUE(h.callOperation(op, {})) << op;
  EXPECT_TRUE(h.callOperation("PlayerBuyCars", std::string("x")));
  EXPECT_FALSE(h.callOperation("Nope", {}));
  EXPECT_FALSE(engine.quitRequested());
  h.callOperation("QuitGame", {});
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace nm

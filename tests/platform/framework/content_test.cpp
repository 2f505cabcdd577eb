/*
 * Checks how the settings, the player cars and the wheels are read from JSON, both from the
 * shipped content through instance() and from text given to fromJson. An Engine exists before each
 * load, since what instance() returns belongs to the current engine, and a LogCapture made before
 * the load collects the messages. The common rule under test is that a bad value is logged with
 * its file and member and replaced by its default, while the rest still loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/physics/layers.h"
#include "platform/resources/resources.h"

namespace nm {
namespace {

// Points the resources at a temporary content folder for one test.
class ScopedContentRoot {
public:
  // The old root is kept first, so that the destructor can put it back for the tests that follow.
  ScopedContentRoot() : previous_(Resources::contentRoot()) {
    // The object's address is part of the name, so two of these alive at once get different
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("nearmiss_framework_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // Only this subfolder is made, and write() creates none, so its paths have to start with
    // "framework/".
    std::filesystem::create_directories(dir_ / "framework");
    Resources::setContentRoot(dir_);
  }
  ~ScopedContentRoot() {
    // The root is restored before the folder is deleted, so the resources never point at a folder
    // that is gone.
    Resources::setContentRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Takes the path without its extension: "framework/wheels" becomes framework/wheels.json. The
  // stream is a temporary, so the file is closed and complete when the call returns.
  void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / (path + ".json")) << text; }

private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

TEST(KB_PlayerCars, ShippedCatalogueListsTheThirteenConfiguredCarsWithRegisteredModels) {
  Engine engine;
  // The only model this test registers, so that car 6 resolves to an asset while car 0 shows what
  // an unregistered model does: the handle stays empty, a message names the path and the car keeps
  // its entry.
  Resources::registerObject("cars/FOLG R", [](Engine& e) -> GameObject& { return e.createAsset("FOLG R"); });
  LogCapture cap;

  const KB_PlayerCars& catalogue = KB_PlayerCars::instance();

  const std::vector<std::string> expected = {"BTW N1",   "BTW N5",  "NASSID Z5", "ADEON S3",  "ADEON SS",
                                             "ADEON R7", "FOLG R",  "MAESTARG",  "MASTERY",   "CHAMORO",
                                             "PHLADHINI", "PURCHES", "MINOCRO"};
  ASSERT_EQ(catalogue.cars.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(catalogue.cars[i].name, expected[i]);
  EXPECT_TRUE(catalogue.cars[0].unlocked);
  EXPECT_FALSE(catalogue.cars[1].unlocked);
  EXPECT_GT(catalogue.cars[2].price, catalogue.cars[1].price);
  ASSERT_TRUE(catalogue.cars[6].playerCar);
  EXPECT_EQ(catalogue.cars[6].playerCar->name(), "FOLG R");
  EXPECT_TRUE(catalogue.cars[6].playerCar->isAsset());
  EXPECT_FALSE(catalogue.cars[0].playerCar);
  EXPECT_TRUE(cap.contains("cars[0].model: no object asset is registered as \"cars/BTW N1\""));
  EXPECT_FALSE(cap.containsError(""));
  EXPECT_EQ(&KB_PlayerCars::instance(), &catalogue);  // loaded once per engine
}

// A bad entry must not shift those after it, as cars are looked up by index. The bare 7 becomes a
// default entry at index 1, and D is still found at index 3.
TEST(KB_PlayerCars, BadEntriesKeepTheirPlaceWithDefaults) {
  Engine engine;
  LogCapture cap;
  const KB_PlayerCars catalogue = KB_PlayerCars::fromJson(R"({
    "bombedVehicleForBombMode": "",
    "cars": [
      {"name": "A", "model": "", "unlocked": true, "price": 0, "maxSpeed": 1, "maxHandling": 2, "maxBraking": 3, "exp": 4},
      7,
      {"name": "C", "model": "", "unlocked": "yes", "price": 4294967296, "maxSpeed": 1, "maxHandling": 2,
       "maxBraking": 3, "exp": 0},
      {"name": "D", "model": "", "unlocked": false, "price": 900, "maxSpeed": 1, "maxHandling": 2, "maxBraking": 3}
    ]})",
                                                             "cars.json");
  ASSERT_EQ(catalogue.cars.size(), 4u);
  EXPECT_EQ(catalogue.cars[0].exp, 4);
  EXPECT_EQ(catalogue.cars[1].name, "");
  EXPECT_FALSE(catalogue.cars[2].unlocked);
  // 4294967296 is 2^32, one more than even an unsigned 32-bit integer can hold, so the price is
  // refused rather than wrapped or cut.
  EXPECT_EQ(catalogue.cars[2].price, 0);
  // D lacks only exp; its other members are still read.
  EXPECT_EQ(catalogue.cars[3].price, 900);
  EXPECT_TRUE(cap.containsError("cars.json: cars[1]: expected an object"));
  EXPECT_TRUE(cap.containsError("cars.json: cars[2].unlocked: expected true or false"));
  EXPECT_TRUE(cap.containsError("cars.json: cars[2].price: expected a 32-bit integer"));
  EXPECT_TRUE(cap.containsError("cars.json: cars[3].exp: missing"));
}

TEST(WheelCatalogue, ShippedCatalogueHasElevenWheelsWithTheFirstFree) {
  Engine engine;
  LogCapture cap;
  const auto& wheels = WheelCatalogue::instance().wheels;
  // An assertion, as the lines below index the list; more than eleven wheels also pass.
  ASSERT_GE(wheels.size(), 11u);
  EXPECT_TRUE(wheels[0].unlocked);
  EXPECT_EQ(wheels[0].price, 0);
  for (std::size_t i = 1; i < wheels.size(); ++i) EXPECT_GT(wheels[i].price, 0) << i;
  EXPECT_FALSE(cap.containsError(""));
}

TEST(GameSettings, ShippedSettingsCarryEverySoundAndTheTrafficLayer) {
  Engine engine;
  LogCapture cap;
  const GameSettings& s = GameSettings::instance();
  EXPECT_FALSE(s.mainMenuClips.empty());
  EXPECT_FALSE(s.gameplayClips.empty());
  EXPECT_EQ(s.nearMissAudioClip->name, "Near Miss");
  EXPECT_GT(s.bombTimerAudioClip->lengthSeconds, 0);
  // The file gives the layers by name, so this ties the name to the layer number the code uses.
  EXPECT_EQ(s.trafficCarsLayer, LayerMask::maskOf(Layers::kTrafficCar));
  EXPECT_LT(s._minimumSpeedForGainScore, s._minimumSpeedForHighSpeed);
  EXPECT_FALSE(cap.containsError(""));
}

TEST(GameSettings, EachBadMemberIsLoggedAndKeepsItsDefaultWhileTheRestLoads) {
  Engine engine;
  LogCapture cap;
  // The built-in values to compare with, so the test need not change when a default does.
  const GameSettings defaults;
  // Each bad member fails in its own way: 70.5 is a number but not an integer, "lots" is no
  // number, "Broken" has no length, 1e39 is beyond the largest float (about 3.4e38) and a length
  // of -1 is negative.
  const GameSettings s = GameSettings::fromJson(R"({
    "_minimumSpeedForGainScore": 70.5,
    "_minimumSpeedForHighSpeed": 130,
    "_defaultBodyColor": [0.5, 0.25, 1],
    "_totalNearMissMoneyMP": "lots",
    "gameplayClips": [{"name": "Race", "length": 3}, {"name": "Broken"}, {"name": "Late", "length": 1e39}],
    "nearMissAudioClip": {"name": "Swish", "length": -1},
    "bombTimerAudioClip": {"name": "Tick", "length": 0.5},
    "trafficCarsLayer": ["TrafficCar", "NoSuchLayer"]
  })",
                                                  "settings.json");
  EXPECT_EQ(s._minimumSpeedForGainScore, defaults._minimumSpeedForGainScore);
  EXPECT_EQ(s._minimumSpeedForHighSpeed, 130);
  // Three components are enough for a colour; alpha is then 1.
  EXPECT_EQ(s._defaultBodyColor, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(s._totalNearMissMoneyMP, defaults._totalNearMissMoneyMP);
  // Unlike cars and wheels, bad clips are left out of the list instead of holding a place.
  ASSERT_EQ(s.gameplayClips.size(), 1u);
  EXPECT_EQ(s.gameplayClips[0]->name, "Race");
  // The refused clip leaves the default one, which is named after its member, so the handle can
  // still be followed.
  EXPECT_EQ(s.nearMissAudioClip->name, "nearMissAudioClip");
  EXPECT_EQ(s.bombTimerAudioClip->name, "Tick");
  // One unknown layer name in the list is enough to be reported and leave the default mask.
  EXPECT_EQ(s.trafficCarsLayer, defaults.trafficCarsLayer);
  for (const char* fragment :
       {"settings.json: _minimumSpeedForGainScore: expected a 32-bit integer", "settings.json: _totalNearMissMoneyMP",
        "settings.json: gameplayClips[1]: expected a clip", "settings.json: gameplayClips[2]",
        "settings.json: nearMissAudioClip: expected a clip", "settings.json: trafficCarsLayer: expected an array",
        "settings.json: mainMenuClips: missing"}) {
    EXPECT_TRUE(cap.containsError(fragment)) << fragment;
  }
}

// The limits themselves are allowed: 1000 and 10000 load, 10001 does not. 2000000000 would fit in
// 32 bits, so it is the range check that refuses it.
TEST(GameSettings, NumbersOutsideTheirRangesAreRefusedWithTheRangeAndKeepTheDefault) {
  Engine engine;
  LogCapture cap;
  const GameSettings defaults;
  const GameSettings s = GameSettings::fromJson(R"({
    "_minimumSpeedForGainScore": -1,
    "_minimumSpeedForHighSpeed": 1000,
    "_totalDistanceMoneyMP": 2000000000,
    "_totalNearMissMoneyMP": 10000,
    "_totalOverspeedMoneyMP": 10001
  })",
                                                  "settings.json");
  EXPECT_EQ(s._minimumSpeedForGainScore, defaults._minimumSpeedForGainScore);
  EXPECT_EQ(s._minimumSpeedForHighSpeed, 1000);
  EXPECT_EQ(s._totalDistanceMoneyMP, defaults._totalDistanceMoneyMP);
  EXPECT_EQ(s._totalNearMissMoneyMP, 10000);
  EXPECT_EQ(s._totalOverspeedMoneyMP, defaults._totalOverspeedMoneyMP);
  for (const char* line : {"settings.json: _minimumSpeedForGainScore: -1 is outside 0 .. 1000; using the default 60",
                           "settings.json: _totalDistanceMoneyMP: 2000000000 is outside 0 .. 10000; using the default 100",
                           "settings.json: _totalOverspeedMoneyMP: 10001 is outside 0 .. 10000"}) {
    EXPECT_TRUE(cap.containsError(line)) << line;
  }

  const WheelCatalogue wheels = WheelCatalogue::fromJson(
      R"({"wheels": [{"price": -1000}, {"price": 10000000}, {"price": 10000001}]})", "wheels.json");
  // Refused prices fall back to 0 and the wheels keep their places; 10000000 is the highest price
  // accepted.
  ASSERT_EQ(wheels.wheels.size(), 3u);
  EXPECT_EQ(wheels.wheels[0].price, 0);
  EXPECT_EQ(wheels.wheels[1].price, 10'000'000);
  EXPECT_EQ(wheels.wheels[2].price, 0);
  EXPECT_TRUE(cap.containsError("wheels.json: wheels[0].price: -1000 is outside 0 .. 10000000"));
}

TEST(GameSettings, MissingOrBrokenFilesLoadTheDefaultsAndNameTheFile) {
  // Declared before the engine, so the temporary folder is in place before anything loads and is
  // removed only after the engine is gone.
  ScopedContentRoot root;
  // Three ways to fail: this text is cut off and does not parse, the next is valid JSON but an
  // array, and game_settings.json is not written at all.
  root.write("framework/wheels", "{\"wheels\": [");
  root.write("framework/player_cars", "[1, 2]");
  LogCapture cap;
  Engine engine;

  EXPECT_EQ(GameSettings::instance()._totalDistanceMoneyMP, GameSettings{}._totalDistanceMoneyMP);
  EXPECT_TRUE(WheelCatalogue::instance().wheels.empty());
  EXPECT_TRUE(KB_PlayerCars::instance().cars.empty());
  EXPECT_TRUE(cap.containsError("framework/game_settings.json: missing"));
  EXPECT_TRUE(cap.containsError("framework/wheels.json: not valid JSON"));
  EXPECT_TRUE(cap.containsError("framework/player_cars.json: expected a JSON object"));
}

TEST(GameSettings, EachEngineLoadsItsOwnSettingsAndAssets) {
  // Registered once, outside both engines: the function stays known and makes a new asset for each
  // engine that asks.
  Resources::registerObject("effects/Siren", [](Engine& e) -> GameObject& { return e.createAsset("Siren"); });
  Handle<GameObject> first;
  {
    Engine engine;
    first = GameSettings::instance().attachableSiren;
    ASSERT_TRUE(first);
    // Changes the first engine's copy, to show below that the second engine loads afresh.
    GameSettings::instance()._totalDistanceMoneyMP = 1;
  }
  // The asset went with its engine, and the handle reports that instead of dangling.
  EXPECT_FALSE(first);
  Engine engine;
  EXPECT_TRUE(GameSettings::instance().attachableSiren);
  EXPECT_NE(GameSettings::instance()._totalDistanceMoneyMP, 1);
}

}  // namespace
}  // namespace nm

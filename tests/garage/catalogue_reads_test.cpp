/*
 * Checks that the car catalogue is read again for every new engine, both its contents and the
 * models it refers to. CatalogueFolder redirects the content root to a temporary folder, a test
 * writes a one-car file there and then creates an Engine, and KB_PlayerCars::instance() shows what
 * that engine got. The folder object puts the old root back when the test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/player_cars.h"
#include "platform/resources/resources.h"

namespace nm {
namespace {

// A content folder holding only a catalogue, for one test.
class CatalogueFolder {
public:
  CatalogueFolder() : previous_(Resources::contentRoot()) {
    dir_ = std::filesystem::temp_directory_path() / ("nearmiss_catalogue_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "framework");
    Resources::setContentRoot(dir_);
  }
  ~CatalogueFolder() {
    Resources::setContentRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  CatalogueFolder(const CatalogueFolder&) = delete;
  CatalogueFolder& operator=(const CatalogueFolder&) = delete;

  // One car with every member set, so that reading it logs nothing.
  void write(const std::string& name, const std::string& model) {
    // The temporary stream closes at the end of the statement, so the file is complete before an
    // engine reads it.
    std::ofstream(dir_ / "framework" / "player_cars.json")
        << R"({"bombedVehicleForBombMode": "", "cars": [{"name": ")" << name << R"(", "model": ")" << model
        << R"(", "maxSpeed": 200, "maxHandling": 0.5, "maxBraking": 0.5, "unlocked": true, "price": 0, "exp": 0}]})";
  }

private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

TEST(CatalogueReads, EachEngineGetsTheFileAsItIsNowWithModelsOfItsOwn) {
  Resources::registerObject("test/Catalogue Car", [](Engine& e) -> GameObject& { return e.createAsset("Catalogue Car"); });
  CatalogueFolder folder;
  folder.write("First", "test/Catalogue Car");
  Handle<GameObject> firstModel;
  {
    Engine engine;
    ASSERT_EQ(KB_PlayerCars::instance().cars.size(), 1u);
    EXPECT_EQ(KB_PlayerCars::instance().cars[0].name, "First");
    firstModel = KB_PlayerCars::instance().cars[0].playerCar;
    ASSERT_TRUE(firstModel);
  }
  // "First" is written again unchanged, so the model must be new even when the file is not;
  // "Second" then shows a changed file being picked up.
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    folder.write(name, "test/Catalogue Car");
    Engine engine;
    const Cars& car = KB_PlayerCars::instance().cars.at(0);
    EXPECT_EQ(car.name, name);
    ASSERT_TRUE(car.playerCar);
    EXPECT_EQ(&car.playerCar->engine(), &engine);
    EXPECT_TRUE(car.playerCar->isAsset());
  }
  // The handle outlived its engine and reads as empty, though later engines have made models of
  // the same name.
  EXPECT_FALSE(firstModel);
}

TEST(CatalogueReads, ProblemsAreLoggedInEveryEngine) {
  CatalogueFolder folder;
  folder.write("Lost", "test/No Such Car");
  // The second round would fail if the message were logged once per process.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    LogCapture log;
    Engine engine;
    EXPECT_FALSE(KB_PlayerCars::instance().cars.at(0).playerCar);
    EXPECT_TRUE(log.contains("no object asset is registered as \"test/No Such Car\""));
  }
}

}  // namespace
}  // namespace nm

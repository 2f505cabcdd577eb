/*
 * Loads assets by path, parses the localization table and checks the labels and singletons built
 * on top. AssetsManager caches what Resources returns for a path, including none; a parsed table
 * feeds LocalizationLookup, from which a LocalizedLabel takes the text for its object's name. The
 * manager and the lookup are shared by the whole process, so tests that fill them reset them, and
 * an engine must outlive the assets cached from it.
 */
#include <gtest/gtest.h>

#include "foundation/assets_manager.h"
#include "foundation/localization.h"
#include "foundation/localized_label.h"
#include "foundation/singleton.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace nm::test {
namespace {

// The cache outlives a single test, so it is emptied on both sides. TearDown runs before the
// members are destroyed, which means cached assets are dropped while their engine still exists.
class AssetsManagerTest : public ::testing::Test {
protected:
  void SetUp() override { AssetsManager::resetForTests(); }
  void TearDown() override { AssetsManager::resetForTests(); }
  Engine engine;
};

TEST_F(AssetsManagerTest, LoadsEachPathOnceAndCachesMissingPathsAsNone) {
  int builds = 0;
  // The builder counts its calls, which shows whether the second request was served from the
  // cache.
  Resources::registerObject("TestManager", [&builds](Engine& e) -> GameObject& {
    ++builds;
    return e.createAsset("TestManager");
  });
  const Asset first = AssetsManager::Instance().GetAsset("TestManager");
  const Asset second = AssetsManager::Instance().GetAsset("TestManager");
  EXPECT_EQ(builds, 1);
  ASSERT_TRUE(first.object);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first.object->isAsset());

  EXPECT_TRUE(AssetsManager::Instance().GetAsset("testmanager").isNone());  // case matters
  EXPECT_TRUE(AssetsManager::Instance().GetAsset("Nothing/Here").isNone());
  // Registering the path after a failed request changes nothing: the cached none answers and this
  // builder is not asked.
  Resources::registerObject("Nothing/Here", [](Engine& e) -> GameObject& { return e.createAsset("late"); });
  EXPECT_TRUE(AssetsManager::Instance().GetAsset("Nothing/Here").isNone());  // none stays cached
}

TEST_F(AssetsManagerTest, TextAssetsComeFromTheContentFolderAndPathsCannotLeaveIt) {
  const Asset table = AssetsManager::Instance().GetAsset("UILanguageTextConfig");
  ASSERT_TRUE(table.text);
  EXPECT_NE(table.text->text.find("AllData"), std::string::npos);
  LogCapture log;
  // The last path would lead to the table loaded above, so it is refused for its form and not
  // because the asset is absent.
  for (const char* bad : {"../CMakeLists", "/etc/passwd", "a//b", "", "./UILanguageTextConfig"}) {
    EXPECT_TRUE(Resources::load(bad).isNone()) << bad;
  }
  EXPECT_TRUE(log.containsError("not a plain relative path"));
}

TEST(Localization, FirstOccurrenceWinsAndAbsentNamesOrScenesGiveNone) {
  LogCapture log;
  // Menu is scene 0 and holds Play twice; Race is scene 1 and has no entries.
  const JsonLocalizationModel table = parseLocalizationTable(R"({"AllData":[
      {"ScenceName":"Menu","Data":[{"TextName":"Play","TextLanguage":["开始","Play"]},
                                   {"TextName":"Play","TextLanguage":["second","x"]}]},
      {"ScenceName":"Race","Data":[]}]})",
                                                             "test");
  LocalizationLookup& lookup = LocalizationLookup::Instance();
  lookup.build(table);
  // The second argument is the scene's index. The result lists the texts by language, with Chinese
  // first.
  const auto* play = lookup.find("Play", 0);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->at(0), "开始");
  // An existing scene without the name, an index past the end and a negative index all give null.
  EXPECT_EQ(lookup.find("Play", 1), nullptr);
  EXPECT_EQ(lookup.find("Play", 2), nullptr);
  EXPECT_EQ(lookup.find("Play", -1), nullptr);
  EXPECT_EQ(lookup.find("Missing", 0), nullptr);
  // Without this, later tests in the process would still find this table.
  LocalizationLookup::resetForTests();
}

TEST(Localization, BrokenTablesAreReportedWithTheirMemberAndLoadEmpty) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The expected path names the exact member with its indices, which is what makes a fault in a
  // long table findable.
  const std::vector<Case> cases = {
      {"{not json", "is not valid JSON"},
      {R"({"All":[]})", "lacks the member .AllData"},
      {R"({"AllData":[{"ScenceName":"x"}]})", "lacks the member .AllData[0].Data"},
      {R"({"AllData":[{"ScenceName":"x","Data":[{"TextName":"a","TextLanguage":[1]}]}]})",
       ".AllData[0].Data[0].TextLanguage[0]"},
  };
  for (const Case& c : cases) {
    // A capture for each case, so an earlier case's error cannot satisfy a later check.
    LogCapture log;
    // One bad value deep inside a record empties the entire table; no partial table is returned.
    EXPECT_TRUE(parseLocalizationTable(c.text, "UILanguageTextConfig").AllData.empty()) << c.text;
    EXPECT_TRUE(log.containsError(c.expected)) << c.text;
  }
}

TEST(LocalizedLabel, ShowsTheChineseTextOfItsObjectNameOrKeepsItsOwn) {
  // Both are cleared so that the lookup is filled from the real content table and not from another
  // test's leftovers.
  AssetsManager::resetForTests();
  LocalizationLookup::resetForTests();
  Engine engine;
  GameObject& known = engine.createObject("PlayText");
  known.addComponent<Text>("Play");
  // The Text is added first because the label changes the one on its own object. No engine step
  // follows, so the text is already replaced when addComponent returns.
  known.addComponent<LocalizedLabel>();
  GameObject& unknown = engine.createObject("SomethingElse");
  unknown.addComponent<Text>("as built");
  unknown.addComponent<LocalizedLabel>();
  EXPECT_EQ(known.getComponent<Text>()->text(), "开始");
  EXPECT_EQ(unknown.getComponent<Text>()->text(), "as built");
  LocalizationLookup::resetForTests();
  AssetsManager::resetForTests();
}

// Each type has its own slot, so this one stays apart from the game's singletons.
struct Panel : NuvoSingleton<Panel> {};

TEST(NuvoSingleton, FirstRegistersDuplicatesDestroyTheirObjectAndDestroyEmptiesTheSlot) {
  Engine engine;
  EXPECT_EQ(Panel::Instance(), nullptr);
  GameObject& first = engine.createObject("first");
  Panel& live = first.addComponent<Panel>();
  GameObject& second = engine.createObject("second");
  second.addComponent<Panel>();
  // The handle turns false once its object is destroyed, so it can be tested where a reference
  // would dangle.
  Handle<GameObject> secondHandle = second;
  // Destruction is checked after a step, which gives the engine the chance to carry it out.
  engine.step(0.02f);
  EXPECT_EQ(Panel::Instance(), &live);
  EXPECT_FALSE(secondHandle);
  engine.destroy(first);
  engine.step(0.02f);
  EXPECT_EQ(Panel::Instance(), nullptr);
}

}  // namespace
}  // namespace nm::test

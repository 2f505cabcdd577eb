// Every screen a player can reach, in both languages, as the window would lay it out: every widget whole
// inside windows from 800x600 to 21:9, and every text shown one of the game's words in the chosen
// language, never an object's name.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localization.h"
#include "game_fixture.h"
#include "platform/core/transform.h"
#include "platform/resources/resources.h"
#include "platform/settings/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"
#include "scenes/scene_reader.h"

namespace nm {
namespace {

using testing::Game;

// One screen to check, given as the buttons that lead to it from the main menu, pressed in order.
struct Screen {
  const char* name;
  std::vector<std::string> presses;
  // Extra steps after the presses; may be empty.
  std::function<void(Game&)> then;
};

std::string s(std::string_view v) { return std::string(v); }

// Waits until the race handler exists and has its player, then runs on so that the race is under
// way when the screen is examined.
void raceUntilPlayer(Game& game) {
  ASSERT_TRUE(game.runUntil([&] {
    const auto* race = game.engine.findObjectOfType<KB_GamePlayHandler>();
    return race && race->player;
  }, 10));
  game.runFrames(250);
}

// Ends the race by raising the death event for the player's own handler, so the results appear
// without depending on a real collision in traffic.
void crash(Game& game) {
  raceUntilPlayer(game);
  auto* player = game.engine.findObjectOfType<KB_GamePlayHandler>()->player->getComponent<KB_PlayerHandler>();
  KB_PlayerHandler::OnPlayerDied().raise(player);
  ASSERT_TRUE(game.runUntil([&] { return resultsShown(game.engine); }, 5));
  game.runFrames(400);  // the reveal slides every row in
}

// Built once, on the first call. Each entry spells out its whole path, because the test starts a
// new game for every screen and nothing carries over from the entry before.
const std::vector<Screen>& screens() {
  static const std::vector<Screen> list = {
      {"main", {}, {}},
      {"quit confirmation", {s(buttons::kQuit)}, {}},
      {"showroom", {s(buttons::kShowroom)}, {}},
      {"showroom, a car not owned", {s(buttons::kShowroom), s(buttons::kNextCar)}, {}},
      {"modes", {s(buttons::kPlay)}, {}},
      {"time attack distances", {s(buttons::kPlay), s(buttons::kTimeAttack)}, {}},
      {"options", {s(buttons::kOptions)}, {}},
      {"credits", {s(buttons::kCredits)}, {}},
      {"career", {s(buttons::kCareer)}, {}},
      {"career, a locked mission", {s(buttons::kCareer), buttons::careerMission(5)}, {}},
      {"get coins", {s(buttons::kGetCoins)}, {}},
      {"car pack offer", {s(buttons::kCarPack)}, {}},
      {"lucky wheel", {s(buttons::kLuckyWheel)}, {}},
      {"lucky wheel spinning", {s(buttons::kLuckyWheel), s(buttons::kSpinWheel)}, [](Game& g) { g.runFrames(200); }},
      {"garage", {s(buttons::kShowroom), s(buttons::kGarage)}, {}},
      {"garage paint", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kPaintCategory)}, {}},
      {"garage paint confirmation",
       {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kPaintCategory), buttons::paintItem("Red")}, {}},
      {"garage rims", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kRimCategory)}, {}},
      {"garage stickers", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kStickerCategory)}, {}},
      {"garage suspension", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kSuspensionCategory)}, {}},
      {"garage camber", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kCamberCategory)}, {}},
      {"garage calipers", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kCaliperCategory)}, {}},
      {"garage plate", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kPlateCategory)}, {}},
      {"car stats", {s(buttons::kShowroom), s(buttons::kGarage), s(buttons::kGarageMods)}, {}},
      {"one-way race", {s(buttons::kPlay), s(buttons::kOneWay)}, raceUntilPlayer},
      {"bomb race", {s(buttons::kPlay), s(buttons::kBomb)}, raceUntilPlayer},
      {"pause", {s(buttons::kPlay), s(buttons::kOneWay)},
       [](Game& g) {
         raceUntilPlayer(g);
         ASSERT_TRUE(g.press(s(buttons::kPause)));
         g.runFrames(2);
       }},
      {"results", {s(buttons::kPlay), s(buttons::kOneWay)}, crash},
  };
  return list;
}

// Labels that other parts of the game write, whose words are not yet from the table.
const std::set<std::string, std::less<>> kWrittenElsewhere = {
    scenes::kItemPriceLabel, scenes::kSpeedLevelLabel, scenes::kHandlingLevelLabel, scenes::kBrakeLevelLabel,
    scenes::kSirenLabel,     scenes::kNosLabel,        scenes::kTurboLabel,        "CareerMissionTitle",
    "CareerInfo0",           "CareerInfo1",            "CareerInfo2",              "CareerInfo3",
    "ExpCaption",            "ResultCaption",          "PoliceDistanceLabel",      scenes::kPrizeText,
};

bool hasCjk(std::string_view text) {
  // Every CJK character and punctuation mark is three bytes in UTF-8, led by E3..E9 or EF (full width).
  for (const char c : text) {
    // Where char is signed, a lead byte such as E4 would be negative and never reach the range,
    // hence the cast. For example 中 is E4 B8 AD and matches on its first byte. Continuation bytes
    // lie in 80..BF and can't match, nor can é (C3 A9) or a curly quote, which starts with E2.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0xe3 && byte <= 0xe9) || byte == 0xef) return true;
  }
  return false;
}

// The table's texts of one language (0 Chinese, 1 English) that differ from the other's.
std::set<std::string> wordsOf(int language) {
  std::set<std::string> words;
  const Asset table = Resources::load(LocalizationLookup::kTablePath);
  for (const auto& scene : parseLocalizationTable(table.text ? table.text->text : "", "table").AllData) {
    for (const auto& entry : scene.Data) {
      if (entry.TextLanguage.size() > 1 && entry.TextLanguage[1] != entry.TextLanguage[0] &&
          entry.TextLanguage[1].find('{') == std::string::npos) {
        words.insert(entry.TextLanguage[static_cast<std::size_t>(language)]);
      }
    }
  }
  return words;
}

TEST(Screens, EveryScreenFitsEveryWindowAndShowsTheChosenLanguagesWordsOnly) {
  const std::set<std::string> words[] = {wordsOf(0), wordsOf(1)};
  const std::set<std::string>& english = words[1];
  // With an empty set the search for English words on Chinese screens would pass without checking
  // anything, so the table must have yielded a fair number first.
  ASSERT_GT(english.size(), 50u);
  const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}};
  for (const int language : {0, 1}) {
    for (const Screen& screen : screens()) {
      SCOPED_TRACE(std::string(screen.name) + (language == 1 ? ", English" : ", Chinese"));
      // A new game for each screen and language, with the language preference set through the
      // setup callback.
      Game game(kMenuSceneBuildIndex, [&] { Prefs::setInt(kLanguageKey, language); });
      // A press that fails ends the whole test, as the checks below would otherwise judge a
      // different screen under this name.
      for (const std::string& button : screen.presses) ASSERT_TRUE(game.press(button)) << button;
      game.runFrames(3);
      if (screen.then) screen.then(game);
      // A failed ASSERT inside a helper returns from that helper only, so the failure has to be
      // picked up here before the screen is examined.
      if (::testing::Test::HasFatalFailure()) return;

      // Object names, and button names less "Button" unless that is the chosen language's own word ("Play").
      std::set<std::string> objectNames;
      for (const GameObject* object : game.engine.allObjects()) {
        // Only objects laid out as interface count; the names of other scene objects are not
        // collected.
        if (!object->getComponent<RectTransform>()) continue;
        const std::string& named = object->name();
        objectNames.insert(named);
        // "PlayButton" gives "Play", six letters less. An object named just "Button" gives an
        // empty string, which the next line skips.
        const std::string shortName = named.ends_with("Button") ? named.substr(0, named.size() - 6) : "";
        // If "Play" is in the English table it is allowed on English screens, yet still counts as
        // an object name on Chinese ones.
        if (!shortName.empty() && !words[language].contains(shortName)) objectNames.insert(shortName);
      }
      for (const auto& [width, height] : sizes) {
        const ScreenRect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
        for (const LaidOutWidget& widget : layoutWidgets(game.engine, width, height)) {
          if (!drawsSomething(*widget.object)) continue;
          // A badge slid wholly out of the window is hidden, not cut off.
          const ScreenRect& r = widget.rect;
          // Touching an edge counts as outside: a badge 120 wide at x = -120 ends at 0 and is
          // skipped. At x = -119 one pixel shows, so it goes on to the check below and fails as
          // cut off.
          if (r.x >= window.width || r.y >= window.height || r.x + r.width <= 0 || r.y + r.height <= 0) continue;
          EXPECT_TRUE(widget.rect.inside(window))
              << widget.object->name() << " at " << width << "x" << height << ": " << widget.rect.x << ", " << widget.rect.y
              << " size " << widget.rect.width << " x " << widget.rect.height;
          // The fit is checked at all four sizes, the words at 800x600 alone, so a wrong text is
          // reported once and not four times.
          if (width != 800) continue;
          const Text* text = widget.object->getComponent<Text>();
          if (!text || !text->enabled() || text->text().empty()) continue;
          // This comes before the exemption below, so labels written elsewhere must still not show
          // an object name.
          EXPECT_FALSE(objectNames.contains(text->text())) << widget.object->name() << " shows an object name";
          if (kWrittenElsewhere.contains(widget.object->name())) continue;
          // The two directions differ because Chinese screens may rightly hold Latin letters and
          // digits. English screens must have no CJK character at all, while Chinese ones fail
          // only when a whole text equals an English entry of the table.
          if (language == 1) {
            EXPECT_FALSE(hasCjk(text->text())) << widget.object->name() << " shows \"" << text->text() << "\"";
          } else {
            EXPECT_FALSE(english.contains(text->text())) << widget.object->name() << " shows \"" << text->text() << "\"";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace nm

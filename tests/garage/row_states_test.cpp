// Every kind of garage row says what it is for the car on show, in the chosen language: for sale (its
// price), owned, fitted, on or off, or at its top level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/localization.h"
#include "foundation/prefs_keys.h"
#include "garage/row_state.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/settings/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/button_names.h"
#include "scenes/game_fixture.h"
#include "scenes/scene_reader.h"

namespace nm {
namespace {

// What a row shows: its state's words in one language, or "" with its price drawn.
struct Shown {
  std::string words;
  bool priceDrawn = false;
  // Sprite name, or "" while the icon's image is disabled.
  std::string icon;
};

// A missing row or label comes back as words in brackets. No expectation matches them, so the
// comparison fails with the row's name and the test goes on instead of reading through a null
// pointer.
Shown shownOn(const testing::Game& game, const std::string& row) {
  const GameObject* button = game.engine.find(row);
  if (!button) return {"(no row " + row + ")", false, ""};
  const Transform& tag = button->transform().child(0);
  const Transform* state = tag.find(kRowStateLabel);
  const Transform* icon = tag.find(kRowStateIcon);
  // This is the first Text the search from the tag meets, so the state label's own Text must not
  // come before the price.
  const Text* price = tag.gameObject().getComponentInChildren<Text>(true);
  if (!state || !icon || !price) return {"(no state on " + row + ")", false, ""};
  const Image* picture = icon->gameObject().getComponent<Image>();
  return {state->gameObject().getComponent<Text>()->text(), price->enabled(),
          picture->enabled() ? picture->spriteName() : std::string()};
}

// The empty string does double duty: it is the expected text of a row for sale, and it tells the
// test that the price must be drawn.
struct Expect {
  std::string row;
  const char* zh;  // "" for sale
  const char* en;
  const char* icon;
};

// The presses run in order with a frame after each, then the rows are compared. Steps of one case
// share a game, so each starts from what the earlier ones bought or fitted.
struct Step {
  std::vector<std::string> presses;
  std::vector<Expect> rows;
};

struct Case {
  const char* what;
  std::string_view category;
  std::vector<Step> steps;
};

Expect forSale(std::string row) { return {std::move(row), "", "", ""}; }
Expect owned(std::string row) { return {std::move(row), "已拥有", "Owned", "owned"}; }
Expect fitted(std::string row) { return {std::move(row), "已装上", "Fitted", "check"}; }

TEST(GarageRows, EachRowShowsOwnedFittedOrOnOffInTheChosenLanguage) {
  const std::string red = buttons::paintItem("Red");
  const std::string siren = buttons::upgradeItem("Siren");
  const std::string speed = buttons::upgradeItem("Speed");
  const std::string yes(buttons::kConfirmYes);
  // Presses the row, then closes the message with OK. The siren's second press uses it too,
  // although that press switches the siren off and buys nothing.
  const auto bought = [](const std::string& row) {
    return std::vector<std::string>{row, std::string(buttons::kCloseGarageOk)};
  };
  // In most categories the first press buys and the second fits, which turns the part fitted
  // before into an owned one. Upgrades differ: the siren is on once bought, and the nitrous is
  // fitted at once. Speed stays for sale after one level and reaches its top after four more
  // presses, five in all.
  const std::vector<Case> cases = {
      // A bought paint is only previewed: the second press fits it.
      {"paint", buttons::kPaintCategory,
       {{{}, {forSale(red), fitted(buttons::paintItem("White"))}},
        {{red, yes, std::string(buttons::kCloseGarageOk)}, {owned(red), fitted(buttons::paintItem("White"))}},
        {{red}, {fitted(red), owned(buttons::paintItem("White"))}}}},
      {"rims", buttons::kRimCategory,
       {{{}, {forSale(buttons::wheelItem(1)), fitted(buttons::wheelItem(0))}},
        {bought(buttons::wheelItem(1)), {owned(buttons::wheelItem(1)), fitted(buttons::wheelItem(0))}},
        {{buttons::wheelItem(1)}, {fitted(buttons::wheelItem(1)), owned(buttons::wheelItem(0))}}}},
      {"calipers", buttons::kCaliperCategory,
       {{bought(buttons::caliperItem(1)), {owned(buttons::caliperItem(1)), fitted(buttons::caliperItem(0))}},
        {{buttons::caliperItem(1)}, {fitted(buttons::caliperItem(1)), owned(buttons::caliperItem(0))}}}},
      {"stickers", buttons::kStickerCategory,
       {{bought(buttons::stickerItem(1)), {owned(buttons::stickerItem(1)), fitted(buttons::stickerItem(0))}},
        {{buttons::stickerItem(1)}, {fitted(buttons::stickerItem(1)), owned(buttons::stickerItem(0))}}}},
      {"camber", buttons::kCamberCategory,
       {{bought(buttons::camberItem(1)), {owned(buttons::camberItem(1)), fitted(buttons::camberItem(0))}},
        {{buttons::camberItem(1)}, {fitted(buttons::camberItem(1)), owned(buttons::camberItem(0))}}}},
      {"suspension", buttons::kSuspensionCategory,
       {{bought(buttons::suspensionItem(1)), {owned(buttons::suspensionItem(1))}},
        {{buttons::suspensionItem(1)}, {fitted(buttons::suspensionItem(1)), owned(buttons::suspensionItem(0))}}}},
      {"switches and levels", buttons::kUpgradeCategory,
       {{{}, {forSale(siren), forSale(buttons::upgradeItem("NOS")), forSale(speed)}},
        {bought(siren), {{siren, "开", "On", "toggle on"}}},
        {bought(siren), {{siren, "关", "Off", "toggle off"}}},
        {bought(buttons::upgradeItem("NOS")), {fitted(buttons::upgradeItem("NOS"))}},
        {bought(speed), {forSale(speed)}},
        {{speed, speed, speed, speed}, {{speed, "已满级", "Max level", "star"}}}}},
  };
  for (const int language : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (language == 1 ? ", English" : ", Chinese"));
      // The language is stored through the constructor's callback instead of after it, so it
      // belongs to the game's setup. A new game for each case and language also means that nothing
      // bought earlier is still owned.
      testing::Game game(kMenuSceneBuildIndex, [&] { Prefs::setInt(kLanguageKey, language); });
      Prefs::setInt(keys::kCurrency, 100000);
      for (std::string_view button : {buttons::kShowroom, buttons::kGarage, c.category}) {
        ASSERT_TRUE(game.press(std::string(button))) << button;
        game.runFrames(1);
      }
      // The steps are numbered in the trace because the same row appears in several of them with
      // different expectations.
      for (std::size_t s = 0; s < c.steps.size(); ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        for (const std::string& press : c.steps[s].presses) {
          ASSERT_TRUE(game.press(press)) << press;
          game.runFrames(1);
        }
        // Steps without presses need this frame too, since the loop above runs none for them.
        game.runFrames(1);
        for (const Expect& e : c.steps[s].rows) {
          const Shown shown = shownOn(game, e.row);
          const std::string words = language == 1 ? e.en : e.zh;
          EXPECT_EQ(shown.words, words) << e.row;
          // Price and words exclude each other: a row that shows both, or neither, fails here or
          // in the check before.
          EXPECT_EQ(shown.priceDrawn, words.empty()) << e.row;
          EXPECT_EQ(shown.icon, e.icon) << e.row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nm

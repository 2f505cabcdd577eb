// The garage and lucky-wheel panels of the menu scene, driven by their buttons as a player presses them.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "game_fixture.h"
#include "garage/kb_mod_applier.h"
#include "garage/tq_lucky_wheel.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/render/animator.h"
#include "platform/settings/prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_game_play_handler.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"

namespace nm {
namespace {

using testing::Game;

// These strings are the cars' object names with their "(Clone)" ending, and the per-car preference
// keys are built from them. A key made from any other spelling would belong to no car in the
// scene, and the checks for absent keys would then pass without proving anything.
constexpr const char* kCarA = "BTW N1(Clone)";
// The car reached from kCarA by one press of the next button, which the browsing tests below count
// on.
constexpr const char* kCarB = "BTW N5(Clone)";

// Drives the real menu scene through its buttons and then looks at three places: the scene's
// objects, the car's live fields and the stored preferences. GoogleTest builds a new fixture, and
// with it a new Game, for each test, so the tests can count on a first start with 3500 coins and
// kCarA on show.
class GaragePanels : public ::testing::Test {
protected:
  // Opens the garage for the car on show and the category of that button.
  void openGarage(std::string_view category) {
    // The order is that of the screens: the showroom leads to the garage and the garage holds the
    // categories. A failed assertion returns from this helper and not from the test that called
    // it.
    ASSERT_TRUE(press(buttons::kShowroom));
    ASSERT_TRUE(press(buttons::kGarage));
    ASSERT_TRUE(press(category));
  }
  bool press(std::string_view button) {
    // The result is taken before the frame runs, so it tells whether the button could be pressed,
    // not whether the press achieved anything. The frame lets the panels and labels catch up
    // before a test reads them.
    const bool pressed = game.press(std::string(button));
    game.runFrames(1);
    return pressed;
  }
  // A missing button or label gives a placeholder that names the button, so a failed comparison
  // explains itself instead of dereferencing null. Where a test passes the label to std::stoi, the
  // placeholder makes it throw, since it does not start with a number.
  std::string labelOf(const std::string& button) const {
    const GameObject* object = game.engine.find(button);
    const Text* text = object ? object->getComponentInChildren<Text>(true) : nullptr;
    return text ? text->text() : "(no label " + button + ")";
  }
  std::string text(const char* name) const {
    const GameObject* object = game.engine.find(name);
    return object && object->getComponent<Text>() ? object->getComponent<Text>()->text() : "(no text)";
  }
  // Relies on find giving null for a panel that is hidden, so null covers both a hidden and a
  // missing panel.
  bool shown(const char* panel) const { return game.engine.find(panel) != nullptr; }
  // Looked up again on each call, because loading a scene or browsing can replace the car and a
  // kept reference would then dangle. The result is dereferenced unchecked, so a car must be in
  // the scene.
  KB_ModApplier& car() const { return *game.engine.findObjectOfType<KB_ModApplier>(); }
  static int coins() { return Prefs::getInt(keys::kCurrency); }

  Game game;
};

// Goes through all pairs of pressed and inspected category: 8 presses with 8 panels and 8 markers
// each, so a panel left open by an earlier press is caught as well.
TEST_F(GaragePanels, EachCategoryButtonShowsItsPanelAloneAndMarksItself) {
  const std::pair<std::string_view, const char*> categories[] = {
      {buttons::kUpgradeCategory, scenes::kUpgradeClassPanel},       {buttons::kPaintCategory, scenes::kPaintClassPanel},
      {buttons::kStickerCategory, scenes::kStickerClassPanel},       {buttons::kRimCategory, scenes::kRimClassPanel},
      {buttons::kSuspensionCategory, scenes::kSuspensionClassPanel}, {buttons::kCamberCategory, scenes::kCamberClassPanel},
      {buttons::kCaliperCategory, scenes::kCaliperClassPanel},       {buttons::kPlateCategory, scenes::kPlateClassPanel},
  };
  // The upgrade category is pressed here and again as the first entry of the loop, which also
  // shows that pressing the open category leaves it open.
  openGarage(buttons::kUpgradeCategory);
  for (const auto& [chosen, chosenPanel] : categories) {
    ASSERT_TRUE(press(chosen));
    for (const auto& [button, panel] : categories) {
      const bool expected = button == chosen;
      EXPECT_EQ(shown(panel), expected) << chosen << " shows " << panel;
      // The marker is the button's first child. Its own active flag is read, so the child order of
      // these buttons matters to this test.
      const GameObject* marker = &game.engine.find(button)->transform().child(0).gameObject();
      EXPECT_EQ(marker->activeSelf(), expected) << chosen << " marks " << button;
    }
  }
}

// A preview changes the live car alone. Answering no must bring back the colour from before the
// press and leave coins and preferences as they were.
TEST_F(GaragePanels, UnownedPaintPreviewsAndNoPutsTheStoredColourBack) {
  openGarage(buttons::kPaintCategory);
  const Color stock = car().bodyColor;
  ASSERT_TRUE(press(buttons::paintItem("Red")));
  EXPECT_TRUE(shown(scenes::kConfirmPanel));
  EXPECT_EQ(car().bodyColor, (Color{1, 0, 0, 1}));
  // The red is on the car but not under its key, so a reload at this point would not bring it
  // back.
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCarA)));

  ASSERT_TRUE(press(buttons::kConfirmNo));
  EXPECT_FALSE(shown(scenes::kConfirmPanel));
  EXPECT_EQ(car().bodyColor, stock);
  // With no colour stored for this car, the colour it started with is the default from the game
  // settings.
  EXPECT_EQ(stock, GameSettings::instance()._defaultBodyColor);
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCarA)));
  EXPECT_EQ(Prefs::getInt(keys::kUpgradeOnay), 0);
  EXPECT_EQ(coins(), 3500);
}

// Buying and saving are two steps: yes takes the coins and records ownership, and the next press
// on the same paint stores it as the car's colour.
TEST_F(GaragePanels, YesBuysThePaintOnceAndTheNextPressSavesIt) {
  openGarage(buttons::kPaintCategory);
  // The price must be read before the purchase, because the label changes to the unlocked text
  // afterwards and no longer holds a number.
  const int price = std::stoi(labelOf(buttons::paintItem("Red")));
  ASSERT_TRUE(press(buttons::paintItem("Red")));
  ASSERT_TRUE(press(buttons::kConfirmYes));
  EXPECT_EQ(coins(), 3500 - price);
  EXPECT_EQ(Prefs::getInt(keys::ownedColorKey(kCarA, "Red")), 1);
  EXPECT_TRUE(shown(scenes::kGarageOkPanel));
  EXPECT_EQ(labelOf(buttons::paintItem("Red")), "已解锁");
  EXPECT_EQ(car().bodyColor, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCarA)));  // previewed, not saved

  // The paint is owned now, so this press skips the confirmation and writes the colour key. The
  // balance checked below is the one left by the purchase, so saving is free.
  ASSERT_TRUE(press(buttons::paintItem("Red")));
  EXPECT_FALSE(shown(scenes::kConfirmPanel));
  EXPECT_EQ(StoredValueCodec::GetColor(keys::bodyColorKey(kCarA)), (Color{1, 0, 0, 1}));
  EXPECT_EQ(coins(), 3500 - price);
  EXPECT_EQ(Prefs::getInt(keys::kUpgradeOnay), 0);
}

TEST_F(GaragePanels, TheConfirmationClosesWithTheGarageAndBuysNothingAfterIt) {
  openGarage(buttons::kPaintCategory);
  ASSERT_TRUE(press(buttons::paintItem("Red")));
  ASSERT_TRUE(shown(scenes::kConfirmPanel));
  // The question is left unanswered while the player walks out of the garage and into another
  // screen. An answer still reachable there would take coins for a paint no longer in view.
  ASSERT_TRUE(press(buttons::kGarageBack));
  ASSERT_TRUE(press(buttons::kCareer));
  EXPECT_FALSE(shown(scenes::kConfirmPanel));
  EXPECT_FALSE(game.pressable(buttons::kConfirmYes));
  // Calls the game's own press, which reports false for a button that cannot be pressed.
  EXPECT_FALSE(game.press(std::string(buttons::kConfirmYes)));
  EXPECT_EQ(coins(), 3500);
  EXPECT_EQ(Prefs::getInt(keys::ownedColorKey(kCarA, "Red")), 0);
  // Nor does it come back with the garage.
  ASSERT_TRUE(press(buttons::kCareerBack));
  openGarage(buttons::kPaintCategory);
  EXPECT_FALSE(shown(scenes::kConfirmPanel));
}

// Free items have no purchase step: showing their category writes the owned key. The single frame
// run by press() has to be enough for that.
TEST_F(GaragePanels, FreeItemsAreOwnedOnTheirFirstShownFrame) {
  struct Case {
    std::string_view category;
    std::string button;
    std::string key;
    const char* label;
  };
  // Camber and suspension keys are made from the texts of their values, such as "0.2" twice, while
  // calipers and stickers go by number and paints by name.
  const Case cases[] = {
      {buttons::kPaintCategory, buttons::paintItem("White"), keys::ownedColorKey(kCarA, "White"), "已解锁"},
      {buttons::kCaliperCategory, buttons::caliperItem(0), keys::ownedCaliperKey(kCarA, 0), "已解锁"},
      {buttons::kStickerCategory, buttons::stickerItem(0), keys::ownedStickerKey(kCarA, 0), "已解锁"},
      {buttons::kCamberCategory, buttons::camberItem(0), keys::ownedCamberKey(kCarA, "0", "0"), "已解锁"},
      {buttons::kSuspensionCategory, buttons::suspensionItem(0), keys::ownedSuspKey(kCarA, "0.2", "0.2"), "已解锁"},
  };
  // Starts on the upgrade category, which holds none of the items below, so each key can be seen
  // to be absent before its own category opens.
  openGarage(buttons::kUpgradeCategory);
  for (const Case& c : cases) {
    EXPECT_FALSE(Prefs::hasKey(c.key)) << c.button;  // not shown yet
    ASSERT_TRUE(press(c.category));
    EXPECT_EQ(Prefs::getInt(c.key), 1) << c.button;
    EXPECT_EQ(labelOf(c.button), c.label);
  }
  // The catalogue's unlocked wheel is owned without a key; a priced one shows its price.
  ASSERT_TRUE(press(buttons::kRimCategory));
  EXPECT_EQ(labelOf(buttons::wheelItem(0)), "已解锁");
  EXPECT_EQ(labelOf(buttons::wheelItem(1)), "1500");
  EXPECT_EQ(coins(), 3500);
}

TEST_F(GaragePanels, SpeedUpgradeFromFourToFiveIsChargedOnceAndThenShowsComplete) {
  // The scene built by the fixture started without this level. Storing it first and loading the
  // menu again makes the new car start at level 4, one below the last step tested here.
  Prefs::setInt(keys::speedLevelKey(kCarA), 4);
  game.engine.loadScene(0);
  game.runFrames(2);
  openGarage(buttons::kUpgradeCategory);
  const std::string item = buttons::upgradeItem("Speed");
  const std::string priceText = labelOf(item);
  // Checks that the label ends in the coin word. std::stoi then reads the leading digits and stops
  // at the first character that is not part of the number.
  ASSERT_EQ(priceText.substr(priceText.size() - std::string("金币").size()), "金币");
  const int price = std::stoi(priceText);
  EXPECT_EQ(text(scenes::kSpeedLevelLabel), "等级 4");

  ASSERT_TRUE(press(item));
  EXPECT_EQ(car().speedLevel(), 5);
  EXPECT_EQ(Prefs::getInt(keys::speedLevelKey(kCarA)), 5);
  EXPECT_EQ(coins(), 3500 - price);
  EXPECT_EQ(labelOf(item), "升级");
  EXPECT_EQ(text(scenes::kSpeedLevelLabel), "等级 5");

  // At level 5 the button can still be pressed, but the press must neither charge again nor raise
  // the level to 6.
  ASSERT_TRUE(press(item));
  EXPECT_EQ(coins(), 3500 - price);
  EXPECT_EQ(car().speedLevel(), 5);
}

// The first press buys the siren and switches it on at once; later presses switch it off and on
// without charge.
TEST_F(GaragePanels, ABoughtSirenTogglesItsBarsAndLabel) {
  openGarage(buttons::kUpgradeCategory);
  EXPECT_EQ(text(scenes::kSirenLabel), "关");
  const std::string siren = buttons::upgradeItem("Siren");
  ASSERT_TRUE(press(siren));
  EXPECT_TRUE(car().isSirenPurchased);
  EXPECT_EQ(text(scenes::kSirenLabel), "开");
  // The price is not spelled out here: the test asks that something was paid, then compares the
  // final balance with this one.
  const int afterBuying = coins();
  EXPECT_LT(afterBuying, 3500);
  ASSERT_TRUE(press(siren));
  EXPECT_EQ(text(scenes::kSirenLabel), "关");
  // The off state is stored too, so it does not live in the label alone.
  EXPECT_FALSE(StoredValueCodec::GetBool(keys::sirenAttachedKey(kCarA)));
  ASSERT_TRUE(press(siren));
  EXPECT_EQ(text(scenes::kSirenLabel), "开");
  EXPECT_EQ(coins(), afterBuying);
}

TEST_F(GaragePanels, BarsJumpToTheirTargetsAtAFifthOfASecond) {
  openGarage(buttons::kUpgradeCategory);
  // One long step of 0.2 seconds instead of many frames: after it the bars must stand at their
  // targets, with no gradual approach left to wait for.
  game.engine.step(0.2f);
  // The mods panel's set and the upgrade panel's set move alike.
  ASSERT_TRUE(press(buttons::kGarageMods));
  game.engine.step(0.2f);
  // Speed is shown as a fraction of 350, so a car with a maxspeed of 280 would fill the bar to
  // 0.8. Handling and brake strength are divided by 10 in the checks below.
  EXPECT_FLOAT_EQ(game.engine.find("SpeedBar")->getComponent<Slider>()->value(), car().carController->maxspeed / 350);
  ASSERT_TRUE(press(buttons::kModsGarage));
  game.engine.step(0.2f);
  const DV_CarController& controller = *car().carController;
  const auto value = [this](const char* bar) { return game.engine.find(bar)->getComponent<Slider>()->value(); };
  EXPECT_FLOAT_EQ(value(scenes::kSpeedBarUpgrade), controller.maxspeed / 350);
  EXPECT_FLOAT_EQ(value(scenes::kHandlingBarUpgrade), controller.steeringHelperStrength / 10);
  EXPECT_FLOAT_EQ(value(scenes::kBrakeBarUpgrade), controller.brakeHelperStrength / 10);
  EXPECT_FLOAT_EQ(value(scenes::kMaxSpeedBarUpgrade), car().maxUpgradeSpeed / 350);
  EXPECT_FLOAT_EQ(value(scenes::kMaxBrakeBarUpgrade), car().maxUpgradeBrake / 10);
}

TEST_F(GaragePanels, ACaliperBoughtForOneCarIsNotOwnedByAnother) {
  // Marks the second car as owned, so the test does not have to buy it.
  Prefs::setInt(keys::ownedKey(kCarB), 1);
  openGarage(buttons::kCaliperCategory);
  const std::string caliper = buttons::caliperItem(2);
  const int price = std::stoi(labelOf(caliper));
  // The price was read from the label first, so the balance can be set to the boundary case: after
  // the purchase exactly 0 is left.
  Prefs::setInt(keys::kCurrency, price);  // a balance equal to the price buys
  ASSERT_TRUE(press(caliper));
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(Prefs::getInt(keys::ownedCaliperKey(kCarA, 2)), 1);
  EXPECT_EQ(labelOf(caliper), "已解锁");

  ASSERT_TRUE(press(buttons::kGarageBack));
  ASSERT_TRUE(press(buttons::kShowroom));
  ASSERT_TRUE(press(buttons::kNextCar));
  ASSERT_TRUE(press(buttons::kGarage));
  ASSERT_TRUE(press(buttons::kCaliperCategory));
  // The same button shows its price again, because ownership is looked up under the name of the
  // car now on show.
  EXPECT_EQ(labelOf(caliper), std::to_string(price));
  // The press itself succeeds; the refusal shows as the not-enough-money panel and as the missing
  // key for this car.
  ASSERT_TRUE(press(caliper));  // no coins left
  EXPECT_TRUE(shown(scenes::kGarageEnoughMoneyPanel));
  EXPECT_FALSE(Prefs::hasKey(keys::ownedCaliperKey(kCarB, 2)));
}

TEST_F(GaragePanels, CamberIsKeyedByTheTextsOfItsAnglesAndSetWhenOwned) {
  openGarage(buttons::kCamberCategory);
  ASSERT_TRUE(press(buttons::camberItem(1)));  // front -2, rear -1.5
  // Spelled out by hand to pin the stored format: the car's name, "OwnedCamber", then "-2" and
  // "-1.5" run together. The dashes are minus signs, not separators. Other number formatting, such
  // as "-1.500000", would look for a different key and lose what the player owns.
  const std::string key = std::string(kCarA) + "OwnedCamber-2-1.5";
  EXPECT_EQ(Prefs::getInt(key), 1);
  EXPECT_EQ(labelOf(buttons::camberItem(1)), "已解锁");
  // The first press bought the camber; this second one writes the two angles as the car's tuning.
  ASSERT_TRUE(press(buttons::camberItem(1)));
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(kCarA, keys::tuning::kFrontCamber)), -2);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::carKey(kCarA, keys::tuning::kRearCamber)), -1.5f);
}

TEST_F(GaragePanels, BoughtPartsAreFittedByTheNextPress) {
  struct Case {
    std::string_view category;
    std::string button;
    // Asked twice for each part: it must be false after the buying press and true after the
    // fitting press.
    std::function<bool(const KB_ModApplier&)> fitted;
  };
  const Case cases[] = {
      {buttons::kStickerCategory, buttons::stickerItem(9),
       [](const KB_ModApplier& car) {
         // Sticker items count from 1 and the array from 0, so item 9 is Sticker[8] and the eight
         // before it must be off. The stored selection keeps the item's number, 9.
         for (int i = 0; i < 8; ++i) {
           if (car.Sticker[static_cast<std::size_t>(i)]->activeSelf()) return false;
         }
         return car.Sticker[8]->activeSelf() && Prefs::getInt(keys::selectedStickerKey(kCarA)) == 9;
       }},
      {buttons::kCaliperCategory, buttons::caliperItem(2),
       [](const KB_ModApplier& car) {
         // Caliper variants are children of each caliper, chosen by enabling a renderer instead of
         // activating an object. Here the item number is the child index, with no shift by one.
         const auto* variant = car.caliper[0]->transform().child(2).gameObject().getComponent<Renderer>();
         return variant->enabled() && Prefs::getInt(keys::selectedCaliperKey(kCarA)) == 2;
       }},
      {buttons::kRimCategory, buttons::wheelItem(1),
       [](const KB_ModApplier& car) { return car.wheelIndex == 1 && Prefs::getInt(keys::selectedWheelKey(kCarA)) == 1; }},
      {buttons::kSuspensionCategory, buttons::suspensionItem(1),
       [](const KB_ModApplier&) {
         // An exact comparison, so the stored float must be the very value 0.15f and not a rounded
         // neighbour.
         return Prefs::getFloat(keys::carKey(kCarA, keys::tuning::kFrontSuspensionsDistance)) == 0.15f;
       }},
  };
  // Enough coins for all four purchases, so a refusal cannot be mistaken for a part that failed to
  // fit.
  Prefs::setInt(keys::kCurrency, 100000);
  openGarage(buttons::kUpgradeCategory);
  for (const Case& c : cases) {
    ASSERT_TRUE(press(c.category));
    ASSERT_TRUE(press(c.button));  // buys
    EXPECT_FALSE(c.fitted(car())) << c.button << " is fitted by buying it";
    ASSERT_TRUE(press(c.button));  // fits
    EXPECT_TRUE(c.fitted(car())) << c.button;
  }
  // The plate has no buying step: one press on its confirm button stores the text that the panel
  // shows.
  ASSERT_TRUE(press(buttons::kPlateCategory));
  ASSERT_TRUE(press(buttons::kPlateConfirm));
  EXPECT_EQ(Prefs::getString(keys::plateKey(kCarA)), text(scenes::kPlateText));
}

TEST_F(GaragePanels, UpgradesActOnTheCarOnShowAfterBrowsing) {
  Prefs::setInt(keys::ownedKey(kCarB), 1);
  // The garage is opened for the first car before browsing, so a panel that held on to that car
  // would upgrade the wrong one and fail the two level checks below.
  openGarage(buttons::kUpgradeCategory);
  ASSERT_TRUE(press(buttons::kGarageBack));
  ASSERT_TRUE(press(buttons::kShowroom));
  ASSERT_TRUE(press(buttons::kNextCar));
  ASSERT_TRUE(press(buttons::kGarage));
  ASSERT_TRUE(press(buttons::upgradeItem("Brake")));
  EXPECT_EQ(Prefs::getInt(keys::brakeLevelKey(kCarB)), 1);
  EXPECT_EQ(Prefs::getInt(keys::brakeLevelKey(kCarA)), 0);
  EXPECT_EQ(text(scenes::kBrakeLevelLabel), "等级 1");
  // Pips count from 0, so level 1 lights pip 0 and leaves pip 1 dark.
  const auto pip = [this](int i) {
    return game.engine.find(("BrakePip" + std::to_string(i)).c_str())->getComponent<Image>()->spriteName();
  };
  EXPECT_EQ(pip(0), "Level Pip On");
  EXPECT_EQ(pip(1), "Level Pip Off");
}

TEST_F(GaragePanels, AFittedUpgradeDrivesTheNextRace) {
  openGarage(buttons::kUpgradeCategory);
  ASSERT_TRUE(press(buttons::upgradeItem("Speed")));
  ASSERT_TRUE(press(buttons::upgradeItem("Handling")));
  // Copied as plain numbers, because the menu's car does not survive the change to the race scene.
  const float speed = car().carController->maxspeed;
  const float handling = car().carController->steeringHelperStrength;
  ASSERT_TRUE(press(buttons::kGarageBack));
  ASSERT_TRUE(press(buttons::kPlay));
  ASSERT_TRUE(press(buttons::kOneWay));
  // The race loads over several frames. The instance is tested before its player because either
  // can still be missing while that goes on.
  ASSERT_TRUE(game.runUntil([] { return KB_GamePlayHandler::Instance() && KB_GamePlayHandler::Instance()->player; }, 30));
  game.runFrames(2);
  const DV_CarController& racing = *KB_GamePlayHandler::Instance()->player->getComponent<DV_CarController>();
  EXPECT_FLOAT_EQ(racing.maxspeed, speed);
  EXPECT_FLOAT_EQ(racing.steeringHelperStrength, handling);
}

// Adds the wheel to the garage fixture and reuses its helpers. SetUp goes straight from the main
// panel to the wheel; if that fatal check fails, GoogleTest skips the test body but still runs
// TearDown.
class LuckyWheelPanel : public GaragePanels {
protected:
  void SetUp() override { ASSERT_TRUE(press(buttons::kLuckyWheel)); }
  // The generator is the process's: leave it as a fresh process has it, whatever a test seeded.
  void TearDown() override { Random::seed(std::mt19937::default_seed); }
  // Seeds the engine's generator so that the next spin draws result.
  static void nextResult(int result) {
    // Tries seeds from 0 upwards until the first draw gives the wanted result. The result must lie
    // in the drawn range, from 0 to kResults - 1, or the search finds no match.
    std::uint32_t seed = 0;
    for (;; ++seed) {
      Random::seed(seed);
      if (Random::range(0, TQ_LuckyWheel::kResults) == result) break;
    }
    // The trial draw has used up the first number, so the same seed is set again to put it back.
    // Call this right before the spin: any other draw in between would shift the sequence.
    Random::seed(seed);
  }
  TQ_LuckyWheel& wheel() const { return *game.engine.findObjectOfType<TQ_LuckyWheel>(); }
  static int tokens() { return Prefs::getInt(keys::kToken); }
};

TEST_F(LuckyWheelPanel, OneTokenSpinsOnceAndThenShowsTheNoTokenPanel) {
  Prefs::setInt(keys::kToken, 1);
  nextResult(0);  // coins, so that no token comes back
  ASSERT_TRUE(press(buttons::kSpinWheel));
  // The token is taken when the spin starts, not when the prize is shown.
  EXPECT_EQ(tokens(), 0);
  EXPECT_FALSE(game.pressable(buttons::kLuckyWheelBack));
  const Animator& spinning = *game.engine.find(scenes::kLuckyWheelName)->getComponent<Animator>();
  EXPECT_TRUE(spinning.enabled());
  EXPECT_EQ(spinning.currentState(), "luckywheelCark");
  EXPECT_EQ(game.engine.find(scenes::kLuckyWheelName)->getComponent<AudioSource>()->oneShotsPlaying(), 1);
  // There are no tokens left at this point, yet the no-token panel must stay hidden: a running
  // spin swallows the press before the balance matters.
  ASSERT_TRUE(press(buttons::kSpinWheel));  // during the spin: nothing
  EXPECT_FALSE(shown(scenes::kEnoughTokenPanel));
  game.runUntil([this] { return shown(scenes::kPrizePanel); }, 25);
  EXPECT_TRUE(shown(scenes::kPrizePanel));
  EXPECT_TRUE(game.pressable(buttons::kLuckyWheelBack));
  EXPECT_FALSE(game.engine.find(scenes::kLuckyWheelName)->getComponent<Animator>()->enabled());
  ASSERT_EQ(tokens(), 0);
  ASSERT_TRUE(press(buttons::kSpinWheel));
  EXPECT_TRUE(shown(scenes::kEnoughTokenPanel));
}

TEST_F(LuckyWheelPanel, ResultFourTurnsTheDiscHalfWayAndPaysTokens) {
  nextResult(4);
  const int before = tokens();
  ASSERT_TRUE(press(buttons::kSpinWheel));
  EXPECT_EQ(wheel().rand, 4);
  // The disc already stands at its final angle when the spin starts; result 4 corresponds to 180
  // degrees.
  EXPECT_FLOAT_EQ(game.engine.find(scenes::kWheelDiscName)->transform().localEulerAngles().z, 180);
  // Brackets the length of the spin: no prize after 19.5 seconds of frames, but one within the
  // next second.
  game.runFrames(static_cast<int>(19.5f / Game::kFrame));
  EXPECT_FALSE(shown(scenes::kPrizePanel));
  ASSERT_TRUE(game.runUntil([this] { return shown(scenes::kPrizePanel); }, 1));
  // The spin cost one token, so that is taken off the starting count first. With 2 tokens before
  // and 4 after, the prize is 4 - (2 - 1) = 3.
  const int won = tokens() - (before - 1);
  EXPECT_GE(won, 1);
  EXPECT_LE(won, 5);
  EXPECT_EQ(text(scenes::kPrizeText), "你获得 " + std::to_string(won) + " 代币");
}

TEST_F(LuckyWheelPanel, ATokenCostsExactly2500Coins) {
  struct Case {
    int coins;
    int coinsAfter;
    int tokensAfter;
    const char* panel;
  };
  // The two cases sit on either side of the price: 2500 coins buy a third token and leave 0, while
  // 2499 change nothing and open the other panel.
  for (const Case& c : {Case{2500, 0, 3, scenes::kTokenOkPanel}, Case{2499, 2499, 2, scenes::kWheelEnoughMoneyPanel}}) {
    Prefs::setInt(keys::kCurrency, c.coins);
    Prefs::setInt(keys::kToken, 2);
    ASSERT_TRUE(press(buttons::kBuyToken));
    EXPECT_EQ(coins(), c.coinsAfter) << c.coins;
    EXPECT_EQ(tokens(), c.tokensAfter) << c.coins;
    EXPECT_TRUE(shown(c.panel)) << c.coins;
  }
}

TEST_F(LuckyWheelPanel, AStickerPrizeIsFittedAndOwnedWithinTwoFrames) {
  // Calls the prize directly instead of spinning for it, so neither the seed nor the length of a
  // spin matters here.
  wheel().GiftSticker();
  const int fitted = car().stickerIndex;
  // Index 0 is the free sticker, so a prize has to be 1 or higher. The selection is stored at
  // once, while the owned key is given two frames to appear.
  ASSERT_GE(fitted, 1);
  EXPECT_EQ(Prefs::getInt(keys::selectedStickerKey(kCarA)), fitted);
  game.runFrames(2);
  EXPECT_EQ(Prefs::getInt(keys::ownedStickerKey(kCarA, fitted)), 1);
  EXPECT_EQ(wheel().info->text(), "你获得了1个车贴");
}

TEST_F(LuckyWheelPanel, APaintPrizeIsShownAndOwnedButNotSaved) {
  wheel().GiftPaint();
  const std::string prize = wheel().info->text();
  // The paint is drawn at random, so its number is recovered by matching the prize text against
  // paints 1 to 10. Without a match the loop stops at 11, which the assertion rejects before the
  // number is cast to a colour.
  int number = 1;
  while (number <= 10 && TQ_LuckyWheel::paintText(number) != prize) ++number;
  ASSERT_LE(number, 10) << prize;
  EXPECT_EQ(car().bodyColor, paintColor(static_cast<pickedColor>(number)));
  game.runFrames(2);
  EXPECT_EQ(Prefs::getInt(keys::ownedColorKey(kCarA, paintColorName(static_cast<pickedColor>(number)))), 1);
  // As with a bought paint, the car shows the colour but the stored one stays untouched until the
  // player chooses it.
  EXPECT_FALSE(Prefs::hasKey(keys::bodyColorKey(kCarA)));
  EXPECT_EQ(coins(), 3500);
}

}  // namespace
}  // namespace nm

/*
 * Works the garage and the lucky wheel by pressing the game's own buttons by name and reading back
 * labels, panels and stored balances. An item named on the command line becomes a button name
 * through the tables below; the driver presses it, lets frames pass and judges the result by which
 * panel is showing. openGarage must succeed before screen or press, and openWheel before spin or
 * buyToken. Since results are read from panels, each of press, spin and buyToken first closes
 * those left by an earlier action.
 */
#include "garage_driver.h"

#include "cli_values.h"
#include "cli_words.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/localization.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "garage/kb_modification_upgrade.h"
#include "garage/paint_colors.h"
#include "garage/shop_item.h"
#include "garage/tq_lucky_wheel.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/core/engine.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"
#include "foundation/prefs_keys.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"
#include "scenes/menu_kit.h"

namespace nm::app {

namespace {

// Long enough for the bars to settle at 5 per second.
constexpr double kSettleSeconds = 1.5;
// The spin lasts 20 s of game time; this is its limit.
constexpr double kMaxSpinSeconds = 25;
// The prize items record what was won at their next per-frame upkeep.
constexpr int kUpkeepFrames = 2;

// Ties a command-line category to its button and panel. An item's button is named prefix + id +
// "Button": prefix "Paint" and id "Red" make "PaintRedButton".
struct Category {
  const char* name;
  std::string_view button;
  const char* panel;
  const char* prefix;  // of its item buttons' names
};

// The order here is the order in which screen() visits and lists the categories.
constexpr std::array<Category, 7> kCategories = {{
    {"upgrade", buttons::kUpgradeCategory, scenes::kUpgradeClassPanel, "Upgrade"},
    {"paint", buttons::kPaintCategory, scenes::kPaintClassPanel, "Paint"},
    {"wheel", buttons::kRimCategory, scenes::kRimClassPanel, "Wheel"},
    {"caliper", buttons::kCaliperCategory, scenes::kCaliperClassPanel, "Caliper"},
    {"sticker", buttons::kStickerCategory, scenes::kStickerClassPanel, "Sticker"},
    {"camber", buttons::kCamberCategory, scenes::kCamberClassPanel, "Camber"},
    {"suspension", buttons::kSuspensionCategory, scenes::kSuspensionClassPanel, "Suspension"},
}};

// What each upgrade is called on the command line, in the order of the upgrade item names.
constexpr std::array<std::pair<const char*, const char*>, 6> kUpgrades = {{
    {"speed", "Speed"}, {"handling", "Handling"}, {"brake", "Brake"}, {"siren", "Siren"}, {"nos", "NOS"}, {"turbo", "Turbo"},
}};

// Indexed by the wheel's rand, so the entries must stay in the order of the wheel's results.
constexpr std::array<const char*, TQ_LuckyWheel::kResults> kPrizes = {"coins", "paint", "sticker", "coins",
                                                                      "tokens", "wheel", "coins"};

// Null when no category has that name; the match is case-sensitive, so "Paint" finds nothing.
const Category* categoryNamed(std::string_view name) {
  for (const Category& c : kCategories) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

// A non-negative decimal index, read as the rest of the command line reads numbers ("010" is no index).
bool isIndex(const std::string& text) {
  const auto value = cli::parseDecimal(text);
  // Fewer than six characters caps the value at 99999, so the std::stoi in idOf cannot overflow.
  return value && *value >= 0 && text.size() < 6;
}

// The button's id part for the item as the command line names it; empty when it names none.
std::string idOf(const Category& c, const std::string& item) {
  const std::string category = c.name;
  if (category == "paint") {
    for (int v = 0; v < kPaintColors; ++v) {
      const std::string colour(paintColorName(static_cast<pickedColor>(v)));
      // Case is ignored but the colour's own spelling is returned, because the button name is
      // built from it: "red" gives "Red".
      if (lower(colour) == lower(item)) return colour;
    }
    return {};
  }
  if (category == "upgrade") {
    for (const auto& [command, button] : kUpgrades) {
      // The table's command words are lower case, so only the typed item is lowered: "Nos" becomes
      // "nos" and yields the button id "NOS".
      if (lower(item) == command) return button;
    }
    return {};
  }
  // The remaining categories number their items, so the id is the index itself.
  return isIndex(item) ? std::to_string(std::stoi(item)) : std::string();
}

// The command line's name of an item from its id part.
std::string itemName(const Category& c, const std::string& id) {
  // The reverse of idOf: "NOS" becomes "nos" again. Ids of the other categories are already the
  // command-line names and pass through unchanged.
  if (std::string_view(c.name) == "upgrade") {
    for (const auto& [command, button] : kUpgrades) {
      if (id == button) return command;
    }
  }
  return id;
}

// Ownership is read from the button's visible text, so it depends on the label matching these
// localized strings exactly. A label that is neither, such as a price, counts as not owned.
bool ownedLabel(const std::string& label) {
  return label == unlockedLabel() || label == KB_ModificationUpgrade::completeLabel();
}

// These three upgrades can be fitted once owned; the others are raised level by level and only
// bought. Takes the button id, not the command word.
bool isSwitch(const std::string& id) { return id == "Siren" || id == "NOS" || id == "Turbo"; }

// Reads a Text on the named object itself, whereas labelOf searches the object's children. A
// missing object or Text gives an empty string.
std::string textOf(const Engine& engine, const char* object) {
  const GameObject* found = engine.find(object);
  const Text* text = found ? found->getComponent<Text>() : nullptr;
  return text ? text->text() : std::string();
}

// Expects the button id ("Speed"), not the command-line word ("speed"); an unknown id gives an
// empty level.
std::string upgradeLevel(const Engine& engine, const std::string& id) {
  if (id == "Speed") return textOf(engine, scenes::kSpeedLevelLabel);
  if (id == "Handling") return textOf(engine, scenes::kHandlingLevelLabel);
  if (id == "Brake") return textOf(engine, scenes::kBrakeLevelLabel);
  if (id == "Siren") return textOf(engine, scenes::kSirenLabel);
  if (id == "NOS") return textOf(engine, scenes::kNosLabel);
  if (id == "Turbo") return textOf(engine, scenes::kTurboLabel);
  return {};
}

// The showroom's ownership rule.
bool carOwned(int index, const std::string& carObject) {
  const auto& cars = KB_PlayerCars::instance().cars;
  // The index is checked against the list before it is used, so an index outside it leaves only
  // the stored ownership key to decide.
  const bool unlocked = index >= 0 && index < static_cast<int>(cars.size()) && cars[static_cast<std::size_t>(index)].unlocked;
  return Prefs::getInt(keys::ownedKey(carObject)) == 1 || unlocked;
}

}  // namespace

// The keys are the fixed words that press, spin and buyToken put into PressOutcome::panel. A new
// word without a line here is printed untranslated.
std::string panelText(const std::string& panel) {
  if (panel == "success") return localized("PurchaseDoneText", "购买成功");
  if (panel == "not enough coins") return localized("EnoughMoneyLabel", "金币不足");
  if (panel == "no token") return localized("EnoughTokenText", "代币不足");
  if (panel == "prize") return localized("PrizeTitleText", "你赢得了");
  return panel;
}

// A panel counts as showing when the engine finds an object by its name. Every success or refusal
// read from a panel in this driver rests on this test.
bool GarageDriver::showing(const char* panel) const { return engine_.find(panel) != nullptr; }

std::string GarageDriver::labelOf(const std::string& button) const {
  const GameObject* object = engine_.find(button);
  const Text* text = object ? object->getComponentInChildren<Text>(true) : nullptr;
  return text ? text->text() : std::string();
}

// Clears the result panels of an earlier action. If one stayed open, the next press could take it
// for its own result, for instance an old "not enough coins" after a purchase that went through.
void GarageDriver::closePanels() {
  for (std::string_view close : {buttons::kCloseGarageOk, buttons::kCloseGarageNotEnoughMoney, buttons::kClosePrize,
                                 buttons::kCloseNotEnoughToken, buttons::kCloseWheelNotEnoughMoney, buttons::kCloseTokenBought}) {
    player_.pressIfShown(close);
  }
}

// Goes from the menu or the showroom into the garage for the car on show. On failure it fills
// error and returns false.
bool GarageDriver::openGarage(std::string& error) {
  const KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
  if (!menu) {
    error = sayText("the menu scene is not loaded", "菜单场景没有加载");
    return false;
  }
  const Showroom shown = player_.showroom();
  const auto index = static_cast<std::size_t>(menu->carIndex);
  // A negative carIndex turns into a huge size_t and fails the bounds test, so it ends as an empty
  // name just like a missing car object.
  const std::string carObject = index < menu->createdCars.size() && menu->createdCars[index] ? menu->createdCars[index]->name() : "";
  if (!carOwned(menu->carIndex, carObject)) {
    error = sayText("car ", "车 ") + std::to_string(shown.carIndex) + " (" + shown.carName + ")" +
            sayText(" is not owned; buy it in the showroom first", " 还没拥有; 先在展厅买下它");
    return false;
  }
  // Skipped when the showroom is already open, as it may be after browsing to a car.
  if (!showing(scenes::kShowroomPanel)) player_.press(buttons::kShowroom);
  // A press that succeeds is not enough: the garage panel must really have appeared.
  if (!player_.press(buttons::kGarage) || !showing(scenes::kGaragePanel)) {
    error = sayText("the garage cannot be opened for car ", "车库打不开, 车 ") + std::to_string(shown.carIndex);
    return false;
  }
  return true;
}

// Opens the category and turns its panel's buttons into items. The name must be one of
// kCategories, because the lookup is used without a null test.
std::vector<GarageItem> GarageDriver::itemsOf(const std::string& categoryName) {
  std::vector<GarageItem> items;
  const Category* c = categoryNamed(categoryName);
  // The panel is looked up only after this press, which brings it up; if it is still not found the
  // list stays empty.
  player_.press(c->button);
  const GameObject* panel = engine_.find(c->panel);
  if (!panel) return items;
  const std::string prefix = c->prefix;
  for (const Transform* child : panel->transform().children()) {
    const std::string& button = child->gameObject().name();
    // Panels may hold other children too; only objects with a Button whose name starts with the
    // prefix are items.
    if (!child->gameObject().getComponent<Button>() || button.rfind(prefix, 0) != 0) continue;
    // Cuts the prefix and the trailing "Button" away: "PaintRedButton" has 14 characters, less 5
    // and 6 leaves 3, "Red".
    const std::string id = button.substr(prefix.size(), button.size() - prefix.size() - std::string("Button").size());
    GarageItem shown{.category = c->name, .item = itemName(*c, id), .label = labelOf(button), .level = {}};
    if (categoryName == "upgrade") shown.level = upgradeLevel(engine_, id);
    items.push_back(std::move(shown));
  }
  return items;
}

// Collects the bars first and the items afterwards. Listing the items presses every category in
// turn, so the last category is the one left open.
GarageScreen GarageDriver::screen() {
  GarageScreen shown;
  // Runs frames until the sliders have had time to reach their targets; read at once, they would
  // show values still on the move.
  const double until = engine_.time() + kSettleSeconds;
  while (engine_.time() < until) player_.frame();
  shown.car = player_.showroom();
  if (const KB_ModHandler* mod = engine_.findObjectOfType<KB_ModHandler>()) {
    const DV_CarController* car = mod->currentCar.get();
    const KB_ModApplier* applier = mod->currentApplier.get();
    // Pairs the value the slider shows with the one it is heading for; a missing slider reads as
    // 0.
    const auto bar = [](const char* name, const Handle<Slider>& slider, float target) {
      return GarageBar{name, slider ? slider->value() : 0.0f, target};
    };
    // Without both the car and its applier there are no targets to compute, and bars stays empty.
    if (car && applier) {
      shown.bars = {
          bar("speed", mod->speedBar, car->maxspeed / KB_ModHandler::kSpeedScale),
          bar("handling", mod->handlingBar, car->steeringHelperStrength / KB_ModHandler::kHelperScale),
          bar("brake", mod->brakeBar, car->brakeHelperStrength / KB_ModHandler::kHelperScale),
          bar("max speed", mod->maxSpeedBar, applier->maxUpgradeSpeed / KB_ModHandler::kSpeedScale),
          bar("max handling", mod->maxHandlingBar, applier->maxUpgradeHandling / KB_ModHandler::kHelperScale),
          bar("max brake", mod->maxBrakeBar, applier->maxUpgradeBrake / KB_ModHandler::kHelperScale),
      };
    }
  }
  for (const Category& c : kCategories) {
    auto items = itemsOf(c.name);
    shown.items.insert(shown.items.end(), items.begin(), items.end());
  }
  return shown;
}

// Validates, presses the item, answers the dialog if one opens, and then reads the result.
// Refusals return with done false before the item's button is touched, though the category may
// already be open.
PressOutcome GarageDriver::press(const std::string& action, const std::string& categoryName, const std::string& item,
                                 bool confirm) {
  PressOutcome outcome;
  // Fills the message and the present balances, so a refusal reports a complete outcome as well.
  const auto refuse = [&](std::string message) {
    outcome.message = std::move(message);
    outcome.after = player_.showroom();
    return outcome;
  };
  if (action != "buy" && action != "fit") {
    return refuse(sayText("unknown action \"", "未知操作 \"") + action + sayText("\"; use buy or fit", "\"; 请用 buy 或 fit"));
  }
  const Category* c = categoryNamed(categoryName);
  if (!c) return refuse(sayText("unknown category \"", "未知类别 \"") + categoryName +
                                sayText("\"; use paint, wheel, upgrade, caliper, sticker, camber or suspension",
                                        "\"; 请用 paint, wheel, upgrade, caliper, sticker, camber 或 suspension"));
  const std::string id = idOf(*c, item);
  const std::string button = c->prefix + id + "Button";
  closePanels();
  player_.press(c->button);
  // The empty id needs its own test: the name would shrink to "PaintButton", which might belong to
  // some other object.
  if (id.empty() || !engine_.find(button)) {
    return refuse(sayText("unknown ", "未知的 ") + categoryName + sayText(" item \"", " 物品 \"") + item + "\"");
  }

  // Taken before the press because it decides ownership and, for an item not yet owned, is quoted
  // as the cost if the coins fall short.
  const std::string before = labelOf(button);
  outcome.label = before;
  const std::string named = itemName(*c, id);
  const bool owned = ownedLabel(before);
  const bool upgrade = categoryName == "upgrade";
  if (action == "buy" && owned) {
    // Only the level upgrades can be full. A complete label on a switch, such as turbo, is
    // reported as owned already.
    const bool full = upgrade && before == KB_ModificationUpgrade::completeLabel() && !isSwitch(id);
    return refuse(categoryName + " " + named +
                  (full ? sayText(" is fully upgraded", " 已升到最高级") : sayText(" is owned already", " 已经拥有")) + " (" +
                  before + ")");
  }
  if (action == "fit" && !owned) {
    return refuse(categoryName + " " + named + sayText(" is not owned (", " 还没拥有 (") + before +
                  sayText("); buy it first", "); 请先购买"));
  }
  // Reached only by an owned level upgrade, since the test above has already turned away what is
  // not owned.
  if (action == "fit" && upgrade && !isSwitch(id)) {
    return refuse(named + sayText(" upgrade is bought level by level; use buy", " 升级要逐级购买; 请用 buy"));
  }

  // Kept so that the price can be worked out from what was really taken: 5000 before and 4000
  // after is reported as 1000 coins.
  const int coins = Prefs::getInt(keys::kCurrency);
  player_.press(button);
  // Without a dialog the confirm answer has no effect.
  const bool dialog = showing(scenes::kConfirmPanel);
  if (dialog) player_.press(confirm ? buttons::kConfirmYes : buttons::kConfirmNo);
  player_.frame();
  outcome.label = labelOf(button);
  outcome.after = player_.showroom();
  // Ends a purchase as not done. For a fit the same panel does not count as failure: it is only
  // recorded below.
  if (showing(scenes::kGarageEnoughMoneyPanel) && action == "buy") {
    outcome.panel = "not enough coins";
    outcome.message = sayText("not enough coins: ", "金币不足: ") + categoryName + " " + named + sayText(" costs ", " 价格 ") +
                      before + sayText(", the balance is ", ", 余额 ") +
                      std::to_string(coins);
    return outcome;
  }
  if (showing(scenes::kGarageOkPanel)) outcome.panel = "success";
  if (showing(scenes::kGarageEnoughMoneyPanel)) outcome.panel = "not enough coins";
  outcome.done = true;
  // Answering no is a completed action, not a refusal, so done is already true here and the exit
  // status stays 0.
  if (dialog && !confirm) {
    outcome.message = sayText("previewed ", "预览了 ") + named +
                      sayText(", then answered no: the stored colour is back", ", 然后选择否: 恢复了原来的颜色");
  } else if (action == "buy") {
    outcome.message = sayText("bought ", "购买了 ") + categoryName + " " + named + sayText(" for ", " 花费 ") +
                      std::to_string(coins - outcome.after.coins) + sayText(" coins", " 金币");
    if (upgrade) outcome.message += sayText("; now ", "; 现在 ") + upgradeLevel(engine_, id);
  } else {
    outcome.message = sayText("fitted ", "装上了 ") + categoryName + " " + named;
    // Replaces the message above for a switch, giving its state text instead of "fitted".
    if (upgrade) outcome.message = categoryName + " " + named + " " + upgradeLevel(engine_, id);
  }
  return outcome;
}

// Backs out step by step, garage to showroom to menu. Each press is made only if its button is
// shown, so the call works from any of these screens.
bool GarageDriver::openWheel() {
  player_.pressIfShown(buttons::kGarageBack);
  player_.pressIfShown(buttons::kShowroomBack);
  player_.pressIfShown(buttons::kLuckyWheel);
  return showing(scenes::kLuckyWheelPanel);
}

bool GarageDriver::spinnable() const { return Prefs::getInt(keys::kToken) > 0; }

// Spins once and waits in game time for the prize panel. It returns with done false if there is no
// token or the prize does not appear before the limit.
SpinOutcome GarageDriver::spin() {
  SpinOutcome outcome;
  closePanels();
  const int tokens = Prefs::getInt(keys::kToken);
  player_.press(buttons::kSpinWheel);
  if (showing(scenes::kEnoughTokenPanel)) {
    outcome.press.panel = "no token";
    outcome.press.message = sayText("no token to spin with (tokens ", "没有代币可以转 (代币 ") + std::to_string(tokens) +
                            sayText("); buy one for 2500 coins with `nearmiss wheel buy-token`",
                                    "); 用 `nearmiss wheel buy-token` 花 2500 金币买一个");
    outcome.press.after = player_.showroom();
    return outcome;
  }
  // The limit keeps the loop finite should the prize panel never appear.
  const double until = engine_.time() + kMaxSpinSeconds;
  while (!showing(scenes::kPrizePanel) && engine_.time() < until) player_.frame();
  // These frames run before the showroom is read, so that the outcome's balances can include the
  // prize.
  for (int i = 0; i < kUpkeepFrames; ++i) player_.frame();
  const TQ_LuckyWheel* wheel = engine_.findObjectOfType<TQ_LuckyWheel>(true);
  outcome.press.after = player_.showroom();
  if (!wheel || !showing(scenes::kPrizePanel)) {
    outcome.press.message = sayText("the spin did not end within ", "转盘没有在这个时间内停下: ") +
                            std::to_string(static_cast<int>(kMaxSpinSeconds)) + " s";
    return outcome;
  }
  outcome.result = wheel->rand;
  // The clamp keeps the lookup inside the table, so a rand of -1 would read entry 0, "coins";
  // outcome.result still carries the raw number.
  outcome.prize = kPrizes[static_cast<std::size_t>(std::clamp(wheel->rand, 0, TQ_LuckyWheel::kResults - 1))];
  outcome.text = wheel->info ? wheel->info->text() : std::string();
  outcome.press.done = true;
  outcome.press.panel = "prize";
  outcome.press.message = outcome.text;
  return outcome;
}

// Buys one token from the wheel's panel and reports the balances afterwards.
PressOutcome GarageDriver::buyToken() {
  PressOutcome outcome;
  closePanels();
  const int coins = Prefs::getInt(keys::kCurrency);
  player_.press(buttons::kBuyToken);
  outcome.after = player_.showroom();
  if (showing(scenes::kWheelEnoughMoneyPanel)) {
    outcome.panel = "not enough coins";
    outcome.message = sayText("not enough coins: a token costs ", "金币不足: 一个代币价格 ") +
                      std::to_string(TQ_LuckyWheel::kTokenPrice) + sayText(", the balance is ", ", 余额 ") +
                      std::to_string(coins);
    return outcome;
  }
  // Success needs the confirming panel. If neither panel shows, the outcome is not done and the
  // message says that nothing appeared.
  outcome.done = showing(scenes::kTokenOkPanel);
  outcome.panel = outcome.done ? "success" : "";
  outcome.message = outcome.done ? sayText("bought a token for 2500 coins", "花 2500 金币买了一个代币")
                                 : sayText("the token purchase showed nothing", "购买代币没有显示任何结果");
  return outcome;
}

}  // namespace nm::app

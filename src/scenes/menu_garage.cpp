/*
 * Builds the garage, mods and lucky-wheel panels of the menu and binds their buttons to component
 * operations by name. buildGarage loads the prices and creates the KB_ModHandler, whose fields the
 * builders then fill with the bars, labels and panels they make. The message panels and the
 * confirm dialog come first, because the item buttons are handed references to them. The category
 * panels have to exist before buildUpgrades and buildPartShop run, since both reach their parents
 * through the handler's fields. The turntable hangs under the menu handler's carSpawnLocation,
 * which must be set before buildGarage is called.
 */
#include <memory>

#include "garage/garage_content.h"
#include "garage/kb_mod_handler.h"
#include "garage/kb_modification_color.h"
#include "garage/kb_modification_upgrade.h"
#include "garage/kb_modification_wheel.h"
#include "garage/rotate.h"
#include "garage/tq_camber.h"
#include "garage/tq_caliper.h"
#include "garage/tq_lucky_wheel.h"
#include "garage/tq_sticker.h"
#include "garage/tq_suspension.h"
#include "garage/tq_upgrade_onay.h"
#include "platform/audio/audio_source.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {
namespace {

// Length of the sound clip only. The wheel's animation takes its length from
// TQ_LuckyWheel::kSpinSeconds, so changing one does not change the other.
constexpr float kSpinSoundSeconds = 4.5f;

// The panels every garage item opens after a press.
struct Outcome {
  // item() copies these two handles into each item button's component, so a single pair of panels
  // serves the whole garage.
  Handle<GameObject> ok;
  Handle<GameObject> poor;
};

// Makes a hidden panel with one line of text and a close button. It hangs under the canvas, not
// under the panel that triggers it, so it can be shown whichever menu panel is active. The text
// object's name is derived from panelName, which therefore must not be null.
GameObject& messagePanel(Menu& m, const char* panelName, std::string text, std::string_view closeName) {
  GameObject& shown = panel(m.engine, {.name = panelName, .parent = &m.ui, .active = false});
  label(m.engine, {.name = std::string(panelName) + "Text", .parent = &shown}, std::move(text));
  closeButton(m.engine, {.name = name(closeName), .parent = &shown, .at = {0, -100}}, shown);
  return shown;
}

// An item button: its price tag (an image) holds the price label, which the item finds or is given.
Button& itemButton(Menu& m, GameObject& parent, std::string buttonName, Vector2 at) {
  Button& made = button(m.engine, {.name = std::move(buttonName), .parent = &parent, .at = at});
  // The tag has to stay the first child made here: buildPartShop takes child 0 of a suspension
  // button as its price image.
  Image& tag = image(m.engine, {.name = "PriceTag", .parent = &made.gameObject(), .at = {0, -60}});
  label(m.engine, {.name = kItemPriceLabel, .parent = &tag.gameObject()}, "");
  return made;
}

// Lays items out in rows of six, 200 apart across and 180 apart downwards. Index 8 gives column 8
// % 6 = 2 and row 8 / 6 = 1, so it lands at (-100, -30). The number of rows is not limited, so a
// long list simply runs on down the panel.
Vector2 gridAt(std::size_t index) {
  constexpr int kColumns = 6;
  return {-500.0f + 200.0f * static_cast<float>(index % kColumns), 150.0f - 180.0f * static_cast<float>(index / kColumns)};
}

// Puts the item's component on the button's own object and binds the press to its "OnClick". Item
// must have both panel fields used here and an operation of that name. The caller sets price,
// index and other particulars through the returned reference, after the press is already bound.
template <class Item>
Item& item(Button& button, const Outcome& outcome) {
  Item& made = button.gameObject().addComponent<Item>();
  made.upgradeOkPanel = outcome.ok;
  made.enoughMoneyPanel = outcome.poor;
  button.addOperation(made, "OnClick");
  return made;
}

// The range is 0 to 1, so whatever drives these bars has to supply fractions, not raw statistics.
Slider& bar(Menu& m, GameObject& parent, const char* barName, Vector2 at) {
  return slider(m.engine, {.name = barName, .parent = &parent, .at = at}, 0, 1, 0);
}

// Makes one category button with its panel and writes both into the handler fields passed by
// reference. The two operations receive names as strings, so the panel and button must carry
// exactly the names given there. Only the chosen category starts with its marker and its panel
// active.
void buildCategory(Menu& m, KB_ModHandler& mod, GameObject& garage, std::string_view buttonName, const char* panelName,
                   float x, Handle<Button>& buttonField, Handle<GameObject>& panelField, bool chosen) {
  Button& category = button(m.engine, {.name = name(buttonName), .parent = &garage, .at = {x, 380}});
  image(m.engine, {.name = "Selected", .parent = &category.gameObject(), .active = chosen});
  category.addOperation(mod, "ChooseClass", std::string(panelName));
  category.addOperation(mod, "CheckButtonColors", name(buttonName));
  buttonField = category;
  panelField = panel(m.engine, {.name = panelName, .parent = &garage, .at = {0, -50}, .active = chosen});
}

void buildUpgrades(Menu& m, KB_ModHandler& mod, GameObject& upgrades, const GarageContent& prices, const Outcome& outcome) {
  Engine& e = m.engine;
  mod.speedBarUpgrade = bar(m, upgrades, kSpeedBarUpgrade, {-400, 250});
  mod.handlingBarUpgrade = bar(m, upgrades, kHandlingBarUpgrade, {-400, 150});
  mod.brakeBarUpgrade = bar(m, upgrades, kBrakeBarUpgrade, {-400, 50});
  // Each max bar sits 20 below the bar it belongs to, in the same column, so the pairs have to be
  // moved together.
  mod.maxSpeedBarUpgrade = bar(m, upgrades, kMaxSpeedBarUpgrade, {-400, 230});
  mod.maxHandlingBarUpgrade = bar(m, upgrades, kMaxHandlingBarUpgrade, {-400, 130});
  mod.maxBrakeBarUpgrade = bar(m, upgrades, kMaxBrakeBarUpgrade, {-400, 30});
  mod.speedUpgradeLevel = label(e, {.name = kSpeedLevelLabel, .parent = &upgrades, .at = {-100, 250}}, "");
  mod.handlingUpgradeLevel = label(e, {.name = kHandlingLevelLabel, .parent = &upgrades, .at = {-100, 150}}, "");
  mod.brakeUpgradeLevel = label(e, {.name = kBrakeLevelLabel, .parent = &upgrades, .at = {-100, 50}}, "");
  mod.sirenUpgradeLevel = label(e, {.name = kSirenLabel, .parent = &upgrades, .at = {300, 250}}, "");
  mod.nosUpgradeLevel = label(e, {.name = kNosLabel, .parent = &upgrades, .at = {300, 150}}, "");
  mod.turboUpgradeLevel = label(e, {.name = kTurboLabel, .parent = &upgrades, .at = {300, 50}}, "");
  // Fills one row of level images, numbered from 0: "SpeedPip0" at x 0, "SpeedPip1" at x 30, and
  // so on up to kPips. Each row lies 30 below its level label, for example 220 under 250.
  const auto pips = [&](std::array<Handle<Image>, KB_ModHandler::kPips>& row, const char* rowName, float y) {
    for (int i = 0; i < KB_ModHandler::kPips; ++i) {
      row[static_cast<std::size_t>(i)] = image(e, {.name = std::string(rowName) + std::to_string(i), .parent = &upgrades,
                                                   .at = {0.0f + 30.0f * static_cast<float>(i), y}});
    }
  };
  pips(mod.speedLevelImage, "SpeedPip", 220);
  pips(mod.handlingLevelImage, "HandlingPip", 120);
  pips(mod.brakeLevelImage, "BrakePip", 20);

  // The same index picks the name, the UpgradeClass value and the price, so kUpgradeNames, the
  // enum and prices.upgrades must keep one order. Reordering only one of them would sell an
  // upgrade under another's name or price.
  for (std::size_t u = 0; u < kUpgradeNames.size(); ++u) {
    Button& made = itemButton(m, upgrades, buttons::upgradeItem(kUpgradeNames[u]), {-500.0f + 200.0f * static_cast<float>(u), -250});
    auto& upgrade = item<KB_ModificationUpgrade>(made, outcome);
    upgrade.upgradeClass = static_cast<UpgradeClass>(u);
    upgrade.upgradePrice = prices.upgrades[u];
    // The label is a grandchild of the button, under PriceTag, hence the search through the
    // children.
    upgrade.priceLabel = made.gameObject().getComponentInChildren<Text>(true);
  }
}

// Fills the part categories with one button per item on sale. Each category panel is dereferenced
// through its handler field, so buildCategory must have run for all of them first.
void buildPartShop(Menu& m, KB_ModHandler& mod, const GarageContent& prices, const Outcome& outcome, GameObject& dialog) {
  for (int c = 0; c < kPaintColors; ++c) {
    // The loop counter is cast straight to the enum and also indexes the prices, so the colours
    // must be numbered from 0 without gaps, in the order of prices.paint.
    const auto colour = static_cast<pickedColor>(c);
    Button& made = itemButton(m, *mod.colorClass, buttons::paintItem(paintColorName(colour)), gridAt(static_cast<std::size_t>(c)));
    auto& paint = item<KB_ModificationColor>(made, outcome);
    paint._pickedColor = colour;
    paint.colorPrice = prices.paint[static_cast<std::size_t>(c)];
    // Of the items built here, only paint is given the confirm dialog.
    paint.OnayPanel = dialog;
  }
  // The number of wheels comes from the catalogue, not from the loaded prices, so the catalogue
  // must be filled before the menu is built; an empty one yields no buttons. The item gets only
  // its position in that list, so reordering the catalogue changes what each button stands for.
  const std::size_t wheels = WheelCatalogue::instance().wheels.size();
  for (std::size_t w = 0; w < wheels; ++w) {
    Button& made = itemButton(m, *mod.wheelClass, buttons::wheelItem(static_cast<int>(w)), gridAt(w));
    item<KB_ModificationWheel>(made, outcome).wheelIndex = static_cast<int>(w);
  }
  for (std::size_t c = 0; c < prices.calipers.size(); ++c) {
    Button& made = itemButton(m, *mod.caliperClass, buttons::caliperItem(static_cast<int>(c)), gridAt(c));
    auto& caliper = item<TQ_Caliper>(made, outcome);
    // The index ties the button name, the caliper and its price together; it is the position in
    // prices.calipers.
    caliper.caliperIndex = static_cast<int>(c);
    caliper.caliperPrice = prices.calipers[c];
  }
  for (std::size_t s = 0; s < prices.stickers.size(); ++s) {
    Button& made = itemButton(m, *mod.stickerClass, buttons::stickerItem(static_cast<int>(s)), gridAt(s));
    auto& sticker = item<TQ_Sticker>(made, outcome);
    sticker.stickerIndex = static_cast<int>(s);
    sticker.stickerPrice = prices.stickers[s];
  }
  for (std::size_t c = 0; c < prices.cambers.size(); ++c) {
    Button& made = itemButton(m, *mod.camberClass, buttons::camberItem(static_cast<int>(c)), gridAt(c));
    auto& camber = item<TQ_Camber>(made, outcome);
    // Camber and suspension items carry the front and rear values themselves. Their list index
    // survives only in the button's name, unlike calipers and stickers, which store it.
    camber.onCamber = prices.cambers[c].front;
    camber.arkaCamber = prices.cambers[c].rear;
    camber.camberPrice = prices.cambers[c].price;
  }
  for (std::size_t s = 0; s < prices.suspensions.size(); ++s) {
    Button& made = itemButton(m, *mod.suspansionClass, buttons::suspensionItem(static_cast<int>(s)), gridAt(s));
    auto& susp = item<TQ_Suspension>(made, outcome);
    susp.onSusp = prices.suspensions[s].front;
    susp.arkaSusp = prices.suspensions[s].rear;
    susp.suspPrice = prices.suspensions[s].price;
    // The suspension item looks nothing up: its label and price tag are given.
    susp.priceLabel = made.gameObject().getComponentInChildren<Text>(true);
    susp.priceImage = made.gameObject().transform().child(0).gameObject().getComponent<Image>();
  }
  // The label is made before the button because ChangePlate receives the name of the label's
  // object as its argument. Taking it from the object keeps the two in step if the name changes.
  Text& plate = label(m.engine, {.name = kPlateText, .parent = mod.plateClass.get(), .at = {0, 100}}, "NM 2026");
  button(m.engine, {.name = name(buttons::kPlateConfirm), .parent = mod.plateClass.get(), .at = {0, -100}}, mod,
         "ChangePlate", plate.gameObject().name());
}

// The yes and no buttons call the TQ_UpgradeOnay on the dialog itself. The dialog starts hidden
// and is handed to the paint items, so it must be built before the garage panel.
GameObject& buildConfirmDialog(Menu& m) {
  GameObject& dialog = panel(m.engine, {.name = kConfirmPanel, .parent = &m.ui, .active = false});
  label(m.engine, {.name = "ConfirmText", .parent = &dialog}, "确认购买?");
  auto& confirm = dialog.addComponent<TQ_UpgradeOnay>();
  button(m.engine, {.name = name(buttons::kConfirmYes), .parent = &dialog, .at = {-150, -150}}, confirm, "yes");
  button(m.engine, {.name = name(buttons::kConfirmNo), .parent = &dialog, .at = {150, -150}}, confirm, "no");
  return dialog;
}

// These six bars are a second set beside those on the upgrades panel; the handler has separate
// fields for each set, and both must be filled.
void buildMods(Menu& m, KB_ModHandler& mod) {
  GameObject& mods = m.emptyPanel(kModsPanel, buttons::kModsBack);
  mod.speedBar = bar(m, mods, "SpeedBar", {0, 200});
  mod.handlingBar = bar(m, mods, "HandlingBar", {0, 100});
  mod.brakeBar = bar(m, mods, "BrakeBar", {0, 0});
  mod.maxSpeedBar = bar(m, mods, "MaxSpeedBar", {0, 180});
  mod.maxHandlingBar = bar(m, mods, "MaxHandlingBar", {0, 80});
  mod.maxBrakeBar = bar(m, mods, "MaxBrakeBar", {0, -20});
  m.openButton(mods, buttons::kModsGarage, kGaragePanel, {0, -300});
  m.handler.modsSelectionMenu = mods;
}

void buildGaragePanel(Menu& m, KB_ModHandler& mod, const GarageContent& prices, const Outcome& outcome, GameObject& dialog) {
  GameObject& garage = m.emptyPanel(kGaragePanel, buttons::kGarageBack);
  m.openButton(garage, buttons::kGarageMods, kModsPanel, {800, 450});
  m.handler.garageMenu = garage;
  // A row names the handler fields through member pointers, so one loop can fill a different pair
  // of fields for each category. A new category needs its two fields in KB_ModHandler and a row
  // here.
  struct Category {
    std::string_view button;
    const char* panel;
    Handle<Button> KB_ModHandler::*buttonField;
    Handle<GameObject> KB_ModHandler::*panelField;
  };
  const Category categories[] = {
      {buttons::kUpgradeCategory, kUpgradeClassPanel, &KB_ModHandler::upgradeButton, &KB_ModHandler::upgradesClass},
      {buttons::kPaintCategory, kPaintClassPanel, &KB_ModHandler::bodyPaintButton, &KB_ModHandler::colorClass},
      {buttons::kStickerCategory, kStickerClassPanel, &KB_ModHandler::stickerButton, &KB_ModHandler::stickerClass},
      {buttons::kRimCategory, kRimClassPanel, &KB_ModHandler::rimButton, &KB_ModHandler::wheelClass},
      {buttons::kSuspensionCategory, kSuspensionClassPanel, &KB_ModHandler::suspensionButton, &KB_ModHandler::suspansionClass},
      {buttons::kCamberCategory, kCamberClassPanel, &KB_ModHandler::camberButton, &KB_ModHandler::camberClass},
      {buttons::kCaliperCategory, kCaliperClassPanel, &KB_ModHandler::caliperButton, &KB_ModHandler::caliperClass},
      {buttons::kPlateCategory, kPlateClassPanel, &KB_ModHandler::plateButton, &KB_ModHandler::plateClass},
  };
  // Eight buttons at steps of 200 run from -700 to 700, which centres the row; adding a category
  // shifts it off centre unless the start changes too.
  float x = -700;
  for (const Category& c : categories) {
    // This compares pointers, not text. It works because the row was filled from the same
    // constant; spelling the name out in the row could leave no category open at the start.
    buildCategory(m, mod, garage, c.button, c.panel, x, mod.*c.buttonField, mod.*c.panelField, c.panel == kUpgradeClassPanel);
    x += 200;
  }
  // The loop above has just set upgradesClass and the other panel fields that the next two calls
  // dereference, so it has to come first.
  buildUpgrades(m, mod, *mod.upgradesClass, prices, outcome);
  buildPartShop(m, mod, prices, outcome, dialog);
}

void buildLuckyWheel(Menu& m, const GarageContent& prices) {
  Engine& e = m.engine;
  GameObject& wheelPanel = m.makePanel(kLuckyWheelPanel, false);
  // The back button is made by hand instead of through emptyPanel, which does not return it,
  // because the lucky wheel needs a handle to it.
  Button& back = m.openButton(wheelPanel, buttons::kLuckyWheelBack, kMainPanel, {-800, 450});
  m.handler.LuckyWheelMenu = wheelPanel;

  GameObject& wheel = widget(e, {.name = kLuckyWheelName, .parent = &wheelPanel, .at = {0, 50}});
  Animator& spinning = wheel.addComponent<Animator>(std::vector<AnimatorState>{
      {.name = std::string(TQ_LuckyWheel::kSpinState), .lengthSeconds = TQ_LuckyWheel::kSpinSeconds, .loop = false}});
  // The animator starts switched off so that the spin state does not play before a spin is asked
  // for.
  spinning.setEnabled(false);
  wheel.addComponent<AudioSource>();
  // The disc hangs under WheelArt while the pointer hangs directly under the wheel, so turning the
  // art carries the disc round and leaves the pointer still.
  GameObject& art = widget(e, {.name = "WheelArt", .parent = &wheel});
  image(e, {.name = kWheelDiscName, .parent = &art});
  image(e, {.name = "WheelPointer", .parent = &wheel, .at = {0, 300}});

  auto& lucky = wheelPanel.addComponent<TQ_LuckyWheel>();
  lucky.cark = wheel;
  lucky.backbttn = back.gameObject();
  lucky.carkses = makeAudioClip("Lucky Wheel Spin", kSpinSoundSeconds);
  lucky.enoughTokenPanel = messagePanel(m, kEnoughTokenPanel, "代币不足", buttons::kCloseNotEnoughToken);
  // Kept in a reference because the wheel and the three prize items below share this one panel.
  GameObject& poor = messagePanel(m, kWheelEnoughMoneyPanel, "金币不足", buttons::kCloseWheelNotEnoughMoney);
  lucky.enoughMoneyPanel = poor;
  lucky.TokenOkPanel = messagePanel(m, kTokenOkPanel, "购买成功", buttons::kCloseTokenBought);
  // Built piece by piece, not with messagePanel, because the wheel also needs the text label,
  // which that helper does not hand back.
  GameObject& prize = panel(e, {.name = kPrizePanel, .parent = &m.ui, .active = false});
  lucky.info = label(e, {.name = kPrizeText, .parent = &prize}, "");
  closeButton(e, {.name = name(buttons::kClosePrize), .parent = &prize, .at = {0, -100}}, prize);
  lucky.infoPanel = prize;
  button(e, {.name = name(buttons::kSpinWheel), .parent = &wheelPanel, .at = {0, -350}}, lucky, "spin");
  button(e, {.name = name(buttons::kBuyToken), .parent = &wheelPanel, .at = {500, -350}}, lucky, "BuyTokenWithCoin");

  // The prizes' items: on the panel object itself, so they keep ownership but show no label.
  auto& paint = wheelPanel.addComponent<KB_ModificationColor>();
  // The prize items skip item(): no button press is bound to them and they are given no
  // upgradeOkPanel here. Paint and sticker take their own lucky-wheel prices, separate from the
  // shop lists.
  paint.colorPrice = prices.luckyWheelPaint;
  paint.enoughMoneyPanel = poor;
  auto& wheelPrize = wheelPanel.addComponent<KB_ModificationWheel>();
  wheelPrize.enoughMoneyPanel = poor;
  auto& sticker = wheelPanel.addComponent<TQ_Sticker>();
  sticker.stickerPrice = prices.luckyWheelSticker;
  sticker.enoughMoneyPanel = poor;
}

// The showroom's turntable under the car on show.
void buildTurntable(Menu& m) {
  GameObject* spot = m.handler.carSpawnLocation.get();
  // Bounds take half sizes, so the disc is 0.02 thick; lifted by 0.01 it spans 0 to 0.02 above the
  // spot and does not sink into the showroom floor.
  GameObject& table = m.engine.create(ObjectDef{.name = "Turntable", .parent = spot, .localPosition = {0, 0.01f, 0}});
  table.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Turntable", Bounds{{0, 0, 0}, {3, 0.01f, 3}}}));
  auto look = std::make_shared<Material>(Shader::find("Standard"), "Turntable");
  look->setColor({0.3f, 0.3f, 0.32f, 1});
  table.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  table.addComponent<Rotate>();
}

}  // namespace

void buildGarage(Menu& m) {
  const GarageContent prices = loadGarageContent();
  // The handler's object hangs under the canvas, beside the garage panel, so hiding that panel
  // does not deactivate it.
  KB_ModHandler& mod = m.engine.createObject("ModHandler", &m.ui).addComponent<KB_ModHandler>();
  mod.menuHandler = m.handler;
  mod.activeLevelImage = std::make_shared<const Sprite>(Sprite{.name = "Level Pip On", .texture = nullptr});
  mod.deActiveLevelImage = std::make_shared<const Sprite>(Sprite{.name = "Level Pip Off", .texture = nullptr});
  const Outcome outcome{messagePanel(m, kGarageOkPanel, "购买成功", buttons::kCloseGarageOk),
                        messagePanel(m, kGarageEnoughMoneyPanel, "金币不足", buttons::kCloseGarageNotEnoughMoney)};
  // The dialog must exist before buildGaragePanel, which passes it on to the paint items.
  GameObject& dialog = buildConfirmDialog(m);
  buildMods(m, mod);
  buildGaragePanel(m, mod, prices, outcome, dialog);
  buildLuckyWheel(m, prices);
  buildTurntable(m);
}

}  // namespace nm::scenes

/*
 * Builds the menu's garage, stats and lucky-wheel screens and the turntable under the car, wiring
 * the widgets to the components that act on them. buildGarage loads the prices once, creates the
 * KB_ModHandler and passes them down; the screen builders store panels, bars and labels in its
 * fields and in m.handler. Buttons name their operations as strings, so those names must match
 * what the target component answers to. Order counts: category panels come before the items put in
 * them, and the showroom's spawn point and camera controller are expected to exist already.
 */
#include <memory>

#include "garage/garage_content.h"
#include "garage/kb_mod_handler.h"
#include "garage/kb_modification_color.h"
#include "garage/kb_modification_upgrade.h"
#include "garage/kb_modification_wheel.h"
#include "garage/rotate.h"
#include "garage/row_state.h"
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
#include "foundation/localization.h"
#include "menu/camera_controller.h"
#include "menu/lucky_wheel_art.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {
namespace {

// Length handed to the spin's audio clip. It is separate from TQ_LuckyWheel::kSpinSeconds, which
// sets the length of the animation, so changing one does not change the other.
constexpr float kSpinSoundSeconds = 4.5f;

// The panels every garage item opens after a press.
struct Outcome {
  // Goes into upgradeOkPanel of each item made through item().
  Handle<GameObject> ok;
  // Goes into enoughMoneyPanel. Both dialogs hang under the garage panel, and its items share this
  // one pair instead of building their own.
  Handle<GameObject> poor;
};

// Sized for gridAt: columns 200 apart leave 24 between buttons. The price tag hangs from 42 to 82
// below a button's centre, and the next row's buttons begin 110 below it, so a tag stays clear of
// the row beneath.
constexpr Vector2 kItemSize{176, 80};
constexpr Color kPriceTag{0.05f, 0.07f, 0.12f, 0.85f};
// A pure white face would read as the theme's default face.
constexpr Color kWhitePaintFace{0.95f, 0.95f, 0.95f, 1};

// An item button: its caption, and under it its price tag (an image) holding the price label, which the
// item finds or is given, and the row's state once it is no longer for sale: an icon and its caption.
Button& itemButton(Menu& m, GameObject& parent, std::string buttonName, Vector2 at, std::string caption) {
  // The button gets no caption of its own; the text is added last, as a separate child. Callers
  // rely on this order: child(0) is the price tag, and the first Text found below the button is
  // the price label. Making the caption earlier would hand the items the wrong label.
  Button& made = button(m.engine, {.name = std::move(buttonName), .parent = &parent, .at = at, .size = kItemSize});
  Image& tag = image(m.engine, {.name = "PriceTag", .parent = &made.gameObject(), .at = {0, -62}, .size = {170, 40}});
  tag.setColor(kPriceTag);
  label(m.engine, {.name = kItemPriceLabel, .parent = &tag.gameObject(), .size = {160, 36}}, "", kSmallSize);
  // The row state shares the tag with the price label. Its icon is disabled and its caption empty
  // here, so a freshly built item shows neither.
  image(m.engine, {.name = kRowStateIcon, .parent = &tag.gameObject(), .at = {-64, 0}, .size = {32, 32}}).setEnabled(false);
  label(m.engine, {.name = kRowStateLabel, .parent = &tag.gameObject(), .at = {18, 0}, .size = {124, 36}}, "", kSmallSize);
  label(m.engine, {.name = "ItemCaption", .parent = &made.gameObject(), .size = {160, 64}}, std::move(caption), kSmallSize);
  return made;
}

// An item's caption: a table text, or a table pattern numbered from 1.
std::string numbered(const char* patternName, std::size_t index) {
  // Without a table text the pattern is "{0}" alone, so index 0 shows as "1". The indices stored
  // in the items stay zero-based; only the caption counts from 1.
  return formatText(localized(patternName, "{0}"), {std::to_string(index + 1)});
}

// Two rows of six along the bottom, below the car on show.
Vector2 gridAt(std::size_t index) {
  constexpr int kColumns = 6;
  // The remainder picks the column and the integer division the row: index 0 lands at (-500,
  // -170), 5 at (500, -170), and 6 starts the second row at (-500, -320). Nothing caps the index,
  // so index 12 would start a third row at y = -470.
  return {-500.0f + 200.0f * static_cast<float>(index % kColumns), -170.0f - 150.0f * static_cast<float>(index / kColumns)};
}

// The garage's camera view of a category.
const char* viewOf(const char* panelName) {
  struct View {
    const char* panel;
    const char* view;
  };
  // Rims and calipers share one view. The view names travel to camAnim as plain text, so a
  // spelling changed here has to be changed on the camera's side too.
  static constexpr View kViews[] = {{kUpgradeClassPanel, "upgrade"}, {kPaintClassPanel, "color"},
                                    {kStickerClassPanel, "sticker"}, {kRimClassPanel, "wheel"},
                                    {kSuspensionClassPanel, "suspansion"}, {kCamberClassPanel, "camber"},
                                    {kCaliperClassPanel, "wheel"}, {kPlateClassPanel, "plate"}};
  for (const View& v : kViews) {
    // Compares the characters, not the pointers, so a panel name held in another buffer matches
    // too. A panel that is not listed falls through to the general garage view.
    if (std::string_view(v.panel) == panelName) return v.view;
  }
  return "garage";
}

// Turns a button into a shop item: puts an Item on the button's own object, gives it the two
// outcome dialogs and lets a press call its OnClick. Item must have the fields upgradeOkPanel and
// enoughMoneyPanel. Index, price and the rest are left to the caller, who sets them on the
// returned reference.
template <class Item>
Item& item(Button& button, const Outcome& outcome) {
  Item& made = button.gameObject().addComponent<Item>();
  made.upgradeOkPanel = outcome.ok;
  made.enoughMoneyPanel = outcome.poor;
  button.addOperation(made, "OnClick");
  return made;
}

// Bars run from 0 to 1 and start empty, so whoever fills them has to pass a share of the range and
// not a raw figure.
Slider& bar(Menu& m, GameObject& parent, const char* barName, Vector2 at, Pin pin = Pin::Centre) {
  return slider(m.engine, {.name = barName, .parent = &parent, .at = at, .pin = pin}, 0, 1, 0);
}

// Makes one category's button and item panel and writes both into the handler through the two
// reference parameters. The chosen flag sets the marker and the panel alike, so the marked
// category is the one whose panel starts open. After this call the panel can be reached as a field
// of mod, which is how the item builders find their parent.
void buildCategory(Menu& m, KB_ModHandler& mod, GameObject& garage, std::string_view buttonName, const char* panelName,
                   const char* caption, const char* icon, float x, Handle<Button>& buttonField, Handle<GameObject>& panelField,
                   bool chosen) {
  Button& category = button(m.engine, {.name = name(buttonName), .parent = &garage, .at = {x, 380}, .pin = Pin::Top,
                                       .size = {168, 76}, .caption = caption, .icon = icon});
  Image& marker = image(m.engine, {.name = "Selected", .parent = &category.gameObject(), .at = {0, -46}, .active = chosen,
                                   .size = {120, 8}});
  marker.setColor({1, 1, 1, 0.9f});
  // The garage shows its choice through the button's first child.
  marker.transform().setAsFirstSibling();
  // Both operations work on names: ChooseClass gets the panel's and CheckButtonColors the
  // button's. They must equal the object names given to the two widgets made here.
  category.addOperation(mod, "ChooseClass", std::string(panelName));
  category.addOperation(mod, "CheckButtonColors", name(buttonName));
  // The camera controller is looked up in the scene. If there is none, the button is still built,
  // only without the camera move.
  if (auto* orbit = m.engine.findObjectOfType<CameraController>()) category.addOperation(*orbit, "camAnim", std::string(viewOf(panelName)));
  buttonField = category;
  panelField = panel(m.engine, {.name = panelName, .parent = &garage, .active = chosen});
}

// Fills the upgrade panel in three parts: the car's figures at the left, the switch states at the
// right and the shop items along the bottom. Bars, level labels and pips are stored in the
// handler's fields, while the captions never change and are not kept.
void buildUpgrades(Menu& m, KB_ModHandler& mod, GameObject& upgrades, const GarageContent& prices, const Outcome& outcome) {
  Engine& e = m.engine;
  // The car's three figures stand in a column at the left: caption, bar over its maximum, level, pips.
  constexpr float kRows[] = {250, 150, 50};
  const char* const kRowCaptions[] = {"SpeedText", "HandlingText", "BrakeText"};
  for (int row = 0; row < 3; ++row) {
    caption(e, {.name = std::string(kRowCaptions[row]) + "Caption", .parent = &upgrades, .at = {-800, kRows[row]}, .pin = Pin::Left,
                .size = {200, 44}},
            kRowCaptions[row], kSmallSize)
        .setAlignment(TextAlignment::Left);
  }
  // Each maximum bar stands at the same place as the car's bar for that figure. It is made first
  // so that the car's bar is drawn over it; with the two groups swapped, the maximum would cover
  // the car's value.
  mod.maxSpeedBarUpgrade = bar(m, upgrades, kMaxSpeedBarUpgrade, {-580, 250}, Pin::Left);
  mod.maxHandlingBarUpgrade = bar(m, upgrades, kMaxHandlingBarUpgrade, {-580, 150}, Pin::Left);
  mod.maxBrakeBarUpgrade = bar(m, upgrades, kMaxBrakeBarUpgrade, {-580, 50}, Pin::Left);
  mod.speedBarUpgrade = bar(m, upgrades, kSpeedBarUpgrade, {-580, 250}, Pin::Left);
  mod.handlingBarUpgrade = bar(m, upgrades, kHandlingBarUpgrade, {-580, 150}, Pin::Left);
  mod.brakeBarUpgrade = bar(m, upgrades, kBrakeBarUpgrade, {-580, 50}, Pin::Left);
  const auto level = [&](const char* labelName, Vector2 at, Pin pin) -> Text& {
    return label(e, {.name = labelName, .parent = &upgrades, .at = at, .pin = pin, .size = {220, 44}}, "", kSmallSize);
  };
  // Each level label sits 35 below its bar: the speed bar at 250 has its label at 215.
  mod.speedUpgradeLevel = level(kSpeedLevelLabel, {-580, 215}, Pin::Left);
  mod.handlingUpgradeLevel = level(kHandlingLevelLabel, {-580, 115}, Pin::Left);
  mod.brakeUpgradeLevel = level(kBrakeLevelLabel, {-580, 15}, Pin::Left);
  // The switches at the right: caption and state.
  const char* const kSwitchCaptions[] = {"SirenText", "NosText", "TurboText"};
  for (int row = 0; row < 3; ++row) {
    caption(e, {.name = std::string(kSwitchCaptions[row]) + "Caption", .parent = &upgrades, .at = {600, kRows[row]}, .pin = Pin::Right,
                .size = {200, 44}},
            kSwitchCaptions[row], kSmallSize);
  }
  mod.sirenUpgradeLevel = level(kSirenLabel, {840, 250}, Pin::Right);
  mod.nosUpgradeLevel = level(kNosLabel, {840, 150}, Pin::Right);
  mod.turboUpgradeLevel = level(kTurboLabel, {840, 50}, Pin::Right);
  // Five pips side by side after each bar.
  const auto pips = [&](std::array<Handle<Image>, KB_ModHandler::kPips>& row, const char* rowName, float y) {
    // Fills the handler's array from left to right, so index 0 is the leftmost pip. Centres are 34
    // apart: -330, -296, -262, -228 and -194, which leaves 8 between pips 26 wide. All of them
    // start with the "off" picture.
    for (int i = 0; i < KB_ModHandler::kPips; ++i) {
      row[static_cast<std::size_t>(i)] = image(e, {.name = std::string(rowName) + std::to_string(i), .parent = &upgrades,
                                                   .at = {-330.0f + 34.0f * static_cast<float>(i), y}, .pin = Pin::Left,
                                                   .size = {26, 26}, .icon = "Level Pip Off"});
    }
  };
  pips(mod.speedLevelImage, "SpeedPip", 250);
  pips(mod.handlingLevelImage, "HandlingPip", 150);
  pips(mod.brakeLevelImage, "BrakePip", 50);

  const char* const kUpgradeCaptions[] = {"SpeedText", "HandlingText", "BrakeText", "SirenText", "NosText", "TurboText"};
  // One index serves the name, the caption, the UpgradeClass value and the price, so the four
  // lists must keep the same order. Index 3, for example, is the siren: fourth in the captions,
  // UpgradeClass 3, prices.upgrades[3], placed at (100, -170). kUpgradeNames may not outgrow the
  // six captions.
  for (std::size_t u = 0; u < kUpgradeNames.size(); ++u) {
    Button& made = itemButton(m, upgrades, buttons::upgradeItem(kUpgradeNames[u]), gridAt(u), localized(kUpgradeCaptions[u]));
    auto& upgrade = item<KB_ModificationUpgrade>(made, outcome);
    upgrade.upgradeClass = static_cast<UpgradeClass>(u);
    upgrade.upgradePrice = prices.upgrades[u];
    upgrade.priceLabel = made.gameObject().getComponentInChildren<Text>(true);
  }
}

// Fills the other category panels, one loop per kind of part. The length of a price list decides
// how many buttons appear, so an empty list leaves its panel without items. The panel handles are
// dereferenced without a test, so buildCategory must have run for each of these categories.
void buildPartShop(Menu& m, KB_ModHandler& mod, const GarageContent& prices, const Outcome& outcome, GameObject& dialog) {
  // The loop number is at once the pickedColor, the index into prices.paint and the place in the
  // grid, so the enumerators have to run from 0 without gaps and in the order of the price list.
  for (int c = 0; c < kPaintColors; ++c) {
    const auto colour = static_cast<pickedColor>(c);
    const std::string colourName(paintColorName(colour));
    Button& made = itemButton(m, *mod.colorClass, buttons::paintItem(colourName), gridAt(static_cast<std::size_t>(c)),
                              localized("Paint" + colourName + "Text", colourName));
    // The button shows its paint; a light paint darkens the caption's outline only.
    made.gameObject().getComponent<Image>()->setColor(colour == pickedColor::White ? kWhitePaintFace : paintColor(colour));
    auto& paint = item<KB_ModificationColor>(made, outcome);
    paint._pickedColor = colour;
    paint.colorPrice = prices.paint[static_cast<std::size_t>(c)];
    // Among the items of this function, only the paints are given the confirmation dialog.
    paint.OnayPanel = dialog;
  }
  // A bought paint is only previewed until it is pressed again.
  caption(m.engine, {.name = "PaintFitHint", .parent = mod.colorClass.get(), .at = {0, -470}, .pin = Pin::Bottom, .size = {900, 44}},
          "PaintFitHintText", kSmallSize);
  // Rims are counted by the wheel catalogue and not by a price list, so the catalogue must be
  // filled before the garage is built. The item gets its index here and no price.
  const std::size_t wheels = WheelCatalogue::instance().wheels.size();
  for (std::size_t w = 0; w < wheels; ++w) {
    Button& made = itemButton(m, *mod.wheelClass, buttons::wheelItem(static_cast<int>(w)), gridAt(w), numbered("RimFormat", w));
    item<KB_ModificationWheel>(made, outcome).wheelIndex = static_cast<int>(w);
  }
  for (std::size_t c = 0; c < prices.calipers.size(); ++c) {
    Button& made = itemButton(m, *mod.caliperClass, buttons::caliperItem(static_cast<int>(c)), gridAt(c), numbered("CaliperFormat", c));
    auto& caliper = item<TQ_Caliper>(made, outcome);
    // Calipers and stickers are known by their position in the price list, so reordering a list
    // moves its prices to other parts.
    caliper.caliperIndex = static_cast<int>(c);
    caliper.caliperPrice = prices.calipers[c];
  }
  for (std::size_t s = 0; s < prices.stickers.size(); ++s) {
    Button& made = itemButton(m, *mod.stickerClass, buttons::stickerItem(static_cast<int>(s)), gridAt(s), numbered("StickerFormat", s));
    auto& sticker = item<TQ_Sticker>(made, outcome);
    sticker.stickerIndex = static_cast<int>(s);
    sticker.stickerPrice = prices.stickers[s];
  }
  for (std::size_t c = 0; c < prices.cambers.size(); ++c) {
    Button& made = itemButton(m, *mod.camberClass, buttons::camberItem(static_cast<int>(c)), gridAt(c), numbered("CamberFormat", c));
    auto& camber = item<TQ_Camber>(made, outcome);
    // A camber item carries the setting itself, one value for the front and one for the rear,
    // instead of an index. The position in the list serves only the button's name, caption and
    // place. Suspensions below work the same way.
    camber.onCamber = prices.cambers[c].front;
    camber.arkaCamber = prices.cambers[c].rear;
    camber.camberPrice = prices.cambers[c].price;
  }
  for (std::size_t s = 0; s < prices.suspensions.size(); ++s) {
    Button& made = itemButton(m, *mod.suspansionClass, buttons::suspensionItem(static_cast<int>(s)), gridAt(s),
                              numbered("SuspensionFormat", s));
    auto& susp = item<TQ_Suspension>(made, outcome);
    susp.onSusp = prices.suspensions[s].front;
    susp.arkaSusp = prices.suspensions[s].rear;
    susp.suspPrice = prices.suspensions[s].price;
    // The suspension item looks nothing up: its label and price tag are given.
    susp.priceLabel = made.gameObject().getComponentInChildren<Text>(true);
    // This is the price tag, the first child itemButton makes. A child put before it would give
    // the item a different image or none.
    susp.priceImage = made.gameObject().transform().child(0).gameObject().getComponent<Image>();
  }
  Text& plate = label(m.engine, {.name = kPlateText, .parent = mod.plateClass.get(), .at = {0, -200}, .size = {400, 80}},
                      "NM 2026", kFigureSize);
  // ChangePlate receives the name of the label object, not the text it shows. Taking the name from
  // the object keeps the two in step if the constant changes.
  button(m.engine, {.name = name(buttons::kPlateConfirm), .parent = mod.plateClass.get(), .at = {0, -330}, .caption = "ConfirmText"},
         mod, "ChangePlate", plate.gameObject().name());
}

// The paint confirmation, a dialog of the garage: it closes with the garage, and its yes acts only while
// it is shown.
GameObject& buildConfirmDialog(Menu& m, GameObject& garage) {
  // The dialog call returns the inner card, while the card's parent is the object that is switched
  // on and off. So the widgets go on the card, and the confirming component and the returned
  // reference belong to the parent.
  GameObject& card = dialog(m.engine, {.name = kConfirmPanel, .parent = &garage, .active = false, .size = {760, 360}});
  GameObject& shown = card.transform().parent()->gameObject();
  caption(m.engine, {.name = "ConfirmText", .parent = &card, .at = {0, 60}, .size = {700, 90}}, "ConfirmPurchaseText", kTitleSize);
  auto& confirm = shown.addComponent<TQ_UpgradeOnay>();
  button(m.engine, {.name = name(buttons::kConfirmYes), .parent = &card, .at = {-170, -100}, .caption = "YesText"}, confirm, "yes");
  // A refusal has to pass through the component's own operation, so closeDialogButton is not used
  // here. As that helper would have registered the button with the back key, this is done by hand
  // below.
  Button& no = button(m.engine, {.name = name(buttons::kConfirmNo), .parent = &card, .at = {170, -100}, .caption = "NoText"}, confirm, "no");
  m.backKey.dialogCloses.push_back(no);
  return shown;
}

// The stats screen repeats the three figures of the upgrade panel in a second set of bars with
// fields of their own, so both sets need filling when a figure changes. emptyPanel also registers
// the way back with the back key.
void buildMods(Menu& m, KB_ModHandler& mod) {
  GameObject& mods = m.emptyPanel(kModsPanel, buttons::kModsBack);
  const char* const kRowCaptions[] = {"SpeedText", "HandlingText", "BrakeText"};
  for (int row = 0; row < 3; ++row) {
    caption(m.engine, {.name = std::string(kRowCaptions[row]) + "Caption", .parent = &mods, .at = {-330, 200.0f - 100.0f * row},
                       .size = {220, 44}},
            kRowCaptions[row], kSmallSize);
  }
  // As in the upgrade panel, the maximum bars come first so that they lie under the car's. The
  // heights 200, 100 and 0 must follow the caption loop above, which counts down from 200 in steps
  // of 100.
  mod.maxSpeedBar = bar(m, mods, "MaxSpeedBar", {0, 200});
  mod.maxHandlingBar = bar(m, mods, "MaxHandlingBar", {0, 100});
  mod.maxBrakeBar = bar(m, mods, "MaxBrakeBar", {0, 0});
  mod.speedBar = bar(m, mods, "SpeedBar", {0, 200});
  mod.handlingBar = bar(m, mods, "HandlingBar", {0, 100});
  mod.brakeBar = bar(m, mods, "BrakeBar", {0, 0});
  m.openButton({.name = name(buttons::kModsGarage), .parent = &mods, .at = {0, -300}, .caption = "GarageText", .icon = "upgrade"},
               kGaragePanel);
  m.handler.modsSelectionMenu = mods;
}

// Works from the outside in: the panel and its ways out, the categories, the dialogs, then the
// items. Each step uses handles filled by the one before it, so the steps cannot be swapped
// freely.
void buildGaragePanel(Menu& m, KB_ModHandler& mod, const GarageContent& prices) {
  GameObject& garage = m.makePanel(kGaragePanel, false);
  // The press already opens the main panel; the camera move added below is a second operation on
  // the same button.
  Button& back = m.backButton(garage, buttons::kGarageBack);
  // Leaving the garage brings the camera back to the showroom's view.
  if (auto* orbit = m.engine.findObjectOfType<CameraController>()) back.addOperation(*orbit, "camAnim", std::string("mainmenu"));
  m.openButton({.name = name(buttons::kGarageMods), .parent = &garage, .at = {830, 480}, .pin = Pin::TopRight, .size = kBackSize,
                .caption = "StatsText", .icon = "speed"},
               kModsPanel);
  m.handler.garageMenu = garage;
  // One row per category. The member pointers let a single loop store each button and panel in its
  // own field of the handler. A new category needs a row here, two fields there and, if it is to
  // have a camera view of its own, an entry in viewOf.
  struct Category {
    std::string_view button;
    const char* panel;
    const char* caption;
    const char* icon;
    Handle<Button> KB_ModHandler::*buttonField;
    Handle<GameObject> KB_ModHandler::*panelField;
  };
  const Category categories[] = {
      {buttons::kUpgradeCategory, kUpgradeClassPanel, "UpgradeText", "upgrade", &KB_ModHandler::upgradeButton, &KB_ModHandler::upgradesClass},
      {buttons::kPaintCategory, kPaintClassPanel, "PaintText", "paint", &KB_ModHandler::bodyPaintButton, &KB_ModHandler::colorClass},
      {buttons::kStickerCategory, kStickerClassPanel, "StickersText", "sticker", &KB_ModHandler::stickerButton, &KB_ModHandler::stickerClass},
      {buttons::kRimCategory, kRimClassPanel, "RimsText", "rim", &KB_ModHandler::rimButton, &KB_ModHandler::wheelClass},
      {buttons::kSuspensionCategory, kSuspensionClassPanel, "SuspensionText", "suspension", &KB_ModHandler::suspensionButton, &KB_ModHandler::suspansionClass},
      {buttons::kCamberCategory, kCamberClassPanel, "CamberText", "camber", &KB_ModHandler::camberButton, &KB_ModHandler::camberClass},
      {buttons::kCaliperCategory, kCaliperClassPanel, "CalipersText", "caliper", &KB_ModHandler::caliperButton, &KB_ModHandler::caliperClass},
      {buttons::kPlateCategory, kPlateClassPanel, "PlateText", "plate", &KB_ModHandler::plateButton, &KB_ModHandler::plateClass},
  };
  // Eight in a row across the top, narrow enough for a 4:3 window.
  float x = -612.5f;
  for (const Category& c : categories) {
    // The last argument compares pointers, not text, which works because the row was filled from
    // the same constant. It makes the upgrade category the one that starts open.
    buildCategory(m, mod, garage, c.button, c.panel, c.caption, c.icon, x, mod.*c.buttonField, mod.*c.panelField,
                  c.panel == kUpgradeClassPanel);
    // Steps of 175 leave gaps of 7 between buttons 168 wide. The eight centres run from -612.5 to
    // 612.5, so the row is centred; a ninth category would need a new start and step.
    x += 175;
  }
  // The garage's dialogs, drawn over its items and closed with it.
  const Outcome outcome{m.messageDialog(garage, kGarageOkPanel, "BuyCarOkLabel", buttons::kCloseGarageOk),
                        m.messageDialog(garage, kGarageEnoughMoneyPanel, "EnoughMoneyLabel", buttons::kCloseGarageNotEnoughMoney)};
  GameObject& dialog = buildConfirmDialog(m, garage);
  // The items come last because they need the dialogs. They are still drawn below them, since they
  // hang in category panels made before the dialogs.
  buildUpgrades(m, mod, *mod.upgradesClass, prices, outcome);
  buildPartShop(m, mod, prices, outcome, dialog);
}

// Builds the wheel object with its animation, sound and art first, then puts TQ_LuckyWheel on the
// panel and hands it the wheel, the back button, the clip and the dialogs. The spin and token
// buttons call that component, not the menu handler.
void buildLuckyWheel(Menu& m, const GarageContent& prices) {
  Engine& e = m.engine;
  GameObject& wheelPanel = m.makePanel(kLuckyWheelPanel, false);
  Button& back = m.backButton(wheelPanel, buttons::kLuckyWheelBack);
  m.handler.LuckyWheelMenu = wheelPanel;
  caption(e, {.name = "LuckyWheelTitle", .parent = &wheelPanel, .at = {0, 400}, .pin = Pin::Top, .size = {700, 80}},
          "LuckyWheelText", kTitleSize);

  GameObject& wheel = widget(e, {.name = kLuckyWheelName, .parent = &wheelPanel, .at = {0, -30}, .size = {560, 560}});
  // The single state does not loop, so a spin plays once and ends. The animator is switched off
  // right after, so the wheel stands still until something enables it.
  Animator& spinning = wheel.addComponent<Animator>(std::vector<AnimatorState>{
      {.name = std::string(TQ_LuckyWheel::kSpinState), .lengthSeconds = TQ_LuckyWheel::kSpinSeconds, .loop = false}});
  spinning.setEnabled(false);
  wheel.addComponent<AudioSource>();
  // The disc lies in a widget of its own, while the prizes and the pointer hang directly under the
  // wheel. LuckyWheelArt is given the art, the disc and the prizes, but not the pointer.
  GameObject& art = widget(e, {.name = "WheelArt", .parent = &wheel, .size = {560, 560}});
  Image& disc = image(e, {.name = kWheelDiscName, .parent = &art, .size = {560, 560}, .icon = "disc"});
  auto& look = wheel.addComponent<LuckyWheelArt>();
  look.art = art;
  look.disc = disc.gameObject();
  // The prizes of results 0..6, as the wheel pays them.
  static constexpr const char* kPrizeIcons[TQ_LuckyWheel::kResults] = {"coin", "paint", "sticker", "coin", "token", "rim", "coin"};
  // The position in look.prizes is the result number, so the order of pushing must stay that of
  // the icons. The icon array is sized by kResults: a larger value would leave null icons at its
  // end, and a smaller one would not compile.
  for (int r = 0; r < TQ_LuckyWheel::kResults; ++r) {
    look.prizes.push_back(*image(e, {.name = "WheelPrize" + std::to_string(r), .parent = &wheel, .size = {84, 84},
                                     .icon = kPrizeIcons[r]})
                               .gameObject()
                               .getComponent<RectTransform>());
  }
  // The disc's edge is 280 from the centre. At 300 and 110 high, the pointer reaches from 245 to
  // 355 and so overlaps the rim by 35.
  image(e, {.name = "WheelPointer", .parent = &wheel, .at = {0, 300}, .size = {110, 110}, .icon = "pointer"});

  auto& lucky = wheelPanel.addComponent<TQ_LuckyWheel>();
  lucky.cark = wheel;
  lucky.backbttn = back.gameObject();
  lucky.carkses = makeAudioClip("Lucky Wheel Spin", kSpinSoundSeconds);
  button(e, {.name = name(buttons::kSpinWheel), .parent = &wheelPanel, .at = {0, -400}, .pin = Pin::Bottom, .size = {300, 96},
             .caption = "SpinText", .icon = "token"},
         lucky, "spin");
  button(e, {.name = name(buttons::kBuyToken), .parent = &wheelPanel, .at = {560, -400}, .pin = Pin::Bottom, .size = {300, 84},
             .caption = "BuyTokenText", .icon = "coin"},
         lucky, "BuyTokenWithCoin");
  lucky.enoughTokenPanel = m.messageDialog(wheelPanel, kEnoughTokenPanel, "EnoughTokenText", buttons::kCloseNotEnoughToken);
  // Kept in a local because the prize items at the end share this dialog with the wheel.
  GameObject& poor = m.messageDialog(wheelPanel, kWheelEnoughMoneyPanel, "EnoughMoneyLabel", buttons::kCloseWheelNotEnoughMoney);
  lucky.enoughMoneyPanel = poor;
  lucky.TokenOkPanel = m.messageDialog(wheelPanel, kTokenOkPanel, "BuyCarOkLabel", buttons::kCloseTokenBought);
  // Put together by hand because messageDialog returns only the dialog, while here the text label
  // itself is needed: it starts empty and is handed over as lucky.info.
  GameObject& card = dialog(e, {.name = kPrizePanel, .parent = &wheelPanel, .active = false, .size = {760, 380}});
  GameObject& prize = card.transform().parent()->gameObject();
  caption(e, {.name = "PrizeTitle", .parent = &card, .at = {0, 120}, .size = {700, 70}}, "PrizeTitleText", kCaptionSize);
  lucky.info = label(e, {.name = kPrizeText, .parent = &card, .at = {0, 30}, .size = {700, 90}}, "", kTitleSize);
  m.closeDialogButton(prize, card, buttons::kClosePrize, "OkText", {0, -110});
  lucky.infoPanel = prize;

  // The prizes' items: on the panel object itself, so they keep ownership but show no label.
  auto& paint = wheelPanel.addComponent<KB_ModificationColor>();
  // These components are added directly and not through item(), since they have no button to call
  // them.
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
  // The spot is set by buildShowroom, which therefore has to run before the garage is built.
  GameObject* spot = m.handler.carSpawnLocation.get();
  GameObject& table = m.engine.create(ObjectDef{.name = "Turntable", .parent = spot, .localPosition = {0, 0.01f, 0}});
  // The bounds hold half sizes. Raised by 0.01 with a half-height of 0.01, the table reaches from
  // 0 to 0.02 above the spot and does not sink into the floor. It gets no collider, so it carries
  // nothing: the car rests on the floor.
  table.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Turntable", Bounds{{0, 0, 0}, {3, 0.01f, 3}}}));
  // A material of its own, so setting the colour does not touch other objects drawn with the
  // Standard shader.
  auto look = std::make_shared<Material>(Shader::find("Standard"), "Turntable");
  look->setColor({0.3f, 0.3f, 0.32f, 1});
  table.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  table.addComponent<Rotate>();
}

}  // namespace

// Expects the showroom, the canvas and the menu handler to be in place. The handler is created
// once and shared by the stats and garage screens, each filling its own fields; the lucky wheel
// takes only the prices.
void buildGarage(Menu& m) {
  const GarageContent prices = loadGarageContent();
  KB_ModHandler& mod = m.engine.createObject("ModHandler", &m.ui).addComponent<KB_ModHandler>();
  mod.menuHandler = m.handler;
  // Sprites made by name, without a texture. "Level Pip Off" is also the icon the pips start with
  // in buildUpgrades, so the two names have to change together.
  mod.activeLevelImage = std::make_shared<const Sprite>(Sprite{.name = "Level Pip On", .texture = nullptr});
  mod.deActiveLevelImage = std::make_shared<const Sprite>(Sprite{.name = "Level Pip Off", .texture = nullptr});
  buildMods(m, mod);
  buildGaragePanel(m, mod, prices);
  buildLuckyWheel(m, prices);
  buildTurntable(m);
}

}  // namespace nm::scenes

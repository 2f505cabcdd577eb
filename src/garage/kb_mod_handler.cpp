/*
 * Runs the garage screen: each frame it takes the car on show from the showroom and moves the
 * bars, labels and level pips towards that car's state. Changes go the other way: an operation
 * looks up the active applier, sets a field or stored value and calls UpdateStats() to apply it.
 * BuyProperty() only records a payment and touches no car. Buttons reach most operations by name
 * through callOperation(), which also resolves object names to panels, buttons and texts.
 */
#include "garage/kb_mod_handler.h"

#include <algorithm>
#include <cstdint>

#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "garage/garage_showroom.h"
#include "garage/kb_mod_applier.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/settings/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

namespace {

// Covers the fraction step of the remaining distance, so the bar slows as it nears its target.
// From 0.4 towards 0.6 with step 0.1 it moves to 0.42.
void moveBar(const Handle<Slider>& bar, float target, float step) {
  if (Slider* slider = bar.get()) slider->setValue(slider->value() + (target - slider->value()) * step);
}

void write(const Handle<Text>& label, std::string text) {
  // Called every frame, so the label is only set when its text really differs.
  if (Text* shown = label.get(); shown && shown->text() != text) shown->setText(std::move(text));
}

// Child 0 is taken as the marker; a button without children is passed over.
void setMarker(const Handle<Button>& button, bool on) {
  Button* b = button.get();
  if (!b) return;
  Transform& t = b->transform();
  if (t.childCount() > 0) t.child(0).gameObject().setActive(on);
}

}  // namespace

void KB_ModHandler::awake() {
  menuHandler = engine().findObjectOfType<GarageShowroom>(true);
  if (!menuHandler) logError("KB_ModHandler: the scene has no showroom");
  if (Button* b = upgradeButton.get()) {
    // Without an Image on the button the colour keeps its white default.
    if (const Image* picture = b->gameObject().getComponent<Image>()) orgButtonColor = picture->color();
  }
}

void KB_ModHandler::update() {
  const GarageShowroom* showroom = menuHandler.get();
  // Both handles are refreshed before the early return below, so they empty when the showroom or
  // its car goes away instead of keeping the previous one. The bars then stay where they stopped.
  currentCar = showroom ? showroom->carOnShow() : nullptr;
  currentApplier = showroom ? showroom->applierOnShow() : nullptr;
  const DV_CarController* car = currentCar.get();
  const KB_ModApplier* applier = currentApplier.get();
  if (!car || !applier) return;
  // At 0.02 s a frame the step is 0.1. The cap matters for frames longer than 0.2 s, where a step
  // above 1 would carry the bars past their target.
  const float step = std::min(1.0f, kBarRate * engine().deltaTime());
  // Brings the values to bar units: 210 km/h over 350 puts the speed bar at 0.6.
  const float speed = car->maxspeed / kSpeedScale, handling = car->steeringHelperStrength / kHelperScale,
              brake = car->brakeHelperStrength / kHelperScale;
  const float maxSpeed = applier->maxUpgradeSpeed / kSpeedScale, maxHandling = applier->maxUpgradeHandling / kHelperScale,
              maxBrake = applier->maxUpgradeBrake / kHelperScale;
  moveBar(speedBar, speed, step);
  moveBar(handlingBar, handling, step);
  moveBar(brakeBar, brake, step);
  moveBar(maxSpeedBar, maxSpeed, step);
  moveBar(maxHandlingBar, maxHandling, step);
  moveBar(maxBrakeBar, maxBrake, step);
  updateLabels(*applier);
  // The second set of bars gets the same targets as the first, so both show the same car.
  moveBar(speedBarUpgrade, speed, step);
  moveBar(handlingBarUpgrade, handling, step);
  moveBar(brakeBarUpgrade, brake, step);
  moveBar(maxSpeedBarUpgrade, maxSpeed, step);
  moveBar(maxHandlingBarUpgrade, maxHandling, step);
  moveBar(maxBrakeBarUpgrade, maxBrake, step);
}

void KB_ModHandler::updateLabels(const KB_ModApplier& applier) {
  const std::string levelFormat = localized("LevelFormat", "LVL {0}");
  // The temporary from to_string() outlives the call, and formatText() returns its own string, so
  // no view is left dangling.
  const auto level = [&levelFormat](int value) { return formatText(levelFormat, {std::to_string(value)}); };
  write(speedUpgradeLevel, level(applier.speedLevel()));
  write(handlingUpgradeLevel, level(applier.handlingLevel()));
  write(brakeUpgradeLevel, level(applier.brakeLevel()));
  const std::string on = localized("OnText", "ON");
  const std::string off = localized("OffText", "OFF");
  const GameObject* siren = applier.attachedFrontSiren.get();
  // Owning the siren is not enough for ON: its front bar must also exist and be active. NOS and
  // turbo go by purchase alone.
  write(sirenUpgradeLevel, applier.isSirenPurchased && siren && siren->activeSelf() ? on : off);
  write(nosUpgradeLevel, applier.isNOSPurchased ? on : off);
  write(turboUpgradeLevel, applier.isTurboPurchased ? on : off);
  const auto pips = [this](const std::array<Handle<Image>, kPips>& row, int level) {
    for (int i = 0; i < kPips; ++i) {
      Image* pip = row[static_cast<std::size_t>(i)].get();
      if (!pip) continue;
      // Level 3 lights pips 0 to 2 and leaves 3 and 4 unlit; level 0 lights none.
      const auto& sprite = i < level ? activeLevelImage : deActiveLevelImage;
      if (pip->sprite() != sprite) pip->setSprite(sprite);
    }
  };
  pips(speedLevelImage, applier.speedLevel());
  pips(brakeLevelImage, applier.brakeLevel());
  pips(handlingLevelImage, applier.handlingLevel());
}

// Returns pointers to the member handles, valid as long as this component. The order differs from
// categoryButtons(), so an index in one must not be used in the other.
std::array<const Handle<GameObject>*, KB_ModHandler::kCategories> KB_ModHandler::categories() const {
  return {&colorClass, &wheelClass, &upgradesClass, &suspansionClass, &camberClass, &caliperClass, &stickerClass, &plateClass};
}

std::array<const Handle<Button>*, KB_ModHandler::kCategories> KB_ModHandler::categoryButtons() const {
  return {&upgradeButton, &bodyPaintButton, &stickerButton, &rimButton, &suspensionButton, &camberButton, &caliperButton,
          &plateButton};
}

void KB_ModHandler::ChooseClass(GameObject& activeClass) {
  // Everything is hidden first because the chosen panel is normally one of these; activating it
  // earlier would have it switched off again.
  for (const Handle<GameObject>* panel : categories()) {
    if (GameObject* shown = panel->get()) shown->setActive(false);
  }
  activeClass.setActive(true);
}

void KB_ModHandler::CheckButtonColors(Button& activeButton) {
  // Clearing all the markers before setting one leaves a single category marked, whichever was
  // chosen before.
  for (const Handle<Button>* button : categoryButtons()) setMarker(*button, false);
  setMarker(Handle<Button>(activeButton), true);
}

// Looked up afresh on each call rather than taken from currentApplier, so an operation does not
// depend on update() having run. On null the error is already logged, and callers just return.
KB_ModApplier* KB_ModHandler::activeApplier() const {
  KB_ModApplier* applier = engine().findObjectOfType<KB_ModApplier>();
  if (!applier) logError("KB_ModHandler: no car is active in the scene");
  return applier;
}

void KB_ModHandler::ChangeChassisColor(Color color) {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  applier->bodyColor = color;
  applier->UpdateStats();
}

void KB_ModHandler::ChangeWheels(int wheelIndex) {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  const auto& wheels = WheelCatalogue::instance().wheels;
  // Checked before either field is written, so a bad index leaves the applier's wheel index and
  // wheel model as they were, still matching each other.
  if (wheelIndex < 0 || wheelIndex >= static_cast<int>(wheels.size())) {
    logError("KB_ModHandler.ChangeWheels: wheel " + std::to_string(wheelIndex) + " is not in the wheel catalogue");
    return;
  }
  applier->wheelIndex = wheelIndex;
  applier->selectedWheel = wheels[static_cast<std::size_t>(wheelIndex)].wheel;
  applier->UpdateStats();
}

void KB_ModHandler::ChangeCalipers(int caliperIndex) {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  // Unlike the wheel, the caliper index is handed on without a range check here; the same holds
  // for the sticker index below.
  applier->caliperIndex = caliperIndex;
  applier->UpdateStats();
}

void KB_ModHandler::ChangeStickers(int stickerIndex) {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  applier->stickerIndex = stickerIndex;
  applier->UpdateStats();
}

void KB_ModHandler::ChangePlate(const Text& plate) {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  // No applier field carries the plate: the text goes into the preferences under the car's object
  // name, and has to be there before UpdateStats() runs.
  Prefs::setString(keys::plateKey(applier->gameObject().name()), plate.text());
  applier->UpdateStats();
}

void KB_ModHandler::UpgradeSpeed() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  // At the top level nothing is raised: level 4 becomes 5, while 5 + 1 exceeds the limit and stays
  // 5. UpdateStats() runs either way. Handling and brake follow the same pattern.
  if (applier->speedLevel() + 1 <= ModApplierBase::kMaxLevel) applier->speedLevel(applier->speedLevel() + 1);
  applier->UpdateStats();
}

void KB_ModHandler::UpgradeHandling() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  if (applier->handlingLevel() + 1 <= ModApplierBase::kMaxLevel) applier->handlingLevel(applier->handlingLevel() + 1);
  applier->UpdateStats();
}

void KB_ModHandler::UpgradeBrake() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  if (applier->brakeLevel() + 1 <= ModApplierBase::kMaxLevel) applier->brakeLevel(applier->brakeLevel() + 1);
  applier->UpdateStats();
}

void KB_ModHandler::UpgradeSiren() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  applier->isSirenPurchased = true;
  applier->UpdateStats();
  // Comes after UpdateStats(), which builds the bars of a purchased siren, so there is something
  // to switch. Calling the operation again on an owned siren toggles it once more.
  applier->ToggleSiren();
}

void KB_ModHandler::UpgradeNOS() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  applier->isNOSPurchased = true;
  applier->UpdateStats();
}

void KB_ModHandler::UpgradeTurbo() {
  KB_ModApplier* applier = activeApplier();
  if (!applier) return;
  applier->isTurboPurchased = true;
  applier->UpdateStats();
}

void KB_ModHandler::BuyProperty(int price, const std::string& prefsKey) {
  // The price is widened before it is negated, and goes in as a negative addition. The key set to
  // 1 afterwards marks the item as owned; applying it to the car is a separate operation.
  addToStored(keys::kCurrency, -static_cast<std::int64_t>(price));
  Prefs::setInt(prefsKey, 1);
}

// The result tells whether the name was recognised, not whether the operation worked: a panel,
// button or text that cannot be found is logged and still returns true.
bool KB_ModHandler::callOperation(std::string_view name, const OperationArg& arg) {
  using NoArgument = void (KB_ModHandler::*)();
  // Operations without parameters are matched first, and whatever argument the binding carries is
  // ignored for them.
  static constexpr std::array<std::pair<std::string_view, NoArgument>, 6> kNoArgument{{
      {"UpgradeSpeed", &KB_ModHandler::UpgradeSpeed},
      {"UpgradeHandling", &KB_ModHandler::UpgradeHandling},
      {"UpgradeBrake", &KB_ModHandler::UpgradeBrake},
      {"UpgradeSiren", &KB_ModHandler::UpgradeSiren},
      {"UpgradeNOS", &KB_ModHandler::UpgradeNOS},
      {"UpgradeTurbo", &KB_ModHandler::UpgradeTurbo},
  }};
  for (const auto& [operation, method] : kNoArgument) {
    if (operation == name) {
      (this->*method)();
      return true;
    }
  }
  const auto* text = std::get_if<std::string>(&arg);
  const auto* number = std::get_if<int>(&arg);
  const std::string named = text ? *text : std::string("(none)");
  if (name == "ChooseClass") {
    const auto panels = categories();
    // The handle is tested before its name is read, so an unassigned panel is skipped. In
    // ***found, the steps go from iterator to pointer, to handle, to object.
    const auto found = std::find_if(panels.begin(), panels.end(), [&](const auto* p) { return *p && (*p)->name() == named; });
    if (found != panels.end()) ChooseClass(***found);
    else logError("KB_ModHandler.ChooseClass: no garage category panel " + named);
    return true;
  }
  if (name == "CheckButtonColors") {
    const auto buttons = categoryButtons();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const auto* b) { return *b && (*b)->gameObject().name() == named; });
    if (found != buttons.end()) CheckButtonColors(***found);
    else logError("KB_ModHandler.CheckButtonColors: no garage category button " + named);
    return true;
  }
  if (name == "ChangePlate") {
    // Without a string argument no search is made, and the null object falls through to the error
    // below.
    const GameObject* object = text ? engine().find(*text) : nullptr;
    if (const Text* plate = object ? object->getComponent<Text>() : nullptr) ChangePlate(*plate);
    else logError("KB_ModHandler.ChangePlate: no plate text " + named);
    return true;
  }
  // These three need an integer. With any other argument the name counts as unknown and false is
  // returned.
  if (number && name == "ChangeWheels") ChangeWheels(*number);
  else if (number && name == "ChangeCalipers") ChangeCalipers(*number);
  else if (number && name == "ChangeStickers") ChangeStickers(*number);
  else return false;
  return true;
}

}  // namespace nm

/*
 * Offers one catalogue wheel for the car on show. The catalogue supplies the price and the initial
 * unlocked flag, while ownership is kept per car under ownedKey(). Fitting goes through the garage
 * handler, for an owned wheel that is pressed as well as for a prize. An index outside the
 * catalogue is turned away before anything is priced or recorded.
 */
#include "garage/kb_modification_wheel.h"

#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/settings/prefs.h"

namespace nm {

bool KB_ModificationWheel::inCatalogue() const {
  // With 12 wheels the indexes 0 to 11 pass and 12 fails. The size is cast to int so that the
  // comparison stays signed.
  return wheelIndex >= 0 && wheelIndex < static_cast<int>(WheelCatalogue::instance().wheels.size());
}

int KB_ModificationWheel::wheelPrice() const {
  return inCatalogue() ? WheelCatalogue::instance().wheels[static_cast<std::size_t>(wheelIndex)].price : 0;
}

bool KB_ModificationWheel::catalogueUnlocked() const {
  return inCatalogue() && WheelCatalogue::instance().wheels[static_cast<std::size_t>(wheelIndex)].unlocked;
}

std::string KB_ModificationWheel::ownedKey() const {
  const std::string car = carOnShowName();
  return car.empty() ? std::string() : keys::ownedWheelKey(car, wheelIndex);
}

void KB_ModificationWheel::awake() {
  unlocked = catalogueUnlocked();
  if (carriesButton()) findLabel(priceLabel, priceImage);
}

void KB_ModificationWheel::update() {
  // A wheel outside the catalogue has no price to show and must not be recorded as a free one.
  if (!inCatalogue()) return;
  const std::string key = ownedKey();
  if (key.empty()) return;
  keepOwnership(wheelPrice(), key, unlocked, catalogueUnlocked());
  if (!carriesButton()) return;
  showPrice(unlocked, wheelPrice(), priceLabel, priceImage);
  // The fitted mark follows the applier's current wheel, not the stored selection.
  showState(unlocked, applierOnShow()->wheelIndex == wheelIndex);
}

void KB_ModificationWheel::OnClick() {
  if (unlocked) {
    if (KB_ModHandler* garage = handler()) garage->ChangeWheels(wheelIndex);
  } else {
    BuyWheel();
  }
}

void KB_ModificationWheel::BuyWheel() {
  // wheelPrice() gives 0 for such an index, so without this check the wheel would be offered to
  // buy() as free.
  if (!inCatalogue()) {
    logError("KB_ModificationWheel: wheel " + std::to_string(wheelIndex) + " is not in the wheel catalogue");
    return;
  }
  const std::string key = ownedKey();
  if (key.empty()) return;
  // Set at once, so that another press before the next update fits the wheel instead of paying
  // again.
  if (buy(wheelPrice(), key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

void KB_ModificationWheel::LuckyWheelRandomHheel() {
  // A prize is won, not bought: the wheel becomes the car's without a charge, then it is fitted.
  if (!inCatalogue()) {
    logError("KB_ModificationWheel: prize wheel " + std::to_string(wheelIndex) + " is not in the wheel catalogue");
    return;
  }
  const std::string key = ownedKey();
  if (key.empty()) return;
  // This is the same key a purchase records under. Winning a wheel the car already owns merely
  // writes the 1 again.
  Prefs::setInt(key, 1);
  unlocked = true;
  if (KB_ModHandler* garage = handler()) garage->ChangeWheels(wheelIndex);
}

bool KB_ModificationWheel::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuyWheel") BuyWheel();
  else if (name == "LuckyWheelRandomHheel") LuckyWheelRandomHheel();
  else return false;
  return true;
}

}  // namespace nm

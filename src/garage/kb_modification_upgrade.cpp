/*
 * Shows and sells one upgrade of the bound car. The applier's levels and purchase flags are the
 * source of truth; fullyUpgraded is a copy that update refreshes and from which the label and row
 * state are derived. A press runs from OnClick to BuyUpgrade, which has the garage handler apply
 * the upgrade and then takes the price from the stored currency. An applier has to be bound first:
 * without one, update changes nothing and BuyUpgrade logs an error and stops.
 */
#include "garage/kb_modification_upgrade.h"

#include <cstdint>

#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "garage/row_state.h"
#include "garage/shop_item.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nm {

namespace {

bool isSwitch(UpgradeClass c) { return c == UpgradeClass::Siren || c == UpgradeClass::NOS || c == UpgradeClass::Turbo; }

}  // namespace

void KB_ModificationUpgrade::bindApplier(KB_ModApplier& car) { applier = car; }

void KB_ModificationUpgrade::awake() {
  if (const Text* label = priceLabel.get()) priceImage = label->gameObject().getComponentInParent<Image>();
}

void KB_ModificationUpgrade::onEnable() {
  if (KB_ModApplier* car = engine().findObjectOfType<KB_ModApplier>()) applier = *car;
}

// A levelled class is complete at kMaxLevel, a switch once it is bought. The siren's purchase flag
// is read rather than its attached flag, so a siren switched off still counts as complete.
bool KB_ModificationUpgrade::complete(const KB_ModApplier& car) const {
  switch (upgradeClass) {
    case UpgradeClass::Speed: return car.speedLevel() >= ModApplierBase::kMaxLevel;
    case UpgradeClass::Handling: return car.handlingLevel() >= ModApplierBase::kMaxLevel;
    case UpgradeClass::Brake: return car.brakeLevel() >= ModApplierBase::kMaxLevel;
    case UpgradeClass::Siren: return car.isSirenPurchased;
    case UpgradeClass::NOS: return car.isNOSPurchased;
    case UpgradeClass::Turbo: return car.isTurboPurchased;
  }
  return false;
}

void KB_ModificationUpgrade::update() {
  const KB_ModApplier* car = applier.get();
  if (!car) return;
  fullyUpgraded = complete(*car);
  if (Text* label = priceLabel.get()) {
    std::string shown = fullyUpgraded ? completeLabel()
                                      : formatText(localized("ItemPriceFormat", "{0}金币"), {std::to_string(upgradePrice)});
    // Compared first, because update runs all the time and the text rarely changes.
    if (label->text() != shown) label->setText(std::move(shown));
  }
  showRowState(gameObject(), rowState(*car));
}

// Reads the cached fullyUpgraded, so update has to assign it before calling this.
RowState KB_ModificationUpgrade::rowState(const KB_ModApplier& car) const {
  if (!fullyUpgraded) return RowState::ForSale;
  if (upgradeClass == UpgradeClass::Siren) return car.isSirenAttached ? RowState::On : RowState::Off;
  return isSwitch(upgradeClass) ? RowState::Fitted : RowState::MaxLevel;
}

std::string KB_ModificationUpgrade::completeLabel() { return localized("UpgradeText", "升级"); }

void KB_ModificationUpgrade::upgrade() const {
  KB_ModHandler* garage = engine().findObjectOfType<KB_ModHandler>();
  if (!garage) {
    logError("KB_ModificationUpgrade: the scene has no garage handler");
    return;
  }
  switch (upgradeClass) {
    case UpgradeClass::Speed: garage->UpgradeSpeed(); break;
    case UpgradeClass::Handling: garage->UpgradeHandling(); break;
    case UpgradeClass::Brake: garage->UpgradeBrake(); break;
    case UpgradeClass::Siren: garage->UpgradeSiren(); break;
    case UpgradeClass::NOS: garage->UpgradeNOS(); break;
    case UpgradeClass::Turbo: garage->UpgradeTurbo(); break;
  }
}

void KB_ModificationUpgrade::OnClick() {
  // A bought switch goes to the handler again on a press. This costs nothing, because the charge
  // sits in BuyUpgrade, which is skipped below for a complete upgrade.
  if (fullyUpgraded && isSwitch(upgradeClass)) upgrade();
  if (Prefs::getInt(keys::kCurrency) < upgradePrice) {
    showPanel(enoughMoneyPanel);
    return;
  }
  showPanel(upgradeOkPanel);
  if (!fullyUpgraded) BuyUpgrade();
}

void KB_ModificationUpgrade::BuyUpgrade() {
  const int balance = Prefs::getInt(keys::kCurrency);
  // Checked again because callOperation can reach BuyUpgrade without OnClick. An exact balance is
  // enough: 500 coins buy an upgrade priced 500.
  if (balance < upgradePrice) return;
  const KB_ModApplier* car = applier.get();
  if (!car) {
    logError("KB_ModificationUpgrade on " + gameObject().name() + ": bound to no car");
    return;
  }
  // Asks the car itself, since fullyUpgraded may be older than the last purchase.
  if (complete(*car)) return;
  upgrade();
  // Widened to 64 bits before the sign changes, so that the negation cannot overflow an int.
  addToStored(keys::kCurrency, -static_cast<std::int64_t>(upgradePrice));
  // Complete from now on, so that a second press in the same frame cannot buy the flag twice.
  fullyUpgraded = complete(*car);
}

bool KB_ModificationUpgrade::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuyUpgrade") BuyUpgrade();
  else return false;
  return true;
}

}  // namespace nm

/*
 * Shop item for one caliper variant: update() refreshes ownership, price and row state for the car
 * on show, and OnClick() buys or fits according to the flag that update() last set.
 */
#include "garage/tq_caliper.h"

#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"

namespace nm {

std::string TQ_Caliper::ownedKey() const {
  const std::string car = carOnShowName();
  return car.empty() ? std::string() : keys::ownedCaliperKey(car, caliperIndex);
}

void TQ_Caliper::awake() { findLabel(priceLabel, priceImage); }

void TQ_Caliper::update() {
  const std::string key = ownedKey();
  // An empty key means no car is on show; returning here is also what allows applierOnShow() to be
  // dereferenced below.
  if (key.empty()) return;
  keepOwnership(caliperPrice, key, unlocked);
  showPrice(unlocked, caliperPrice, priceLabel, priceImage);
  showState(unlocked, applierOnShow()->caliperIndex == caliperIndex);
}

void TQ_Caliper::OnClick() {
  if (!unlocked) {
    BuyCaliper();
  } else if (KB_ModHandler* garage = handler()) {
    garage->ChangeCalipers(caliperIndex);
  }
}

void TQ_Caliper::BuyCaliper() {
  const std::string key = ownedKey();
  // Set at once, so another press before the next update() fits the caliper instead of buying it
  // again.
  if (!key.empty() && buy(caliperPrice, key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

bool TQ_Caliper::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuyCaliper") BuyCaliper();
  else return false;
  return true;
}

}  // namespace nm

/*
 * Sells and applies one paint colour for the car on show in the garage. The ownership key, built
 * from the car's name and the colour, ties the parts together: update refreshes unlocked and the
 * label from it, and buying records under it. A press writes keys::kUpgradeOnay and then paints
 * through the garage handler; for a colour not yet owned, the dialog's answer comes back through
 * upgradeYes or upgradeNo.
 */
#include "garage/kb_modification_color.h"

#include <cmath>

#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "garage/tq_upgrade_onay.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/settings/prefs.h"

namespace nm {

// Empty while no car is on show. The callers take that as nothing to do, so no colour is recorded
// without a car.
std::string KB_ModificationColor::ownedKey() const {
  const std::string car = carOnShowName();
  return car.empty() ? std::string() : keys::ownedColorKey(car, paintColorName(_pickedColor));
}

void KB_ModificationColor::awake() {
  if (carriesButton()) findLabel(priceLabel, priceImage);
}

void KB_ModificationColor::update() {
  const std::string key = ownedKey();
  if (key.empty()) return;
  keepOwnership(colorPrice, key, unlocked);
  if (!carriesButton()) return;
  showPrice(unlocked, colorPrice, priceLabel, priceImage);
  // Fitted is the stored colour, not the one previewed.
  const Color stored = StoredValueCodec::GetColor(keys::bodyColorKey(applierOnShow()->gameObject().name()),
                                                  GameSettings::instance()._defaultBodyColor);
  const Color mine = paintColor(_pickedColor);
  // Neighbouring 8-bit colour steps lie about 0.0039 apart, so this tolerance absorbs rounding in
  // the stored value without mixing up two such shades. Alpha is not compared.
  constexpr float kSame = 1e-3f;
  showState(unlocked, std::fabs(stored.r - mine.r) < kSame && std::fabs(stored.g - mine.g) < kSame &&
                          std::fabs(stored.b - mine.b) < kSame);
}

void KB_ModificationColor::OnClick() {
  KB_ModHandler* garage = handler();
  if (!garage) return;
  if (unlocked) {
    Prefs::setInt(keys::kUpgradeOnay, 1);
  } else {
    showPanel(OnayPanel);
    if (GameObject* dialog = OnayPanel.get()) {
      // The dialog is given this object, so that it knows which item its answer is for.
      if (TQ_UpgradeOnay* confirm = dialog->getComponent<TQ_UpgradeOnay>()) confirm->onaylanacakUpgrade = gameObject();
    }
    Prefs::setInt(keys::kUpgradeOnay, 0);
  }
  garage->ChangeChassisColor(paintColor(_pickedColor));
}

void KB_ModificationColor::upgradeYes() {
  showPanel(OnayPanel, false);
  const std::string key = ownedKey();
  if (key.empty()) return;
  // The stored record decides here, not unlocked, which is only as fresh as the last update.
  if (Prefs::hasKey(key)) {
    Prefs::setInt(keys::kUpgradeOnay, 1);
  } else {
    BuyColor();
  }
}

void KB_ModificationColor::BuyColor() {
  const std::string key = ownedKey();
  if (key.empty()) return;
  // Owned from now on, so that a second press in the same frame cannot buy it twice.
  if (buy(colorPrice, key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

void KB_ModificationColor::upgradeNo() {
  KB_ModHandler* garage = handler();
  const std::string car = carOnShowName();
  if (garage && !car.empty()) {
    garage->ChangeChassisColor(
        StoredValueCodec::GetColor(keys::bodyColorKey(car), GameSettings::instance()._defaultBodyColor));
  }
  showPanel(OnayPanel, false);
  Prefs::setInt(keys::kUpgradeOnay, 0);
  if (garage) logInfo(garage->gameObject().name());
}

void KB_ModificationColor::LuckyWhelRandomPaint() {
  if (!unlocked) {
    BuyColor();
    return;
  }
  // Zero, the field's initial value, and numbers past the palette leave the item's own colour. A
  // valid draw replaces _pickedColor, so ownedKey() refers to the drawn colour from then on.
  if (rndmclr >= 1 && rndmclr < kPaintColors) _pickedColor = static_cast<pickedColor>(rndmclr);
  if (KB_ModHandler* garage = handler()) garage->ChangeChassisColor(paintColor(_pickedColor));
}

bool KB_ModificationColor::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "upgradeYes") upgradeYes();
  else if (name == "upgradeNo") upgradeNo();
  else if (name == "BuyColor") BuyColor();
  else if (name == "LuckyWhelRandomPaint") LuckyWhelRandomPaint();
  else return false;
  return true;
}

}  // namespace nm

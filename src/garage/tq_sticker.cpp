/*
 * Turns a press on a sticker into a purchase or a fitting, depending on `unlocked`, which the
 * update refreshes each frame from the ownership key of the car on show.
 */
#include "garage/tq_sticker.h"

#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"

namespace nm {

std::string TQ_Sticker::ownedKey() const {
  const std::string car = carOnShowName();
  return car.empty() ? std::string() : keys::ownedStickerKey(car, stickerIndex);
}

void TQ_Sticker::awake() {
  if (carriesButton()) findLabel(priceLabel, priceImage);
}

void TQ_Sticker::update() {
  const std::string key = ownedKey();
  // Without a car on show there is no key, so the flag and label stay as they were.
  if (key.empty()) return;
  keepOwnership(stickerPrice, key, unlocked);
  if (!carriesButton()) return;
  showPrice(unlocked, stickerPrice, priceLabel, priceImage);
  showState(unlocked, applierOnShow()->stickerIndex == stickerIndex);
}

void TQ_Sticker::OnClick() {
  if (!unlocked) {
    BuySticker();
  } else if (KB_ModHandler* garage = handler()) {
    garage->ChangeStickers(stickerIndex);
  }
}

void TQ_Sticker::BuySticker() {
  const std::string key = ownedKey();
  // Set at once, so a second press before the next update fits the sticker and does not pay again.
  if (!key.empty() && buy(stickerPrice, key, upgradeOkPanel, enoughMoneyPanel)) unlocked = true;
}

bool TQ_Sticker::callOperation(std::string_view name, const OperationArg&) {
  if (name == "OnClick") OnClick();
  else if (name == "BuySticker") BuySticker();
  else return false;
  return true;
}

}  // namespace nm

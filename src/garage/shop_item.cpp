/*
 * Holds the steps that the shop's items share. Per frame, an item builds a key from the name of
 * the car on show, lets keepOwnership() bring its unlocked flag in line with the stored keys, then
 * draws price and row state from that flag. On a press, buy() checks the coins and passes price
 * and key to the garage handler.
 */
#include "garage/shop_item.h"

#include <utility>

#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "garage/garage_showroom.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_mod_handler.h"
#include "garage/row_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nm {

void showPanel(const Handle<GameObject>& panel, bool shown) {
  if (GameObject* object = panel.get()) object->setActive(shown);
}

const KB_ModApplier* ShopItem::applierOnShow() const {
  const GarageShowroom* showroom = engine().findObjectOfType<GarageShowroom>();
  return showroom ? showroom->applierOnShow() : nullptr;
}

std::string ShopItem::carOnShowName() const {
  // Items ask every frame; one line says that none is on show until one is again.
  static bool noCarLogged = false;
  // The log flag is static and so shared by all items: the first to find no car logs it, the rest
  // stay quiet, and any successful lookup arms it again.
  const KB_ModApplier* car = applierOnShow();
  if (!car) {
    if (!std::exchange(noCarLogged, true)) logError(typeName() + " on " + gameObject().name() + ": no car on show");
    return {};
  }
  noCarLogged = false;
  return car->gameObject().name();
}

KB_ModHandler* ShopItem::handler() const {
  KB_ModHandler* found = engine().findObjectOfType<KB_ModHandler>();
  if (!found) logError(typeName() + " on " + gameObject().name() + ": the scene has no garage handler");
  return found;
}

// The unlocked flag keeps a free item from writing its key every frame. After browsing to a car
// without the key, one call still sees the old true and turns it false; the next call records the
// key and turns it true.
bool ShopItem::keepOwnership(int price, const std::string& key, bool& unlocked, bool alsoOwned) const {
  if (price <= 0 && !unlocked && !prizeOnly) {
    Prefs::setInt(key, 1);
    unlocked = true;
  }
  // The key's presence decides, not its value. With alsoOwned the flag is true although no key may
  // exist.
  unlocked = Prefs::hasKey(key) || alsoOwned;
  return unlocked;
}

std::string unlockedLabel() { return localized("UnlockedText", "已解锁"); }

void ShopItem::showPrice(bool unlocked, int price, const Handle<Text>& label, const Handle<Image>& image) {
  // The image must be enabled exactly when the item is locked, so enabled() equal to unlocked
  // means it is in the wrong state.
  if (Image* picture = image.get(); picture && picture->enabled() == unlocked) picture->setEnabled(!unlocked);
  Text* text = label.get();
  if (!text) return;
  std::string shown = unlocked ? unlockedLabel() : std::to_string(price);
  if (text->text() != shown) text->setText(std::move(shown));
}

void ShopItem::showState(bool unlocked, bool fitted) const {
  if (carriesButton()) showRowState(gameObject(), ownedRowState(unlocked, fitted));
}

void ShopItem::findLabel(Handle<Text>& label, Handle<Image>& image) const {
  Text* text = gameObject().getComponentInChildren<Text>(true);
  label = text;
  image = text ? text->gameObject().getComponentInParent<Image>() : nullptr;
}

bool ShopItem::carriesButton() const { return gameObject().getComponent<Button>() != nullptr; }

// The return value is what callers use to set their own unlocked flag. Coins equal to the price
// are enough; a missing handler gives false with no panel shown.
bool ShopItem::buy(int price, const std::string& key, const Handle<GameObject>& okPanel,
                   const Handle<GameObject>& poorPanel) const {
  if (Prefs::getInt(keys::kCurrency) < price) {
    showPanel(poorPanel);
    return false;
  }
  KB_ModHandler* garage = handler();
  if (!garage) return false;
  garage->BuyProperty(price, key);
  showPanel(okPanel);
  return true;
}

}  // namespace nm

#pragma once
// What every priced garage item shares: ownership of its variant for the car on show, its price label,
// and the purchase that the garage handler records. An item's ownership key belongs to the car on show, so
// browsing to another car switches every label at the next frame.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class GameObject;
class Image;
class KB_ModApplier;
class KB_ModHandler;
class Text;

// The text a bought item shows in place of its price, in the chosen language.
std::string unlockedLabel();

class ShopItem : public Component {
public:
  // A lucky-wheel prize item: its variant is owned only when the wheel grants it for the car it was won
  // for, so being free does not make it owned for whichever car is on show.
  bool prizeOnly = false;

protected:
  // NAME of the car on show; empty (and logged) when the scene has no showroom or no car on show.
  std::string carOnShowName() const;
  // The applier of the car on show; null when there is none.
  const KB_ModApplier* applierOnShow() const;
  // The scene's garage handler; null (and logged) when there is none.
  KB_ModHandler* handler() const;

  // The per-frame ownership rule: a free item (not a prize item) records its key the first time it is
  // shown; then unlocked follows the key (or alsoOwned). Returns unlocked.
  bool keepOwnership(int price, const std::string& key, bool& unlocked, bool alsoOwned = false) const;
  // unlockedLabel(), or the price with the price image shown; each written only when it differs.
  static void showPrice(bool unlocked, int price, const Handle<Text>& label, const Handle<Image>& image);
  // The row's state (row_state.h) when the object carries a button.
  void showState(bool unlocked, bool fitted) const;
  // The first text among this object's descendants and the image on its object or above it.
  void findLabel(Handle<Text>& label, Handle<Image>& image) const;
  bool carriesButton() const;

  // The coin purchase of an item: not-enough-money panel when "Currency" is below price, else the handler's
  // BuyProperty and the success panel. Returns whether it bought. An empty panel is skipped.
  bool buy(int price, const std::string& key, const Handle<GameObject>& okPanel,
           const Handle<GameObject>& poorPanel) const;
};

// Shows or hides a configured object; an empty handle is skipped.
void showPanel(const Handle<GameObject>& panel, bool shown = true);

}  // namespace nm

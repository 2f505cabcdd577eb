#pragma once
// One wheel of the wheel catalogue in the garage: pressed while owned it is fitted, else bought (the next
// press fits it). A wheel the catalogue marks unlocked is owned from the start.

#include "garage/shop_item.h"

namespace nm {

class KB_ModificationWheel : public ShopItem {
public:
  int wheelIndex = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  // The catalogue price of wheelIndex; 0 for an index outside the catalogue.
  int wheelPrice() const;

  // unlocked := the catalogue's flag; finds the label when the object carries a button.
  void awake() override;
  void update() override;

  void OnClick();
  void BuyWheel();
  // The lucky wheel's wheel prize: wheelIndex becomes the car's without a charge and is fitted.
  void LuckyWheelRandomHheel();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  bool inCatalogue() const;
  bool catalogueUnlocked() const;
  std::string ownedKey() const;
};

}  // namespace nm

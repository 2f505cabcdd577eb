#pragma once
// One brake-caliper variant of the part shop: bought when pressed while not owned, fitted when owned.

#include "garage/shop_item.h"

namespace nm {

class TQ_Caliper : public ShopItem {
public:
  // The variant: the child index inside every caliper holder.
  int caliperIndex = 0;
  int caliperPrice = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  // Takes the first text below as the label and the image above it.
  void awake() override;
  void update() override;
  void OnClick();
  void BuyCaliper();
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  std::string ownedKey() const;
};

}  // namespace nm

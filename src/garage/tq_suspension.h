#pragma once
// One suspension height of the part shop (front and rear distances): bought when pressed while not owned,
// set through the showroom when owned. Its label and price image are configured, never looked up.

#include "garage/shop_item.h"

namespace nm {

class TQ_Suspension : public ShopItem {
public:
  float onSusp = 0;
  float arkaSusp = 0;
  int suspPrice = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  void update() override;
  void OnClick();
  void BuySusp();
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  std::string ownedKey() const;
};

}  // namespace nm
